#pragma once

#include <QFrame>

class QLineEdit;
class QPushButton;
class DocViewGrid;
struct Context;
struct DocumentKind;

// The supplier panels of a document window: the picker over the entry tab
// (RzPanelGhs: find, add, modify, confirm) and the filter panel of the
// pending and query tabs (RzPanel_Ghs2: all suppliers, the listed ones, one).
class DocPartnerPanel : public QFrame
{
    Q_OBJECT
public:
    enum class Use { Picker, Filter };
    DocPartnerPanel(Context &ctx, const DocumentKind &kind, Use use, QWidget *parent = nullptr);

    void reload();
    // Keeps the rows whose name, initials, code, telephone or address contain the text.
    void filter(const QString &text);
    DocViewGrid *grid() const { return m_grid; }
    QLineEdit *searchEdit() const { return m_search; }

    // "确定(F5)" / double click.
    void confirm();
    // "修改(F9)" and "添加供货商(F8)" of the picker.
    void modifyFocused();
    void addPartner();
    // Shows the panel over its parent's whole area.
    void popUp();

signals:
    void chosen(const QString &code, const QString &name); // Picker
    void filterChosen(const QString &text);                // Filter: a name or "全部供货商" / "当前供货商"

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Context &m_ctx;
    const DocumentKind &m_kind;
    Use m_use;
    QLineEdit *m_search = nullptr;
    DocViewGrid *m_grid;
};
