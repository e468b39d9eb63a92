#include "WindowTest.h"
#include "TestHome.h"

#include "core/Database.h"
#include "core/Errors.h"
#include "reports/DocumentForms.h"
#include "reports/ReportData.h"
#include "ui/reports/ReportPreview.h"
#include "ui/shell/QtChinese.h"
#include "WindowTesting.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Every text a window shows on its buttons, labels, actions and lists,
// without mnemonics and trailing colons.
QStringList shownTexts(QWidget *window)
{
    QStringList texts{window->windowTitle()};
    for (auto *b : window->findChildren<QAbstractButton *>())
        texts << b->text();
    for (auto *l : window->findChildren<QLabel *>())
        texts << l->text();
    for (auto *a : window->findChildren<QAction *>())
        texts << a->text();
    for (auto *g : window->findChildren<QGroupBox *>())
        texts << g->title();
    for (auto *c : window->findChildren<QComboBox *>())
        for (int i = 0; i < c->count(); ++i)
            texts << c->itemText(i);
    for (QString &t : texts) {
        t.remove(u'&');
        while (t.endsWith(u':'))
            t.chop(1);
        t = t.trimmed();
    }
    return texts;
}

// The English of Qt's own print, preview and file dialogs a clerk would meet.
const QStringList kEnglish = {u"Zoom in"_s, u"Zoom out"_s, u"Print"_s, u"Page setup"_s, u"Next page"_s,
                              u"Previous page"_s, u"First page"_s, u"Last page"_s, u"Fit width"_s, u"Fit page"_s,
                              u"Portrait"_s, u"Landscape"_s, u"Print to File (PDF)"_s, u"Output file"_s,
                              u"Properties"_s, u"Options"_s, u"Cancel"_s, u"Save"_s, u"Look in"_s,
                              u"File name"_s, u"Files of type"_s, u"Open"_s};

void verifyChinese(QWidget *window)
{
    const QStringList texts = shownTexts(window);
    for (const QString &english : kEnglish)
        QVERIFY2(!texts.contains(english), qPrintable(window->metaObject()->className() + u": "_s + english));
}

} // namespace

class TestPreview : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(installQtChinese(*qApp)); }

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

    // Qt's preview, print and file dialogs read in Chinese; "导出PDF" writes
    // the pages to the file chosen in the file dialog.
    void previewSpeaksChineseAndExportsPdf()
    {
        const Report form = builtinDocumentReport(u"cgjh"_s);
        ReportData rows({u"g_sn"_s});
        rows.addRow({u"10000001"_s});
        ReportPreview preview(form, rows, ReportVariables());
        preview.show();
        verifyChinese(&preview);
        QPrinter printer;
        QPrintDialog print(&printer);
        verifyChinese(&print);

        auto *pdf = preview.findChild<QAction *>(u"act_ExportPdf"_s);
        QVERIFY(pdf);
        QCOMPARE(pdf->text(), u"导出PDF"_s);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"采购单.pdf"_s);
        QVERIFY(onModal<QFileDialog>([&] { pdf->trigger(); }, [&](QFileDialog *d) {
            verifyChinese(d);
            d->selectFile(path);
            static_cast<QDialog *>(d)->accept();
        }));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(4), QByteArray("%PDF"));
        QCOMPARE(m_prompter->shown, QStringList());
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
