#pragma once

#include "documents/DocumentEngine.h"
#include "documents/DocumentViews.h"

#include <QList>
#include <QWidget>

class DateRangeBar;
class DocViewGrid;
class DocumentWindow;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
struct Context;

// The query tab of a document window: the posted documents in three views
// (documents, ledger lines, goods summary), viewed, printed, exported and
// unposted.
class DocQueryTab : public QWidget
{
    Q_OBJECT
public:
    explicit DocQueryTab(DocumentWindow &window);

    void search();
    void setView(DocumentView view);
    DocumentView currentView() const { return m_view; }
    void viewDocument();
    void print();
    void exportRows();
    void unpostAll();        // "取消审核"
    void unpostFocused();    // "取消审核(&Z)"
    // The ledger view's profit columns, which it keeps hidden until asked.
    void showProfit(bool shown);
    // Unposting needs the pending right.
    void setUnpostEnabled(bool enabled);
    // The search fields emptied, as when the tab is chosen.
    void clearFilters();
    void setPartnerText(const QString &text);
    void fillDepartments();

    DateRangeBar *rangeBar() const { return m_range; }
    DocViewGrid *grid(DocumentView view) const;
    DocViewGrid *documentDetailGrid() const { return m_docDetail; }
    DocViewGrid *goodsDetailGrid() const { return m_goodsDetail; }

private:
    void showDocumentDetail();
    void showGoodsDetail();
    ViewFilter filter() const;
    void updateKeyLabel();
    QString activeNumber() const;

    DocumentWindow &m_window;
    Context &m_ctx;
    const DocumentKind &m_kind;
    DocumentPosting m_posting;

    DateRangeBar *m_range = nullptr;
    QLineEdit *m_partner = nullptr;
    QComboBox *m_department = nullptr;
    QLineEdit *m_key = nullptr;
    QLabel *m_keyLabel = nullptr;
    QLineEdit *m_either = nullptr;
    QAction *m_profitAction = nullptr;
    QRadioButton *m_viewButtons[3] = {};
    QStackedWidget *m_views = nullptr;
    DocViewGrid *m_docGrid = nullptr;
    DocViewGrid *m_docDetail = nullptr;
    QLabel *m_docLabel = nullptr;
    DocViewGrid *m_goodsGrid = nullptr;
    DocViewGrid *m_goodsDetail = nullptr;
    QLabel *m_goodsLabel = nullptr;
    DocViewGrid *m_ledgerGrid = nullptr;
    QPushButton *m_unpostButton = nullptr;
    QList<QAction *> m_unpostActions;
    DocumentView m_view = DocumentView::Documents;
};
