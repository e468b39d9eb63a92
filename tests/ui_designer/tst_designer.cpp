// The report designer: what it saves is what the next print uses, a damaged
// file never stops it, and undo gives back exactly the earlier layout.

#include "../reports/PrintFixture.h"
#include "../ui/WindowTest.h"
#include "TestHome.h"
#include "reports/BarcodeLabels.h"
#include "reports/DocumentForms.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportTemplate.h"
#include "ui/designer/DesignerView.h"
#include "ui/designer/ReportDesigner.h"
#include "ui/designer/TF_Bbsj.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

using namespace Qt::StringLiterals;
using printfixture::has;
using printfixture::pdfText;

namespace {

// An unreadable file and an empty one both give empty bytes, so a caller that needs content has to
// check for that itself.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first, because QFile does not. QVERIFY returns from this helper only:
// on failure the test is marked failed, but the calling test carries on. The file is flushed and
// closed when `f` leaves scope, so it can be read back as soon as the call returns.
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
    // Searches in band order, then item order, so the topmost band in the list wins when several
    // texts match.
    for (int b = 0; b < r.bands.size(); ++b)
        for (int i = 0; i < r.bands[b].items.size(); ++i)
            if (r.bands[b].items[i].kind == ItemKind::Text && r.bands[b].items[i].text.contains(needle))
                return {b, i};
    // No match gives a default ItemRef; callers that depend on a hit check `band >= 0` before
    // indexing with it.
    return {};
}

// The left edge (pt) of the first word of the PDF that contains `word`; -1 when none.
double wordLeft(const QString &pdf, const QString &word)
{
    QProcess p;
    // With -bbox, pdftotext writes one element per word with its coordinates; the final "-" sends
    // the result to standard output. If the tool cannot be started the output is empty and the
    // result is -1.
    p.start(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Group 1 is xMin and group 2 the word itself, so `<word xMin="120.5" ...>ABC</word>` gives
    // 120.5 for "ABC". xMin has to be the first attribute for the pattern to match.
    static const QRegularExpression w(uR"re(<word xMin="([\d.]+)"[^>]*>([^<]*)</word>)re"_s);
    for (auto it = w.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(2).contains(word))
            return m.captured(1).toDouble();
    }
    return -1;
}

// Values for the bracketed names in the layouts: `[khName]` prints as 东方建材. The date is passed in
// ISO form, which is what the date format test expects to see turned into 2024年05月01日.
ReportVariables salesVariables()
{
    return {{u"comName"_s, u"华南五金贸易有限公司"_s}, {u"jhDate"_s, u"2024-05-01"_s},
            {u"khName"_s, u"东方建材"_s}, {u"Note"_s, u"请当面点清"_s}};
}

// The scene point of a band's corner (mm), found from one of its objects.
QPointF bandCorner(const ReportDesigner &d, int band)
{
    // Item boxes are relative to their band while sceneBox is absolute, so the difference is the
    // band's origin: an item at (10, 2) drawn at (20, 42) puts the corner at (10, 40).
    // normalized() matters for boxes with a negative width or height, whose topLeft is not the
    // upper left corner. The band must hold at least one object.
    return d.sceneBox({band, 0}).topLeft() - d.report().bands[band].items[0].rect.normalized().topLeft();
}

// Gives the first band of that kind, or -1. Most tests index with the result directly, so the kind
// has to exist in the layout they open.
int bandOf(const Report &r, BandKind kind)
{
    for (int b = 0; b < r.bands.size(); ++b)
        if (r.bands[b].kind == kind)
            return b;
    return -1;
}

// A plain coloured picture; the tests recognise it by its pixel size. The fill is needed because a
// new QImage starts with undefined pixels.
void writePng(const QString &path, QSize size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QVERIFY(image.save(path, "PNG"));
}

// One row, with its values in the order of the column names given to the constructor: 2 pieces at
// 12.5 make 25. Adding a column means adding its value at the same position in addRow.
ReportData salesRows()
{
    ReportData data({u"g_name"_s, u"ls_sl"_s, u"ls_dj"_s, u"ls_zje"_s, u"gl_djh"_s});
    data.addRow({u"螺丝刀"_s, 2, 12.5, 25, u"XS240501010002"_s});
    return data;
}

} // namespace

// Each test makes its own TestHome, so a template saved by one is not seen by another. The usual
// path is to open a designer on a form name, edit through its methods, its widgets or simulated
// input, and then compare whole Report values: against the file read back with
// loadDocumentTemplate, against the built-in layout, or against a copy taken before the edits once
// they are undone. Message boxes go through m_prompter, which needs its answers queued before the
// call that asks and keeps what was shown.
class TestDesigner : public WindowTest
{
    Q_OBJECT
private slots:
    // One row per designer form, named after it, so a form added to designerFormNames() is tested
    // without touching this file.
    void shippedTemplatesSurviveARoundTrip_data()
    {
        QTest::addColumn<QString>("base");
        for (const QString &base : designerFormNames())
            QTest::newRow(qPrintable(base)) << base;
    }
    void shippedTemplatesSurviveARoundTrip()
    {
        QFETCH(QString, base);
        TestHome home;
        const QByteArray shipped = fileBytes(templatePath(QStringLiteral(PELORA_RESOURCE_DIR), base));
        // Without this check an unreadable source file would look like an empty template and fail
        // further down for a less obvious reason.
        QVERIFY(!shipped.isEmpty());
        const QString path = templatePath(home.path(), base);
        // The file has to be in place before the designer is constructed, since the constructor is
        // what loads it.
        writeFile(path, shipped);
        ReportDesigner d(home.ctx(), base);
        QVERIFY(d.loadProblem().isEmpty());
        QVERIFY(d.save());
        // Compared byte for byte, not just by meaning: saving an unedited layout must keep the key
        // order, number format and whitespace of the file.
        QCOMPARE(fileBytes(path), shipped);
        ReportDesigner again(home.ctx(), base);
        QVERIFY(again.report() == d.report());
        // Ties the template file to the layout used when a file is damaged or absent; a change to
        // one without the other fails here.
        QVERIFY(again.report() == builtinDocumentReport(base));
    }

    void editsShowInTheNextPrint()
    {
        TestHome home;
        QTemporaryDir out;
        const QString before = out.filePath(u"before.pdf"_s), after = out.filePath(u"after.pdf"_s);
        // The baseline print, made before any edit, gives the old position of the company name and
        // shows that the note is not printed yet.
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
        // A key press has to move the selection by 1 mm for the position check at the end to hold.
        // The view needs the focus and the title must already be selected.
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(d.view(), Qt::Key_Right);
        d.fontSizeEdit()->setValue(20);
        // A copy, not a reference, because the next edit changes the report.
        const ReportItem moved = d.report().bands[title.band].items[title.item];
        QCOMPARE(moved.fontSize, 20.0);
        // At print time only the bracketed part is replaced, so this comes out as 备注：请当面点清.
        d.addText(d.currentBand(), QPointF(0, 0), u"备注：[Note]"_s);
        QVERIFY(d.save());

        // The print reads the file afresh: no restart.
        const Report next = loadDocumentTemplate(home.path(), u"spxs"_s);
        // Rules out that the loader fell back to another layout, which would make the comparisons
        // below say nothing about the saved file.
        QVERIFY(next.fallbackNote.isEmpty());
        QCOMPARE(next.bands[title.band].items[title.item].fontSize, 20.0);
        renderToPdf(next, salesRows(), salesVariables(), after);
        QVERIFY2(has(pdfText(after), u"备注：请当面点清"_s), qPrintable(pdfText(after)));
        const double newLeft = wordLeft(after, company);
        // wordLeft gives -1 when the name is not found, which would otherwise enter the
        // subtraction below as a position.
        QVERIFY2(newLeft >= 0, qPrintable(pdfText(after)));
        // 20 mm is 56.7 pt; left-aligned text moves with its box.
        QVERIFY2(qAbs(newLeft - oldLeft - 56.7) < 2, qPrintable(u"%1 -> %2"_s.arg(oldLeft).arg(newLeft)));
    }

    // A template that does not exist is a normal state and opens without complaint; one that
    // exists but cannot be used has to be reported. The layout shown is the same in both cases.
    void damagedOrMissingTemplateOpensTheBuiltInLayout_data()
    {
        QTest::addColumn<QByteArray>("content");   // empty: no file
        QTest::addColumn<bool>("complains");
        QTest::newRow("missing") << QByteArray() << false;
        // Ends in the middle of an object, so it already fails as JSON.
        QTest::newRow("cut short") << QByteArray(R"({"format":"pelora-report","version":1,"bands":[{"band":)") << true;
        // Well-formed JSON with the expected format and version, so it gets past the parser and
        // has to be turned down by the checks on its contents.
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
        // Goes through the form list window's makeDesigner, the way
        // labelTemplateIsDesignedInTheWindow does, instead of constructing the designer directly.
        TF_Bbsj window(home.ctx());
        std::unique_ptr<ReportDesigner> d(window.makeDesigner(u"kcpdd"_s));
        // Compares in both directions: damage must be reported, and a file that is simply not
        // there must not be.
        QCOMPARE(!d->loadProblem().isEmpty(), complains);
        QVERIFY(d->report() == builtinDocumentReport(u"kcpdd"_s));
        // Saving mends the file.
        QVERIFY(d->save());
        QString problem;
        // The loader puts its complaint into `problem`; if that is still empty, the file just
        // saved passed the checks the damaged one failed.
        loadDocumentTemplate(home.path(), u"kcpdd"_s, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The label sheet's barcode element is an object like the others: added,
    // moved and sized on the grid, saved, and read back as it was.
    void barcodeElementIsAddedMovedAndSaved()
    {
        TestHome home;
        const QString base = BarcodeLabels::formName();
        // Works on the edit model alone, with no window, so a failure here points at the model and
        // not at the widgets.
        ReportEditModel model(base, loadDocumentTemplate(home.path(), base));
        // A copy taken before the first edit. It gives the index of the added object and is the
        // state that undoing must return to.
        const Report shipped = model.report();
        const int band = model.currentBand();
        QCOMPARE(shipped.bands.value(band).kind, BandKind::MasterData);
        const QString expression = u"[frxDBDataset1.\"g_sn\"]"_s;
        model.addItem(band, ReportItem::barcode(0.4, 30.3, 40, 15, expression));
        // New objects go to the end of the band, so the old item count is the new index.
        const ItemRef added{band, int(shipped.bands[band].items.size())};
        QCOMPARE(model.selection(), QList<ItemRef>{added});
        // The grid applies at each step. Adding at (0.4, 30.3) rounds to (0, 30); the move gives
        // (10.2, 28) and rounds to (10, 28). Rounding only once would turn 0.4 + 10.2 = 10.6 into
        // 11. The resize then adds 5 and 3 to 40 x 15, giving 45 x 18.
        model.moveSelection(10.2, -2);
        model.resizeSelection(5, 3);
        // Refers into the model's report, so it is read only before the next edit.
        const ReportItem &item = model.report().bands[band].items[added.item];
        QCOMPARE(item.kind, ItemKind::Barcode);
        QCOMPARE(item.rect, QRectF(10, 28, 45, 18));
        QCOMPARE(item.text, expression);
        QVERIFY(model.fieldExpressions().contains(u"[frxDBDataset1.\"g_sptm\"]"_s));

        saveDocumentTemplate(home.path(), base, model.report());
        const QByteArray json = fileBytes(templatePath(home.path(), base));
        // One barcode was in the layout already and one was added. The search text has a space
        // after the colon, so it relies on the indented form of JSON.
        QCOMPARE(json.count("\"type\": \"barcode\""), 2);
        QString problem;
        const Report loaded = loadDocumentTemplate(home.path(), base, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(loaded == model.report());

        // Takes back the resize, the move and the add, down to the layout as loaded.
        while (model.undoStack()->canUndo())
            model.undoStack()->undo();
        QVERIFY(model.report() == shipped);
    }

    // From the form list to a saved file with the window's own buttons and
    // fields; the page shows a symbol where the barcode prints.
    void labelTemplateIsDesignedInTheWindow()
    {
        TestHome home;
        TF_Bbsj forms(home.ctx());
        QPushButton *button = forms.findChild<QPushButton *>(u"btnTmbq"_s);
        QVERIFY(button);
        QCOMPARE(button->text(), u"条码标签"_s);
        // The caller owns the designer. Declared after `forms`, the pointer is destroyed before
        // that window.
        std::unique_ptr<ReportDesigner> d(forms.makeDesigner(BarcodeLabels::formName()));
        QVERIFY(d->loadProblem().isEmpty());
        QVERIFY(d->report() == BarcodeLabels::builtinReport());
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));

        d->findChild<QPushButton *>(u"btn_Barcode"_s)->click();
        // A new object becomes the whole selection, which is what lets the panel's text field edit
        // it straight away.
        QCOMPARE(d->selection().size(), 1);
        const ItemRef ref = d->selection().first();
        QCOMPARE(d->report().bands[ref.band].items[ref.item].kind, ItemKind::Barcode);
        QLineEdit *text = d->textEdit();
        QVERIFY(text->isEnabled() && !text->isReadOnly());
        text->setFocus();
        // Typing has to replace the expression a new barcode starts with; without selecting it
        // first the keys would be inserted into the old text. Return then commits the field to the
        // report.
        text->selectAll();
        QTest::keyClicks(text, u"[frxDBDataset1.\"g_sn\"]"_s);
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(d->report().bands[ref.band].items[ref.item].text, u"[frxDBDataset1.\"g_sn\"]"_s);

        // Drawn on the page: bars inside the element's box.
        const QRectF box = d->sceneBox(ref);
        // Ten pixels per millimetre, so a 40 mm wide element becomes an image 400 pixels wide.
        QImage image(int(box.width() * 10), int(box.height() * 10), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter painter(&image);
            d->scene()->render(&painter, QRectF(QPointF(), image.size()), box);
        }
        // Scans a single row a third of the way down, which crosses upright bars. In a 400 pixel
        // wide image more than 40 pixels must be dark, so an outline around an empty box is not
        // enough.
        int dark = 0;
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, image.height() / 3)) < 80;
        QVERIFY2(dark > image.width() / 10, qPrintable(QString::number(dark)));

        QVERIFY(d->save());
        // Saving marks the current undo position as clean; the edits stay on the stack.
        QVERIFY(d->undoStack()->isClean());
        QVERIFY(loadDocumentTemplate(home.path(), BarcodeLabels::formName()) == d->report());
    }

    void undoRestoresEveryEdit()
    {
        TestHome home;
        ReportDesigner d(home.ctx(), u"cgjh"_s);
        // A copy, since d.report() changes with each edit below.
        const Report original = d.report();
        const ItemRef a = findText(original, u"[comName]"_s);
        const ItemRef b = findText(original, u"[jhDate]"_s);
        QVERIFY(a.band >= 0 && b.band >= 0);
        // Runs through the different kinds of edit in one go. The paste selects the pasted copies,
        // so the delete that follows removes those and leaves the two original objects in place.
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
        // Makes sure the edits had an effect; otherwise undoing them would prove nothing.
        QVERIFY(!(edited == original));
        while (d.undoStack()->canUndo())
            d.undoStack()->undo();
        QVERIFY(d.report() == original);
        // The designer was never saved here, so the clean position is the start of the stack.
        QVERIFY(d.undoStack()->isClean());
        // Redo has to replay the steps in order and end at the same report, including the objects
        // added by paste and addText.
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
        // 0.3 + 2.2 = 2.5 rounds up to 3, and 0.4 + 1.4 = 1.8 rounds to 2. The resulting position
        // is rounded, not the distance moved: a rounded distance of 2 would give 2.3.
        QTest::newRow("move snaps") << true << QRectF(0.3, 0.4, 10, 5) << QPointF(2.2, 1.4) << false << QRectF(3, 2, 10, 5);
        QTest::newRow("move free") << false << QRectF(0.3, 0.4, 10, 5) << QPointF(2.2, 1.4) << false << QRectF(2.5, 1.8, 10, 5);
        // The top left corner stays put: 10 + 2.4 = 12.4 becomes 12 wide and 5 - 0.6 = 4.4 becomes
        // 4 high.
        QTest::newRow("resize snaps") << true << QRectF(1, 1, 10, 5) << QPointF(2.4, -0.6) << true << QRectF(1, 1, 12, 4);
        // 10 - 30 and 5 - 30 would both be negative; the size stops at 1 x 1 instead of turning
        // the box inside out.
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
        // Set explicitly for each row, so the test does not depend on the default.
        d.setSnap(snap);
        ReportItem item = ReportItem::textItem(0, 0, 1, 1, u"x"_s);
        item.rect = start;
        // Puts the object in by replacing the whole report, which leaves its off-grid start as
        // given. Adding it the normal way could round it before the move under test.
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
        // The tolerance is for sums such as 0.4 + 1.4, which need not be exact in binary.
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
        // Mapping between scene and widget positions depends on the size the view gets on screen,
        // so the window must be up before points are computed.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const ItemRef title = findText(d.report(), u"[comName]"_s);
        const QRectF box = d.report().bands[title.band].items[title.item].rect;
        DesignerView *view = d.view();
        // Grab the object's centre (away from the resize handle) and drag 10 mm right.
        const QPointF centre = d.sceneBox(title).center();
        const QPoint from = view->mapFromScene(centre);
        // Widget positions are whole pixels, so the drag covers only about 10 mm. The comparison
        // below is exact and relies on the grid to absorb the difference.
        const QPoint to = view->mapFromScene(centre + QPointF(10, 0));
        // A graphics view receives mouse events on its viewport, so that is where they are sent.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        const QRectF moved = d.report().bands[title.band].items[title.item].rect;
        QCOMPARE(moved.topLeft(), box.topLeft() + QPointF(10, 0));
        // A whole drag is a single undo step, however many mouse moves it took.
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
        // The dropped text must be one of the fields the designer offers, so the test uses a drag
        // a user could really make.
        QVERIFY(d.fieldExpressions().contains(field));
        // The events below only point to this object, so it has to outlive both of them.
        QMimeData mime;
        mime.setText(field);
        const QPoint at = d.view()->mapFromScene(target);
        // A drop is preceded by an accepted drag enter, so the same sequence is sent here, again
        // to the viewport.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(d.view()->viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(d.view()->viewport(), &drop);
        const QList<ReportItem> &items = d.report().bands[detail].items;
        QCOMPARE(items.size(), before + 1);
        QCOMPARE(items.last().text, field);
        // The position is relative to the band, not to the page, and is back on whole millimetres
        // after the rounding to pixels.
        QCOMPARE(items.last().rect.topLeft(), QPointF(40, 1));
    }

    void restoreDefaultPutsTheShippedLayoutBack()
    {
        TestHome home;
        ReportDesigner d(home.ctx(), u"bmlyd"_s);
        // The edit is saved so that both the open report and the file differ from the default; the
        // restore has to put back both.
        d.addText(0, QPointF(1, 1), u"[comTele]"_s);
        QVERIFY(d.save());
        QVERIFY(!(loadDocumentTemplate(home.path(), u"bmlyd"_s) == builtinDocumentReport(u"bmlyd"_s)));
        // The answer has to be queued before the call, because restoreDefault asks while it runs.
        m_prompter->answers << Prompter::No;
        d.restoreDefault();
        QVERIFY(!(d.report() == builtinDocumentReport(u"bmlyd"_s)));   // declined: nothing changed
        m_prompter->answers << Prompter::Yes;
        d.restoreDefault();
        QVERIFY(d.report() == builtinDocumentReport(u"bmlyd"_s));
        // The file is back to the default too, with no separate save.
        QVERIFY(loadDocumentTemplate(home.path(), u"bmlyd"_s) == builtinDocumentReport(u"bmlyd"_s));
    }

    void draggedIntoAnotherBandTheObjectChangesBand()
    {
        TestHome home;
        ReportDesigner d(home.ctx(), u"spxs"_s);
        d.resize(1200, 800);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const Report original = d.report();
        const int title = bandOf(original, BandKind::ReportTitle), detail = bandOf(original, BandKind::MasterData);
        const ItemRef date = findText(original, u"[jhDate]"_s);
        QCOMPARE(date.band, title);
        // From the object's centre to the middle of the detail band.
        const QPointF from = d.sceneBox(date).center();
        // Keeps the object's horizontal place within its band and adds 20 mm; vertically it aims 3
        // mm below the top of the detail band. Both corners are needed because the two bands lie
        // at different heights in the scene.
        const QPointF to = bandCorner(d, detail) + QPointF(d.sceneBox(date).center().x() - bandCorner(d, title).x() + 20, 3);
        DesignerView *view = d.view();
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(from));
        QTest::mouseMove(view->viewport(), view->mapFromScene(to));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(to));

        const Report moved = d.report();
        // The object is moved, not copied: one band loses it and the other gains it.
        QCOMPARE(moved.bands[title].items.size(), original.bands[title].items.size() - 1);
        QCOMPARE(moved.bands[detail].items.size(), original.bands[detail].items.size() + 1);
        const ItemRef now = findText(moved, u"[jhDate]"_s);
        QCOMPARE(now.band, detail);
        // The selection must follow the object, since its old band and index now name something
        // else or nothing.
        QCOMPARE(d.selection(), QList<ItemRef>{now});
        // 20 mm to the right; kept inside the 6 mm band it now belongs to.
        const QRectF box = moved.bands[detail].items[now.item].rect;
        // Positions are relative to the owning band, so -11 is the change from its top in the
        // title band to its top in the detail band, not the distance travelled down the page.
        QCOMPARE(box.topLeft(), original.bands[title].items[date.item].rect.topLeft() + QPointF(20, -11));
        QVERIFY(box.bottom() <= moved.bands[detail].height);
        d.undoStack()->undo();
        QVERIFY(d.report() == original);
        // Undo brings back the selection as well as the layout; a reference into the detail band
        // would no longer fit the restored report.
        QCOMPARE(d.selection(), QList<ItemRef>{date});
    }

    void frameSelectsExactlyTheObjectsInside()
    {
        TestHome home;
        ReportDesigner d(home.ctx(), u"spxs"_s);
        d.resize(1200, 800);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const int header = bandOf(d.report(), BandKind::PageHeader), detail = bandOf(d.report(), BandKind::MasterData);
        const QPointF corner = bandCorner(d, header);
        DesignerView *view = d.view();
        // Drags a frame from `a` to `b` in scene millimetres. The modifier is given on both press
        // and release, so it holds whichever of them the view looks at. Equal points make a plain
        // click.
        auto frame = [&](QPointF a, QPointF b, Qt::KeyboardModifiers keys) {
            QTest::mousePress(view->viewport(), Qt::LeftButton, keys, view->mapFromScene(a));
            QTest::mouseMove(view->viewport(), view->mapFromScene(b));
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, keys, view->mapFromScene(b));
        };
        // From the margin beside the band's caption strip to 68 mm across, below
        // the band: 序号, 商品名称 and 商品编号 (to 63 mm) lie inside, 单位 (63 to 73) does not.
        frame(corner + QPointF(-3, -2.5), corner + QPointF(68, 9.5), {});
        // The list is compared in order: by band, then by index within the band.
        QCOMPARE(d.selection(), (QList<ItemRef>{{header, 0}, {header, 1}, {header, 2}}));
        // Ctrl adds what the next frame holds: the detail band's first cell.
        const QPointF rows = bandCorner(d, detail);
        frame(rows + QPointF(-3, -2.5), rows + QPointF(9.4, 6.5), Qt::ControlModifier);
        QCOMPARE(d.selection(), (QList<ItemRef>{{header, 0}, {header, 1}, {header, 2}, {detail, 0}}));
        // A click on empty paper clears it.
        frame(corner + QPointF(-3, -2.5), corner + QPointF(-3, -2.5), {});
        QVERIFY(d.selection().isEmpty());
    }

    void clipboardCarriesObjectsBetweenDesigners()
    {
        TestHome home;
        ReportDesigner from(home.ctx(), u"spxs"_s), to(home.ctx(), u"kcpdd"_s);
        const int title = bandOf(from.report(), BandKind::ReportTitle), footer = bandOf(from.report(), BandKind::PageFooter);
        // Copies of the two objects, compared below with what arrives in the other designer.
        const ReportItem caption = from.report().bands[title].items[0];
        const ReportItem pageNumber = from.report().bands[footer].items[0];
        from.select({{title, 0}, {footer, 0}});
        from.copySelection();
        QClipboard *clipboard = QGuiApplication::clipboard();
        // The copy is offered in two forms: a private one that keeps the objects whole, and plain
        // text with one line per object for other programs.
        QVERIFY(clipboard->mimeData()->hasFormat(u"application/x-pelora-report-items"_s));
        QCOMPARE(clipboard->text(), caption.text + u'\n' + pageNumber.text);

        const Report before = to.report();
        to.paste();
        // Each object lands in the band of its kind, a little offset, otherwise the same.
        auto expect = [](ReportItem item) { item.rect.translate(2, 2); return item; };
        // Band positions can differ between two layouts, so the target bands are looked up by
        // kind.
        const int toTitle = bandOf(before, BandKind::ReportTitle), toFooter = bandOf(before, BandKind::PageFooter);
        // The offset is 2 mm both ways: an object at (10, 3) arrives at (12, 5). Comparing whole
        // items also covers font, frame and text.
        QVERIFY(to.report().bands[toTitle].items.last() == expect(caption));
        QVERIFY(to.report().bands[toFooter].items.last() == expect(pageNumber));
        QCOMPARE(to.selection().size(), 2);
        // Both objects came from one paste and leave with one undo, although they went into
        // different bands.
        to.undoStack()->undo();
        QVERIFY(to.report() == before);

        // From elsewhere: what fails a template's checks stays out; plain text becomes a text.
        QJsonObject outside{{u"type"_s, u"picture"_s}, {u"w"_s, 9}, {u"h"_s, 9}, {u"file"_s, u"../../etc/passwd"_s}};
        QJsonObject text{{u"type"_s, u"text"_s}, {u"w"_s, 20}, {u"h"_s, 6}, {u"text"_s, u"[comTele]"_s}};
        // Allocated on the heap because the clipboard takes ownership in setMimeData.
        auto *mime = new QMimeData;
        mime->setData(u"application/x-pelora-report-items"_s,
                      QJsonDocument(QJsonArray{QJsonObject{{u"band"_s, u"pageFooter"_s}, {u"item"_s, outside}},
                                               QJsonObject{{u"band"_s, u"pageFooter"_s}, {u"item"_s, text}}})
                          .toJson());
        clipboard->setMimeData(mime);
        to.paste();
        // Exactly one more: the refused picture is dropped by itself and does not take the valid
        // text beside it along.
        QCOMPARE(to.report().bands[toFooter].items.size(), before.bands[toFooter].items.size() + 1);
        QCOMPARE(to.report().bands[toFooter].items.last().text, u"[comTele]"_s);
        // Replaces the whole clipboard content, so the private format is gone and paste has only
        // the plain text to work with.
        clipboard->setText(u"来自别处的文字"_s);
        to.paste();
        QCOMPARE(findText(to.report(), u"来自别处的文字"_s), to.selection().value(0));
    }

    void spinBoxStepsOfOnePropertyAreOneUndoStep()
    {
        TestHome home;
        ReportDesigner d(home.ctx(), u"cgjh"_s);
        const Report original = d.report();
        const ItemRef a = findText(original, u"[jhDate]"_s), b = findText(original, u"单号"_s);
        const double size = original.bands[a.band].items[a.item].fontSize;
        d.select({a});
        // The checks count from here, so they do not depend on what is already on the stack.
        const int steps = d.undoStack()->count();
        for (int i = 0; i < 3; ++i)
            d.fontSizeEdit()->stepBy(1);
        QCOMPARE(d.report().bands[a.band].items[a.item].fontSize, size + 3);
        // Three changes of the same property on the same selection merge into one step, which a
        // single undo takes back.
        QCOMPARE(d.undoStack()->count(), steps + 1);
        // Sets the height of the band the selected object is in, as the check after the undo
        // confirms.
        auto *bandHeight = d.findChild<QDoubleSpinBox *>(u"ed_BandHeight"_s);
        for (int i = 0; i < 3; ++i)
            bandHeight->stepBy(1);
        QCOMPARE(d.undoStack()->count(), steps + 2);   // another property: a step of its own
        d.undoStack()->undo();
        QCOMPARE(d.report().bands[a.band].height, original.bands[a.band].height);
        d.undoStack()->undo();
        QVERIFY(d.report() == original);
        // Other objects: their own step.
        d.fontSizeEdit()->stepBy(1);
        d.select({b});
        d.fontSizeEdit()->stepBy(1);
        // The undone steps are discarded when a new one is pushed, so the count starts again from
        // `steps`: one for the first object and one for the second.
        QCOMPARE(d.undoStack()->count(), steps + 2);
        d.undoStack()->undo();
        // Only the second object's change is undone; had the two merged, the first would be back
        // at its old size too.
        QCOMPARE(d.report().bands[a.band].items[a.item].fontSize, size + 1);
    }

    void centreButtonsCentreInTheBandOrOnTheFirstObject()
    {
        TestHome home;
        ReportDesigner d(home.ctx(), u"spxs"_s);
        const ItemRef date = findText(d.report(), u"[jhDate]"_s), number = findText(d.report(), u"单号"_s);
        const ReportBand &band = d.report().bands[date.band];
        const QRectF box = band.items[date.item].rect;
        d.select({date});
        d.findChild<QPushButton *>(u"btn_AlignHCenter"_s)->click();
        d.findChild<QPushButton *>(u"btn_AlignVCenter"_s)->click();
        // A single object is centred in its band, over a width of 190 mm: a box 60 mm wide would
        // start at (190 - 60) / 2 = 65. The size stays as it was.
        QCOMPARE(d.report().bands[date.band].items[date.item].rect,
                 QRectF((190 - box.width()) / 2, (band.height - box.height()) / 2, box.width(), box.height()));
        // With several objects the first one selected is the reference. The date was just centred
        // at 190 / 2 = 95, so the number has to end up there too.
        d.select({date, number});
        d.findChild<QPushButton *>(u"btn_AlignHCenter"_s)->click();
        QCOMPARE(d.report().bands[number.band].items[number.item].rect.center().x(), 95.0);
    }

    void aMissingBandIsAddedInPrintOrderAndPrints()
    {
        TestHome home;
        ReportDesigner d(home.ctx(), u"spxs"_s);
        QCOMPARE(d.missingBands(), QList<BandKind>{BandKind::ColumnHeader});
        const Report original = d.report();
        const int detail = bandOf(original, BandKind::MasterData);
        // Selects an object below the place where the new band goes in, to see whether its
        // reference is adjusted.
        d.select({{detail, 1}});
        // The toolbar's menu offers the missing band, and only that.
        QMenu *menu = d.findChild<QPushButton *>(u"btn_AddBand"_s)->menu();
        // The menu is filled when it is about to show. Emitting the signal fills it without
        // opening a popup that would wait for input.
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), u"列标题"_s);
        menu->actions().first()->trigger();
        // The new band takes the index of the detail band and pushes that one down by one; from
        // here on `detail` names the column header.
        QCOMPARE(d.report().bands[detail].kind, BandKind::ColumnHeader);
        QCOMPARE(d.selection(), (QList<ItemRef>{{detail + 1, 1}}));   // still the same object
        QVERIFY(d.missingBands().isEmpty());
        // With nothing left to add, the menu still has an entry, but a disabled one.
        emit menu->aboutToShow();
        QVERIFY(!menu->actions().first()->isEnabled());
        d.addText(detail, QPointF(0, 0), u"—— 明细 ——"_s);
        QVERIFY(d.save());
        const QString pdf = home.path() + u"/columns.pdf"_s;
        renderToPdf(loadDocumentTemplate(home.path(), u"spxs"_s), salesRows(), salesVariables(), pdf);
        const QString text = pdfText(pdf);
        // Checks the printed order: the page header's caption, then the new band, then the first
        // row of data.
        QVERIFY2(text.indexOf(u"商品名称"_s) < text.indexOf(u"—— 明细 ——"_s)
                     && text.indexOf(u"—— 明细 ——"_s) < text.indexOf(u"螺丝刀"_s),
                 qPrintable(text));
        // Two steps, the added text and the added band; saving is not an undo step.
        d.undoStack()->undo();
        d.undoStack()->undo();
        QVERIFY(d.report() == original);
    }

    void picturesComeFromTheProgramFolderOrAreKept()
    {
        TestHome home;
        QTemporaryDir elsewhere;
        // The two pictures have different pixel sizes so that they can be told apart in the PDF at
        // the end.
        writePng(home.path() + u"/picture/stamp.png"_s, QSize(80, 40));
        writePng(elsewhere.filePath(u"logo.png"_s), QSize(20, 40));
        // Has a picture's extension but not its content, so the content must decide.
        QFile notAPicture(elsewhere.filePath(u"notes.png"_s));
        QVERIFY(notAPicture.open(QIODevice::WriteOnly));
        notAPicture.write("hello");
        // Closed now so that the bytes are on disk when the designer reads the file.
        notAPicture.close();

        ReportDesigner d(home.ctx(), u"cgjh"_s);
        const int band = d.currentBand();
        QVERIFY(d.addPicture(band, home.path() + u"/picture/stamp.png"_s));
        const ReportItem inside = d.report().bands[band].items.last();
        QCOMPARE(inside.kind, ItemKind::Picture);
        // A picture under the home folder is stored as a relative path with no image data, so the
        // template refers to the file instead of carrying it.
        QCOMPARE(inside.pictureFile, u"picture/stamp.png"_s);
        QVERIFY(inside.pictureData.isEmpty());
        // 80 x 40 pixels become 40 x 20 mm, keeping the 2:1 shape.
        QCOMPARE(inside.rect.size(), QSizeF(40, 20));   // in its own proportions
        QVERIFY(d.addPicture(band, elsewhere.filePath(u"logo.png"_s)));
        const ReportItem kept = d.report().bands[band].items.last();
        // A picture from elsewhere goes into the template itself: no file name, and the stored
        // bytes decode as a PNG of the original size.
        QVERIFY(kept.pictureFile.isEmpty());
        QCOMPARE(QImage::fromData(kept.pictureData, "PNG").size(), QSize(20, 40));
        const int count = int(d.report().bands[band].items.size());
        // A refused picture adds nothing to the band, and the message names the file.
        QVERIFY(!d.addPicture(band, notAPicture.fileName()));
        QCOMPARE(d.report().bands[band].items.size(), count);
        QVERIFY(m_prompter->shown.value(0).contains(u"notes.png"_s));
        // Both survive a save; the print shows them.
        QVERIFY(d.save());
        QString problem;
        const Report saved = loadDocumentTemplate(home.path(), u"cgjh"_s, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(saved == d.report());
        const QString pdf = home.path() + u"/pictures.pdf"_s;
        renderToPdf(saved, salesRows(), salesVariables(), pdf);
        QProcess images;
        // pdfimages -list prints a line per image with its type followed by width and height in
        // pixels, which the two patterns look for.
        images.start(u"pdfimages"_s, {u"-list"_s, pdf});
        QVERIFY(images.waitForFinished(30000));
        const QString list = QString::fromUtf8(images.readAllStandardOutput());
        QVERIFY2(list.contains(QRegularExpression(u"image\\s+80\\s+40"_s))
                     && list.contains(QRegularExpression(u"image\\s+20\\s+40"_s)),
                 qPrintable(list));
    }

    void dateFormatIsChosenFromThePanel()
    {
        TestHome home;
        ReportDesigner d(home.ctx(), u"spxs"_s);
        const ItemRef date = findText(d.report(), u"[jhDate]"_s);
        d.select({date});
        QComboBox *format = d.dateFormatEdit();
        const int chosen = format->findText(u"yyyy年MM月dd日"_s);
        // Index 0 is the entry for the value as it stands, so a real format must come after it.
        // This also catches -1, when the format is not in the list.
        QVERIFY(chosen > 0);
        format->setCurrentIndex(chosen);
        // Changing the index from code does not emit activated(), which is the signal for a user's
        // choice, so the test sends it itself.
        emit format->activated(chosen);
        QCOMPARE(d.report().bands[date.band].items[date.item].text, u"开单日期：[jhDate:\"yyyy年MM月dd日\"]"_s);
        QCOMPARE(format->currentText(), u"yyyy年MM月dd日"_s);   // the panel shows what the text holds
        QVERIFY(d.save());
        const QString pdf = home.path() + u"/date.pdf"_s;
        renderToPdf(loadDocumentTemplate(home.path(), u"spxs"_s), salesRows(), salesVariables(), pdf);
        QVERIFY2(has(pdfText(pdf), u"开单日期：2024年05月01日"_s), qPrintable(pdfText(pdf)));
        // A typed form, then back to the value as it stands.
        format->setCurrentText(u"M/d"_s);
        // Stands for leaving the field after typing, which setCurrentText alone does not signal.
        emit format->lineEdit()->editingFinished();
        QCOMPARE(d.report().bands[date.band].items[date.item].text, u"开单日期：[jhDate:\"M/d\"]"_s);
        // The first entry removes the format and its colon, and leaves the caption in front of the
        // brackets alone.
        format->setCurrentIndex(0);
        emit format->activated(0);
        QCOMPARE(d.report().bands[date.band].items[date.item].text, u"开单日期：[jhDate]"_s);

        // A money cell: leaving the box, or "as it stands" for dates, keeps its decimals.
        const ItemRef money = findText(d.report(), u"\"ls_zje\":2]"_s);
        const QString moneyText = d.report().bands[money.band].items[money.item].text;
        d.select({money});
        const int steps = d.undoStack()->count();
        emit format->lineEdit()->editingFinished();
        emit format->activated(0);
        QCOMPARE(d.report().bands[money.band].items[money.item].text, moneyText);
        // Leaving a field unchanged must not add an empty step to the undo stack either.
        QCOMPARE(d.undoStack()->count(), steps);
    }
};

// Creates the application object and runs the private slots, with each _data slot supplying the
// rows for the test it is named after. The moc file is included after the class because a Q_OBJECT
// class defined in a .cpp file needs its generated code in the same source.
QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
