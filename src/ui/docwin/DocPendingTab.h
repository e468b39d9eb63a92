#pragma once

#include "documents/DocumentEngine.h"

#include <QList>
#include <QWidget>

class DocViewGrid;
class DocumentWindow;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
struct Context;

// The pending tab of a document window: the saved documents that wait for
// posting, their lines corrected, deleted, viewed, printed and posted.
class DocPendingTab : public QWidget
{
    Q_OBJECT
public:
    explicit DocPendingTab(DocumentWindow &window);

    void search();
    void addGoods();
    void modifyLine();
    void deleteLine();
    void deleteDocument();
    void postAll();          // "审核数据"
    void postFocused();      // the context menu's posting
    void stopPosting();
    void view();
    void printList();
    // The search fields emptied, as when the tab is chosen.
    void clearFilters();
    void setPartnerText(const QString &text);

    DocViewGrid *grid() const { return m_grid; }
    DocViewGrid *linesGrid() const { return m_lines; }

private:
    void showLines();

    DocumentWindow &m_window;
    Context &m_ctx;
    const DocumentKind &m_kind;
    EntryLines m_entry;
    DocumentHeaders m_headers;
    DocumentPosting m_posting;

    QLineEdit *m_key = nullptr;
    QLineEdit *m_partner = nullptr;
    DocViewGrid *m_grid = nullptr;
    DocViewGrid *m_lines = nullptr;
    QLabel *m_partnerLabel = nullptr;
    QList<QPushButton *> m_lineButtons;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_stop = nullptr;
    bool m_stopRequested = false;
    bool m_postingRun = false;
};
