// The report designer: what it saves is what the next print uses, a damaged
// file never stops it, and undo gives back exactly the earlier layout.

#include "../reports/PrintFixture.h"
#include "../ui/ScriptedPrompterGuard.h"
#include "TestHome.h"
#include "reports/DocumentForms.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportTemplate.h"
#include "ui/designer/DesignerView.h"
#include "ui/designer/ReportDesigner.h"
#include "ui/designer/TF_Bbsj.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

using namespace Qt::StringLiterals;
using printfixture::has;
using printfixture::pdfText;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The first object of the report whose text contains `needle`.
ItemRef findText(const Report &r, const QString &needle)
{
    for (int b = 0; b < r.bands.size(); ++b)
        for (int i = 0; i < r.bands[b].items.size(); ++i)
            if (r.bands[b].items[i].kind == ItemKind::Text && r.bands[b].items[i].text.contains(needle))
                return {b, i};
    return {};
}

// The left edge (pt) of the first word of the PDF that contains `word`; -1 when none.
double wordLeft(const QString &pdf, const QString &word)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression w(uR"re(<word xMin="([\d.]+)"[^>]*>([^<]*)</word>)re"_s);
    for (auto it = w.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(2).contains(word))
            return m.captured(1).toDouble();
    }
    return -1;
}

ReportVariables salesVariables()
{
    return {{u"comName"_s, u"华南五金贸易有限公司"_s}, {u"jhDate"_s, u"2024-05-01"_s},
            {u"khName"_s, u"东方建材"_s}, {u"Note"_s, u"请当面点清"_s}};
}

ReportData salesRows()
{
    ReportData data({u"g_name"_s, u"ls_sl"_s, u"ls_dj"_s, u"ls_zje"_s, u"gl_djh"_s});
    data.addRow({u"螺丝刀"_s, 2, 12.5, 25, u"XS240501010002"_s});
    return data;
}

} // namespace

class TestDesigner : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_prompter = m_guard.install(); }
    void cleanup() { m_guard.restore(); }

    void shippedTemplatesSurviveARoundTrip_data()
    {
        QTest::addColumn<QString>("base");
        for (const QString &base : documentFormNames())
            QTest::newRow(qPrintable(base)) << base;
    }
    void shippedTemplatesSurviveARoundTrip()
    {
        QFETCH(QString, base);
        TestHome home;
        const QByteArray shipped = fileBytes(templatePath(QStringLiteral(PELORA_RESOURCE_DIR), base));
        QVERIFY(!shipped.isEmpty());
        const QString path = templatePath(home.path(), base);
        writeFile(path, shipped);
        ReportDesigner d(home.ctx(), base);
        QVERIFY(d.loadProblem().isEmpty());
        QVERIFY(d.save());
        QCOMPARE(fileBytes(path), shipped);
        ReportDesigner again(home.ctx(), base);
        QVERIFY(again.report() == d.report());
        QVERIFY(again.report() == builtinDocumentReport(base));
    }

    void editsShowInTheNextPrint()
    {
        TestHome home;
        QTemporaryDir out;
        const QString before = out.filePath(u"before.pdf"_s), after = out.filePath(u"after.pdf"_s);
        renderToPdf(loadDocumentTemplate(home.path(), u"spxs"_s), salesRows(), salesVariables(), before);
        const QString company = u"华南五金"_s;   // the larger font leaves no room for the whole name
        const double oldLeft = wordLeft(before, company);
        QVERIFY(oldLeft >= 0);
        QVERIFY(!has(pdfText(before), u"备注：请当面点清"_s));

        ReportDesigner d(home.ctx(), u"spxs"_s);
        d.show();
        const ItemRef title = findText(d.report(), u"[comName]"_s);
        QVERIFY(title.band >= 0);
        d.select({title});
        // Twenty steps right with the keyboard, then a larger font from the panel.
        d.view()->setFocus();
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(d.view(), Qt::Key_Right);
        d.fontSizeEdit()->setValue(20);
        const ReportItem moved = d.report().bands[title.band].items[title.item];
        QCOMPARE(moved.fontSize, 20.0);
        d.addText(d.currentBand(), QPointF(0, 0), u"备注：[Note]"_s);
        QVERIFY(d.save());

        // The print reads the file afresh: no restart.
        const Report next = loadDocumentTemplate(home.path(), u"spxs"_s);
        QVERIFY(next.fallbackNote.isEmpty());
        QCOMPARE(next.bands[title.band].items[title.item].fontSize, 20.0);
        renderToPdf(next, salesRows(), salesVariables(), after);
        QVERIFY2(has(pdfText(after), u"备注：请当面点清"_s), qPrintable(pdfText(after)));
        const double newLeft = wordLeft(after, company);
        QVERIFY2(newLeft >= 0, qPrintable(pdfText(after)));
        // 20 mm is 56.7 pt; left-aligned text moves with its box.
        QVERIFY2(qAbs(newLeft - oldLeft - 56.7) < 2, qPrintable(u"%1 -> %2"_s.arg(oldLeft).arg(newLeft)));
    }

    void damagedOrMissingTemplateOpensTheBuiltInLayout_data()
    {
        QTest::addColumn<QByteArray>("content");   // empty: no file
        QTest::addColumn<bool>("complains");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("cut short") << QByteArray(R"({"format":"pelora-report","version":1,"bands":[{"band":)") << true;
        QTest::newRow("absurd font")
            << QByteArray(R"({"format":"pelora-report","version":1,"bands":[{"band":"masterData","height":5,"items":[{"type":"text","size":1e12}]}]})")
            << true;
    }
    void damagedOrMissingTemplateOpensTheBuiltInLayout()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, complains);
        TestHome home;
        const QString path = templatePath(home.path(), u"kcpdd"_s);
        if (!content.isEmpty())
            writeFile(path, content);
        TF_Bbsj window(home.ctx());
        std::unique_ptr<ReportDesigner> d(window.makeDesigner(u"kcpdd"_s));
        QCOMPARE(!d->loadProblem().isEmpty(), complains);
        QVERIFY(d->report() == builtinDocumentReport(u"kcpdd"_s));
        // Saving mends the file.
        QVERIFY(d->save());
        QString problem;
        loadDocumentTemplate(home.path(), u"kcpdd"_s, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void undoRestoresEveryEdit()
    {
        TestHome home;
        ReportDesigner d(home.ctx(), u"cgjh"_s);
        const Report original = d.report();
        const ItemRef a = findText(original, u"[comName]"_s);
        const ItemRef b = findText(original, u"[jhDate]"_s);
        QVERIFY(a.band >= 0 && b.band >= 0);
        d.select({a, b});
        d.moveSelection(3.2, -1);
        d.resizeSelection(4, 2);
        d.alignSelection(Qt::AlignLeft);
        d.changeSelected([](ReportItem &i) { i.bold = true; i.frame = FrameAll; }, u"t"_s);
        d.copySelection();
        d.paste();
        d.deleteSelection();
        d.addText(0, QPointF(5, 5), u"[comTele]"_s);
        const Report edited = d.report();
        QVERIFY(!(edited == original));
        while (d.undoStack()->canUndo())
            d.undoStack()->undo();
        QVERIFY(d.report() == original);
        QVERIFY(d.undoStack()->isClean());
        while (d.undoStack()->canRedo())
            d.undoStack()->redo();
        QVERIFY(d.report() == edited);
    }

    void moveAndResizeSnapToTheGrid_data()
    {
        QTest::addColumn<bool>("snap");
        QTest::addColumn<QRectF>("start");
        QTest::addColumn<QPointF>("by");
        QTest::addColumn<bool>("resize");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("move snaps") << true << QRectF(0.3, 0.4, 10, 5) << QPointF(2.2, 1.4) << false << QRectF(3, 2, 10, 5);
        QTest::newRow("move free") << false << QRectF(0.3, 0.4, 10, 5) << QPointF(2.2, 1.4) << false << QRectF(2.5, 1.8, 10, 5);
        QTest::newRow("resize snaps") << true << QRectF(1, 1, 10, 5) << QPointF(2.4, -0.6) << true << QRectF(1, 1, 12, 4);
        QTest::newRow("resize keeps a minimum") << true << QRectF(1, 1, 10, 5) << QPointF(-30, -30) << true << QRectF(1, 1, 1, 1);
    }
    void moveAndResizeSnapToTheGrid()
    {
        QFETCH(bool, snap);
        QFETCH(QRectF, start);
        QFETCH(QPointF, by);
        QFETCH(bool, resize);
        QFETCH(QRectF, expected);
        TestHome home;
        ReportDesigner d(home.ctx(), u"spxs"_s);
        d.setSnap(snap);
        ReportItem item = ReportItem::textItem(0, 0, 1, 1, u"x"_s);
        item.rect = start;
        Report r = d.report();
        r.bands[0].items.append(item);
        d.replaceReport(r, u"t"_s);
        const ItemRef ref{0, int(r.bands[0].items.size()) - 1};
        d.select({ref});
        if (resize)
            d.resizeSelection(by.x(), by.y());
        else
            d.moveSelection(by.x(), by.y());
        const QRectF got = d.report().bands[0].items[ref.item].rect;
        QVERIFY2(qAbs(got.x() - expected.x()) < 1e-9 && qAbs(got.y() - expected.y()) < 1e-9
                     && qAbs(got.width() - expected.width()) < 1e-9 && qAbs(got.height() - expected.height()) < 1e-9,
                 qPrintable(u"%1,%2 %3x%4"_s.arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
    }

    void mouseDragMovesTheObjectUnderIt()
    {
        TestHome home;
        ReportDesigner d(home.ctx(), u"spxs"_s);
        d.resize(1200, 800);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const ItemRef title = findText(d.report(), u"[comName]"_s);
        const QRectF box = d.report().bands[title.band].items[title.item].rect;
        DesignerView *view = d.view();
        // Grab the object's centre (away from the resize handle) and drag 10 mm right.
        const QPointF centre = d.sceneBox(title).center();
        const QPoint from = view->mapFromScene(centre);
        const QPoint to = view->mapFromScene(centre + QPointF(10, 0));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        const QRectF moved = d.report().bands[title.band].items[title.item].rect;
        QCOMPARE(moved.topLeft(), box.topLeft() + QPointF(10, 0));
        d.undoStack()->undo();
        QCOMPARE(d.report().bands[title.band].items[title.item].rect, box);
    }

    void droppedFieldBecomesATextWhereItLands()
    {
        TestHome home;
        ReportDesigner d(home.ctx(), u"spxs"_s);
        d.resize(1200, 800);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        int detail = -1;
        for (int b = 0; b < d.report().bands.size(); ++b)
            if (d.report().bands[b].kind == BandKind::MasterData)
                detail = b;
        QVERIFY(detail >= 0);
        const int before = int(d.report().bands[detail].items.size());
        // 40 mm into the detail band, 1 mm down; the band's corner from where its first object is drawn.
        const QPointF corner = d.sceneBox({detail, 0}).topLeft()
                               - d.report().bands[detail].items[0].rect.normalized().topLeft();
        const QPointF target = corner + QPointF(40, 1);
        const QString field = u"[frxDBDataset1.\"g_sptm\"]"_s;
        QVERIFY(d.fieldExpressions().contains(field));
        QMimeData mime;
        mime.setText(field);
        const QPoint at = d.view()->mapFromScene(target);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(d.view()->viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(d.view()->viewport(), &drop);
        const QList<ReportItem> &items = d.report().bands[detail].items;
        QCOMPARE(items.size(), before + 1);
        QCOMPARE(items.last().text, field);
        QCOMPARE(items.last().rect.topLeft(), QPointF(40, 1));
    }

    void restoreDefaultPutsTheShippedLayoutBack()
    {
        TestHome home;
        ReportDesigner d(home.ctx(), u"bmlyd"_s);
        d.addText(0, QPointF(1, 1), u"[comTele]"_s);
        QVERIFY(d.save());
        QVERIFY(!(loadDocumentTemplate(home.path(), u"bmlyd"_s) == builtinDocumentReport(u"bmlyd"_s)));
        m_prompter->answers << Prompter::No;
        d.restoreDefault();
        QVERIFY(!(d.report() == builtinDocumentReport(u"bmlyd"_s)));   // declined: nothing changed
        m_prompter->answers << Prompter::Yes;
        d.restoreDefault();
        QVERIFY(d.report() == builtinDocumentReport(u"bmlyd"_s));
        QVERIFY(loadDocumentTemplate(home.path(), u"bmlyd"_s) == builtinDocumentReport(u"bmlyd"_s));
    }

private:
    ScriptedPrompterGuard m_guard;
    ScriptedPrompter *m_prompter = nullptr;
};

QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
