#pragma once

#include "documents/DocumentEngine.h"
#include "documents/DocumentViews.h"
#include "reports/ListReport.h"

#include <QDialog>
#include <functional>

class DateRangeBar;
class MoneyEdit;
class DocPartnerPanel;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolButton;
class DocViewGrid;
struct Context;

// The document window of every kind (TF_Cgjh, TF_Cgth, TF_Spxs, TF_Xsth,
// TF_Scrk, TF_Sctk, TF_Bmly, TF_Bmth, TF_Kcpd):
// the entry tab that builds one document, the pending tab that corrects and
// posts saved ones, and the query tab's three views of posted ones. What a
// kind does differently comes from its DocumentKind and its DocWindowTexts.
class DocumentWindow : public QDialog
{
    Q_OBJECT
public:
    DocumentWindow(Context &ctx, const DocumentKind &kind, QWidget *parent = nullptr);

    const DocumentKind &kind() const { return m_kind; }
    QTabWidget *tabs() const { return m_tabs; }
    QString reservedNumber() const { return m_number; }
    QString partnerCode() const { return m_partnerCode; }

    // Where previews go: the modal preview unless a test or the gallery
    // takes the job instead.
    using PreviewHandler = std::function<void(const PrintJob &job, QWidget *parent)>;
    void setPreviewHandler(PreviewHandler handler) { m_preview = std::move(handler); }

    // The document import of a kind ("单据导入"): true when it added lines to
    // the entry document. Until one is installed the button says that the
    // function is not open yet.
    using ImportOpener = std::function<bool(Context &ctx, const DocumentKind &kind, const QString &number,
                                            QWidget *parent)>;
    static void setImportOpener(ImportOpener opener);

    // --- entry tab -----------------------------------------------------------
    void openEntryState();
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
    DocViewGrid *entryGrid() const { return m_entryGrid; }
    MoneyEdit *paidEdit() const { return m_paid; }
    // The total the clerk may overwrite (requisitions); nullptr elsewhere.
    MoneyEdit *totalEdit() const { return m_total; }
    QComboBox *settlementBox() const { return m_settlement; }
    QLineEdit *noteEdit() const { return m_note; }
    DocPartnerPanel *partnerPicker() const { return m_picker; }

    // --- pending tab ---------------------------------------------------------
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
    DocViewGrid *pendingGrid() const { return m_pendingGrid; }
    DocViewGrid *pendingLinesGrid() const { return m_pendingLines; }

    // --- query tab -----------------------------------------------------------
    void searchQuery();
    void setView(DocumentView view);
    DocumentView currentView() const { return m_view; }
    void viewQueryDocument();
    void printQuery();
    void exportQuery();
    void unpostAll();        // "取消审核"
    void unpostFocused();    // "取消审核(&Z)"
    DateRangeBar *rangeBar() const { return m_range; }
    DocViewGrid *queryGrid(DocumentView view) const;
    DocViewGrid *documentDetailGrid() const { return m_docDetail; }
    DocViewGrid *goodsDetailGrid() const { return m_goodsDetail; }
    // The ledger view's profit columns, which it keeps hidden until asked.
    void showProfit(bool shown);

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildEntryTab();
    QWidget *buildPendingTab();
    QWidget *buildQueryTab();
    void bindKeys();
    void applyRights();
    void reloadEntryLines();
    // The heartbeat of the held number (Holds): renews it, or shows the
    // next free one when it was taken meanwhile.
    void keepEntryNumber();
    void entryAmountsChanged();
    void fillDepartments(QComboBox *box, bool allItem);
    QString entryPartnerText() const;
    void showPendingLines();
    void showDocumentDetail();
    void showGoodsDetail();
    ViewFilter queryFilter() const;
    void updateQueryKeyLabel();
    QString failureText(const QString &number, const QString &message) const;
    QString activeQueryNumber() const;
    void preview(const PrintJob &job);
    void previewStored(const QString &number);
    PrintJob listJob(const ViewTable &table, const QStringList &headerLines) const;
    bool isPartnerText(const QString &text) const;

    Context &m_ctx;
    const DocumentKind &m_kind;
    EntryLines m_entry;
    DocumentHeaders m_headers;
    DocumentPosting m_posting;
    PreviewHandler m_preview;

    QTabWidget *m_tabs = nullptr;
    QWidget *m_pendingPage = nullptr;

    // entry
    QString m_number;
    QTimer *m_holdTimer = nullptr;
    QString m_partnerCode;
    QLabel *m_numberLabel = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_partnerEdit = nullptr;
    QToolButton *m_partnerButton = nullptr;
    QComboBox *m_department = nullptr;
    DocViewGrid *m_entryGrid = nullptr;
    QPushButton *m_btnModi = nullptr;
    QPushButton *m_btnDel = nullptr;
    QPushButton *m_btnPrin = nullptr;
    QLabel *m_amount = nullptr;
    QLabel *m_yuan = nullptr;
    MoneyEdit *m_paid = nullptr;
    MoneyEdit *m_total = nullptr;
    QLabel *m_bookTotal = nullptr;
    QLabel *m_countedTotal = nullptr;
    QComboBox *m_settlement = nullptr;
    QLineEdit *m_note = nullptr;
    DocPartnerPanel *m_picker = nullptr;
    QMenu *m_entryMenu = nullptr;

    // pending
    QLineEdit *m_pendingKey = nullptr;
    QLineEdit *m_pendingPartner = nullptr;
    DocViewGrid *m_pendingGrid = nullptr;
    DocViewGrid *m_pendingLines = nullptr;
    QLabel *m_pendingPartnerLabel = nullptr;
    QList<QPushButton *> m_pendingLineButtons;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_stop = nullptr;
    bool m_stopRequested = false;
    bool m_posting_ = false;

    // query
    DateRangeBar *m_range = nullptr;
    QLineEdit *m_queryPartner = nullptr;
    QComboBox *m_queryDepartment = nullptr;
    QLineEdit *m_queryKey = nullptr;
    QLabel *m_queryKeyLabel = nullptr;
    QLineEdit *m_queryEither = nullptr;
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

    // the supplier filter panel of the pending and query tabs
    DocPartnerPanel *m_filterPanel = nullptr;
};
