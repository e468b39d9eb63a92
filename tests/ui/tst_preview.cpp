#include "ScriptedPrompterGuard.h"
#include "TestHome.h"

#include "core/Database.h"
#include "core/Errors.h"
#include "reports/DocumentForms.h"
#include "reports/ReportData.h"
#include "ui/reports/ReportPreview.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_prompter = m_guard.install(); }
    void cleanup() { m_guard.restore(); }

    // Rows that fail while they are read (here the third one overflows) are
    // an error, not a shorter print; a statement that never ran is one too.
    void failedRowsAreAnError_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("rows"); // -1: an error
        QTest::newRow("all rows") << u"select x from (select 1 as x union all select 2 union all select 3)"_s << 3;
        QTest::newRow("fails on the third row")
            << u"with recursive c(x) as (select 1 union all select x + 1 from c where x < 5) "
               "select x, case when x = 3 then abs(-9223372036854775807 - 1) else x end as y from c"_s
            << -1;
        QTest::newRow("no such table") << u"select * from jxc_nothing_here"_s << -1;
    }
    void failedRowsAreAnError()
    {
        QFETCH(QString, sql);
        QFETCH(int, rows);
        TestHome home;
        QSqlQuery q(home.db().connection());
        q.setForwardOnly(true);
        q.exec(sql);
        if (rows < 0) {
            QVERIFY_THROWS_EXCEPTION(DbError, ReportData::fromQuery(q));
        } else {
            QCOMPARE(ReportData::fromQuery(q).rowCount(), rows);
        }
    }

    // A print whose rows cannot be read shows the database's message and
    // opens no (empty) preview.
    void previewShowsLoadError()
    {
        const Report form = builtinDocumentReport(u"cgjh"_s);
        bool previewOpened = false;
        QTimer::singleShot(0, [&] {
            if (auto *d = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget())) {
                previewOpened = true;
                d->reject();
            }
        });
        const bool shown = showReportPreview(
            form, [] () -> ReportData { throw DbError(u"disk I/O error"_s); }, ReportVariables(), nullptr);
        QVERIFY(!shown);
        QVERIFY(!previewOpened);
        QCOMPARE(m_prompter->shown, QStringList{u"disk I/O error"_s});
    }

    // An error while the pages are drawn is shown, once the preview's own
    // update is over, instead of leaving an empty preview.
    void drawingErrorIsShown()
    {
        const Report form = builtinDocumentReport(u"cgjh"_s);
        ReportData rows({u"g_sn"_s});
        rows.addRow({u"10000001"_s});
        ReportPreview preview(form, rows, ReportVariables());
        QPrinter unusable;
        unusable.setOutputFormat(QPrinter::PdfFormat);
        unusable.setOutputFileName(u"/nonexistent-folder/x/preview.pdf"_s);
        emit preview.paintRequested(&unusable);
        QVERIFY(!preview.errorText().isEmpty());
        QVERIFY(m_prompter->shown.isEmpty()); // not from inside the drawing
        QTRY_COMPARE(m_prompter->shown, QStringList{preview.errorText()});
    }

private:
    ScriptedPrompter *m_prompter = nullptr;
    ScriptedPrompterGuard m_guard;
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
