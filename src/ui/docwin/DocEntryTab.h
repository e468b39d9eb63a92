#pragma once

#include "documents/DocumentEngine.h"

#include <QWidget>

class DocPartnerPanel;
class DocViewGrid;
class DocumentWindow;
class MoneyEdit;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class ScanCatcher;
class QTimer;
class QToolButton;
struct Context;

// The entry tab of a document window: one document built line by line under
// a held number, its partner, date, amounts and note, saved pending.
class DocEntryTab : public QWidget
{
    Q_OBJECT
public:
    explicit DocEntryTab(DocumentWindow &window);

    QString number() const { return m_number; }
    QString partnerCode() const { return m_partnerCode; }

    // A new document: the fields cleared, the default partner, a held number.
    void open();
    void choosePartner(const QString &code, const QString &name);
    void setEntryDate(const QDate &date);
    void addOldGoods();      // "老商品添加(F2)"
    void addNewGoods();      // "新商品添加(F9)"
    void modifyLine();
    void deleteLine();
    void print();
    void importDocument();   // "单据导入"
    void issueKit();
    // A barcode ("CODE" or "COUNT*CODE") from the scan field or caught from
    // another field: into the lines, the focus back on the scan field.
    void scanBarcode(const QString &text);
    // False, after saying so, when the kind adds goods only for a chosen partner and none is chosen.
    bool partnerChosenToAdd();
    // "保存(F5)": its refusals and question; true when the document was saved.
    bool save();
    // Leaving the window: the unsaved lines dropped, the number let go.
    void discardLines();
    void releaseNumber();

    DocViewGrid *grid() const { return m_grid; }
    MoneyEdit *paidEdit() const { return m_paid; }
    MoneyEdit *totalEdit() const { return m_total; }
    QComboBox *settlementBox() const { return m_settlement; }
    QLineEdit *noteEdit() const { return m_note; }
    DocPartnerPanel *partnerPicker() const { return m_picker; }
    // "扫描条码：", shown while barcodes are in use (cs_barcode).
    QLineEdit *scanEdit() const { return m_scan; }

private:
    void reloadLines();
    // The heartbeat of the held number (Holds): renews it, or shows the
    // next free one when it was taken meanwhile.
    void keepNumber();
    void amountsChanged();
    QString partnerText() const;
    QString chosenPartner() const;

    DocumentWindow &m_window;
    Context &m_ctx;
    const DocumentKind &m_kind;
    EntryLines m_entry;
    DocumentHeaders m_headers;

    QString m_number;
    QTimer *m_holdTimer = nullptr;
    QString m_partnerCode;
    QLabel *m_numberLabel = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_partnerEdit = nullptr;
    QToolButton *m_partnerButton = nullptr;
    QComboBox *m_department = nullptr;
    DocViewGrid *m_grid = nullptr;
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
    QMenu *m_menu = nullptr;
    QWidget *m_scanRow = nullptr;
    QLineEdit *m_scan = nullptr;
    ScanCatcher *m_catcher = nullptr;
};
