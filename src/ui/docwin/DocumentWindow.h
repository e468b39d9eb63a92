#pragma once

#include "documents/DocumentEngine.h"
#include "documents/DocumentViews.h"
#include "reports/ListReport.h"

#include <QDialog>
#include <functional>

class DateRangeBar;
class MoneyEdit;
class DocEntryTab;
class DocPartnerPanel;
class DocPendingTab;
class DocQueryTab;
class QBoxLayout;
class QComboBox;
class QLineEdit;
class QTabWidget;
class DocViewGrid;
struct Context;

// The document window of every kind (TF_Cgjh, TF_Cgth, TF_Spxs, TF_Xsth,
// TF_Scrk, TF_Sctk, TF_Bmly, TF_Bmth, TF_Kcpd): the entry tab that builds
// one document (DocEntryTab), the pending tab that corrects and posts saved
// ones (DocPendingTab), and the query tab's three views of posted ones
// (DocQueryTab). What a kind does differently comes from its DocumentKind
// and its DocWindowTexts. The window holds what the tabs share: the keys,
// the rights, the partner filter panel, previews and leaving.
class DocumentWindow : public QDialog
{
    Q_OBJECT
public:
    DocumentWindow(Context &ctx, const DocumentKind &kind, QWidget *parent = nullptr);

    Context &context() const { return m_ctx; }
    const DocumentKind &kind() const { return m_kind; }
    QTabWidget *tabs() const { return m_tabs; }
    DocEntryTab *entryTab() const { return m_entryTab; }
    DocPendingTab *pendingTab() const { return m_pendingTab; }
    DocQueryTab *queryTab() const { return m_queryTab; }
    QString reservedNumber() const;
    QString partnerCode() const;

    // Where previews go: the modal preview unless a test or the gallery
    // takes the job instead.
    using PreviewHandler = std::function<void(const PrintJob &job, QWidget *parent)>;
    void setPreviewHandler(PreviewHandler handler) { m_preview = std::move(handler); }
    void preview(const PrintJob &job);
    void previewStored(const QString &number);
    // A grid's rows as a printed list.
    PrintJob listJob(const ViewTable &table, const QStringList &headerLines) const;

    // The document import of a kind ("单据导入"): true when it added lines to
    // the entry document. Until one is installed the button says that the
    // function is not open yet.
    using ImportOpener = std::function<bool(Context &ctx, const DocumentKind &kind, const QString &number,
                                            QWidget *parent)>;
    static void setImportOpener(ImportOpener opener);
    static ImportOpener &importOpener();

    // The partner filter panel of the pending and query tabs; nullptr for
    // the kinds without one.
    DocPartnerPanel *filterPanel() const { return m_filterPanel; }
    // Adds the "…" button beside a tab's partner field to `row`: the button
    // opens the partner panel on every partner, typing in the field opens it
    // on what is typed and leaves the focus in the field.
    void attachPartnerFilter(QBoxLayout *row, QLineEdit *partner, const QString &buttonName);
    // A department list: the departments, after "所有部门" (allItem) or
    // followed by "添加新部门..." that opens the department window.
    static void fillDepartments(Context &ctx, const DocumentKind &kind, QComboBox *box, bool allItem,
                                QWidget *parent);
    static QString newDepartmentItem();

    // The window as it opens: the entry tab in front with a new document.
    void openEntryState();

    // --- entry tab (DocEntryTab) ---------------------------------------------
    void choosePartner(const QString &code, const QString &name);
    void setEntryDate(const QDate &date);
    void addOldGoods();      // "老商品添加(F2)"
    void addNewGoods();      // "新商品添加(F9)"
    void modifyEntryLine();
    void deleteEntryLine();
    void printEntry();
    void importDocument();   // "单据导入"
    // "材料套料出库(F3)" / "材料套料领用(F3)": the kit dialog replaces the
    // entry lines by the kit's components and fills the note.
    void issueKit();
    // "保存(F5)": its refusals and question; true when the document was saved.
    bool saveEntry();
    DocViewGrid *entryGrid() const;
    MoneyEdit *paidEdit() const;
    // The total the clerk may overwrite (requisitions); nullptr elsewhere.
    MoneyEdit *totalEdit() const;
    QComboBox *settlementBox() const;
    QLineEdit *noteEdit() const;
    DocPartnerPanel *partnerPicker() const;

    // --- pending tab (DocPendingTab) -----------------------------------------
    void searchPending();
    void pendingAddGoods();
    void pendingModifyLine();
    void pendingDeleteLine();
    void deletePending();
    void postAllPending();   // "审核数据"
    void postFocusedPending(); // the context menu's posting
    void stopPosting();
    void viewPending();
    void printPendingList();
    DocViewGrid *pendingGrid() const;
    DocViewGrid *pendingLinesGrid() const;

    // --- query tab (DocQueryTab) ---------------------------------------------
    void searchQuery();
    void setView(DocumentView view);
    DocumentView currentView() const;
    void viewQueryDocument();
    void printQuery();
    void exportQuery();
    void unpostAll();        // "取消审核"
    void unpostFocused();    // "取消审核(&Z)"
    DateRangeBar *rangeBar() const;
    DocViewGrid *queryGrid(DocumentView view) const;
    DocViewGrid *documentDetailGrid() const;
    DocViewGrid *goodsDetailGrid() const;
    // The ledger view's profit columns, which it keeps hidden until asked.
    void showProfit(bool shown);

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void bindKeys();
    void applyRights();

    Context &m_ctx;
    const DocumentKind &m_kind;
    PreviewHandler m_preview;

    QTabWidget *m_tabs = nullptr;
    DocEntryTab *m_entryTab = nullptr;
    DocPendingTab *m_pendingTab = nullptr;
    DocQueryTab *m_queryTab = nullptr;
    // the supplier filter panel of the pending and query tabs
    DocPartnerPanel *m_filterPanel = nullptr;
};

// One document's refusal in a batch's closing message. A text that names
// its document (a count's) stands alone; others get the number in front.
// Each ends in a blank line, as the count's texts do.
QString documentFailureText(const QString &number, const QString &message);
// Whether a partner filter field names a partner rather than "全部供货商" and the like.
bool isPartnerFilterText(const QString &text);
