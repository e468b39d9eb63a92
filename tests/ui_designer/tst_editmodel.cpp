// The designer's edit model without a window: moving, resizing, aligning,
// deleting, copying and pasting objects, adding bands and formats, and undo
// giving back exactly the earlier layout.

#include "reports/ReportTemplate.h"
#include "ui/designer/ReportEditModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTest>
#include <QUndoStack>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A title band (height 20) and a detail band (height 8), the title listed
// after the detail as a hand-edited file may list them; margins 10 mm.
// Title: "A" at (10, 4) 30×6 and "B" at (60, 10) 20×6. Detail: "C" at (0, 1) 30×6.
Report sample()
{
    Report r;
    // The detail band is built and stored first although it prints last, so a test that mixed up
    // stored order and print order would fail.
    ReportBand detail;
    detail.kind = BandKind::MasterData;
    detail.height = 8;
    detail.items << ReportItem::textItem(0, 1, 30, 6, u"C"_s);
    ReportBand title;
    title.kind = BandKind::ReportTitle;
    title.height = 20;
    title.items << ReportItem::textItem(10, 4, 30, 6, u"A"_s) << ReportItem::textItem(60, 10, 20, 6, u"B"_s);
    // This order of appending fixes the indices kDetail = 0 and kTitle = 1 below; swapping the two
    // bands here means swapping the constants as well.
    r.bands << detail << title;
    return r;
}

constexpr int kDetail = 0;
constexpr int kTitle = 1;

// Gives the rectangle as stored, in millimetres from its own band's corner and not on the page.
// Nothing is range-checked, so the band and the object must exist.
QRectF rectOf(const ReportEditModel &m, ItemRef ref)
{
    return m.report().bands[ref.band].items[ref.item].rect;
}

} // namespace

// Each test builds its own model from sample(), so no undo stack or selection passes from one test
// or data row to the next. Comparing the report with a new sample() is how undo is shown to
// restore every compared part of the layout.
class TstEditModel : public QObject
{
    Q_OBJECT

private slots:
    // The title prints first: its area starts below the top margin and its
    // caption, the detail's below the title's area and its own caption.
    void bandsLieInPrintOrder()
    {
        ReportEditModel m(u"spxs"_s, sample());
        QCOMPARE(m.bandsInPrintOrder(), (QList<int>{kTitle, kDetail}));
        // x is the left margin of 10; y is the top margin of 10 plus a caption 5 high. The title's
        // area then ends at 15 + 20 = 35, and the next caption puts the detail at 40.
        QCOMPARE(m.bandOrigin(kTitle), QPointF(10, 15));
        QCOMPARE(m.bandOrigin(kDetail), QPointF(10, 40));
        // Page position is band origin plus stored position: B gives (10 + 60, 15 + 10) = (70,
        // 25).
        QCOMPARE(m.sceneBox({kTitle, 1}), QRectF(70, 25, 20, 6));
        QCOMPARE(m.itemAt(QPointF(71, 26)), (ItemRef{kTitle, 1}));
        // A point that hits no object gives a default ItemRef, which callers have to tell apart
        // from a real one.
        QCOMPARE(m.itemAt(QPointF(150, 100)), ItemRef());
        QPointF inBand;
        // The second argument receives the point relative to the band's origin: (30 − 10, 42 − 40)
        // = (20, 2).
        QCOMPARE(m.bandAt(QPointF(30, 42), &inBand), kDetail);
        QCOMPARE(inBand, QPointF(20, 2));
        QCOMPARE(m.bandAt(QPointF(30, 36)), kDetail);   // on the detail's caption
        // The detail ends at 40 + 8 = 48, so y = 60 is below the last band and the answer is -1,
        // no valid index.
        QCOMPARE(m.bandAt(QPointF(30, 60)), -1);
        QCOMPARE(m.itemsInside(QRectF(15, 15, 80, 20)), (QList<ItemRef>{{kTitle, 0}, {kTitle, 1}}));
        // Objects must lie wholly inside the frame. This one ends at x = 75 and cuts through B,
        // which reaches from 70 to 90, so only A is taken.
        QCOMPARE(m.itemsInside(QRectF(15, 15, 60, 20)), (QList<ItemRef>{{kTitle, 0}}));
        QCOMPARE(m.currentBand(), kDetail);
        m.select({{kTitle, 1}});
        // The current band follows the selection; with nothing selected it was the detail.
        QCOMPARE(m.currentBand(), kTitle);
    }

    void moveSnapsToTheGrid_data()
    {
        QTest::addColumn<bool>("snap");
        QTest::addColumn<QPointF>("by");
        QTest::addColumn<QPointF>("to");
        QTest::newRow("snapped") << true << QPointF(1.4, 0.6) << QPointF(11, 5);
        QTest::newRow("free") << false << QPointF(1.4, 0.6) << QPointF(11.4, 4.6);
        // From (10, 4) the move leads to (-2, 0.8), which snaps to (-2, 1). The negative x stays,
        // so an object may reach into the left margin.
        QTest::newRow("back and up") << true << QPointF(-12, -3.2) << QPointF(-2, 1);
    }

    void moveSnapsToTheGrid()
    {
        QFETCH(bool, snap);
        QFETCH(QPointF, by);
        QFETCH(QPointF, to);
        ReportEditModel m(u"spxs"_s, sample());
        m.setSnap(snap);
        m.select({{kTitle, 0}});
        m.moveSelection(by.x(), by.y());
        // The size is compared apart from the corner, because a move must not let snapping change
        // the width or height.
        QCOMPARE(rectOf(m, {kTitle, 0}).topLeft(), to);
        QCOMPARE(rectOf(m, {kTitle, 0}).size(), QSizeF(30, 6));
        QCOMPARE(m.undoStack()->count(), 1);
        m.undoStack()->undo();
        QVERIFY(m.report() == sample());
        // Undo brings back the selection together with the layout, so the user sees which object
        // was put back.
        QCOMPARE(m.selection(), (QList<ItemRef>{{kTitle, 0}}));
    }

    // Into another band: the same place on the page, inside the band's height.
    void moveIntoAnotherBand()
    {
        ReportEditModel m(u"spxs"_s, sample());
        // B is selected before A on purpose: the results below show that the moved objects keep
        // their order in the band and not the order of selection.
        m.select({{kTitle, 1}, {kTitle, 0}});
        m.moveSelection(0, 3, kDetail);
        QCOMPARE(m.report().bands[kTitle].items.size(), 0);
        QCOMPARE(m.report().bands[kDetail].items.size(), 3);
        // B (page y 25 + 3 = 28) lies above the detail: clamped to its top; so does A.
        QCOMPARE(m.selection(), (QList<ItemRef>{{kDetail, 1}, {kDetail, 2}}));
        // A comes first although it was selected second. Its page y of 15 + 4 + 3 = 22 is 18 above
        // the detail's origin, so y becomes 0; x stays 10 because both bands start at the same
        // left edge.
        QCOMPARE(rectOf(m, {kDetail, 1}), QRectF(10, 0, 30, 6));
        QCOMPARE(rectOf(m, {kDetail, 2}), QRectF(60, 0, 20, 6));
        m.undoStack()->undo();
        QVERIFY(m.report() == sample());
    }

    void resizeKeepsAGridCell()
    {
        ReportEditModel m(u"spxs"_s, sample());
        m.select({{kTitle, 0}});
        // The width 30 + 2.4 = 32.4 snaps to 32. The height would be 6 − 100, so it stops at one
        // grid step of 1 instead of turning negative.
        m.resizeSelection(2.4, -100);
        QCOMPARE(rectOf(m, {kTitle, 0}), QRectF(10, 4, 32, 1));
        m.setSnap(false);
        // Without snapping the width grows from the 32 left by the previous step to exactly 32.3.
        m.resizeSelection(0.3, 0);
        QCOMPARE(rectOf(m, {kTitle, 0}).width(), 32.3);
        // A line's end moves freely, even before its start.
        Report r = sample();
        // The line is appended after C and so becomes object 1 of the detail. It changes only the
        // local copy; the model sees it through replaceReport.
        r.bands[kDetail].items << ReportItem::line(0, 1, 40, 1);
        m.replaceReport(r, u"线"_s);
        m.select({{kDetail, 1}});
        m.resizeSelection(-50, 0);
        // 40 − 50 = -10: the minimum size that held for the text object does not apply to a line.
        QCOMPARE(rectOf(m, {kDetail, 1}).right(), -10.0);
    }

    void align_data()
    {
        QTest::addColumn<int>("edge");
        QTest::addColumn<QList<ItemRef>>("selection");
        QTest::addColumn<QRectF>("a");
        QTest::addColumn<QRectF>("b");
        const QList<ItemRef> ab{{kTitle, 0}, {kTitle, 1}};
        // The same two objects in reverse order. The first one selected is the reference that
        // stays put, so here A moves to B.
        const QList<ItemRef> ba{{kTitle, 1}, {kTitle, 0}};
        QTest::newRow("left to the first") << int(Qt::AlignLeft) << ab << QRectF(10, 4, 30, 6) << QRectF(10, 10, 20, 6);
        // B's right edge is 60 + 20 = 80, so A, 30 wide, starts at 50.
        QTest::newRow("right to the first") << int(Qt::AlignRight) << ba << QRectF(50, 4, 30, 6) << QRectF(60, 10, 20, 6);
        QTest::newRow("top") << int(Qt::AlignTop) << ab << QRectF(10, 4, 30, 6) << QRectF(60, 4, 20, 6);
        QTest::newRow("bottom") << int(Qt::AlignBottom) << ba << QRectF(10, 10, 30, 6) << QRectF(60, 10, 20, 6);
        // A's centre is at 10 + 15 = 25, so B, 20 wide, starts at 15 and keeps its y.
        QTest::newRow("horizontal centres") << int(Qt::AlignHCenter) << ab << QRectF(10, 4, 30, 6)
                                            << QRectF(15, 10, 20, 6);
        // Alone: centred across the printable width (190) and the band's height (20).
        QTest::newRow("alone, centred") << int(Qt::AlignHCenter | Qt::AlignVCenter) << QList<ItemRef>{{kTitle, 0}}
                                        << QRectF(80, 7, 30, 6) << QRectF(60, 10, 20, 6);
        // A single object has no other to align with. Centring falls back on the page and the
        // band, while an edge leaves it where it is.
        QTest::newRow("alone, left is no centring") << int(Qt::AlignLeft) << QList<ItemRef>{{kTitle, 0}}
                                                    << QRectF(10, 4, 30, 6) << QRectF(60, 10, 20, 6);
    }

    void align()
    {
        QFETCH(int, edge);
        QFETCH(QList<ItemRef>, selection);
        QFETCH(QRectF, a);
        QFETCH(QRectF, b);
        ReportEditModel m(u"spxs"_s, sample());
        m.select(selection);
        // The data column holds the edge as a plain int, since the rows combine flags; here it
        // becomes Qt::Alignment again.
        m.alignSelection(Qt::Alignment(edge));
        QCOMPARE(rectOf(m, {kTitle, 0}), a);
        QCOMPARE(rectOf(m, {kTitle, 1}), b);
    }

    // Deleting several objects of one band removes exactly those, and undo puts them back.
    void deleteAndUndo()
    {
        ReportEditModel m(u"spxs"_s, sample());
        m.select({{kTitle, 0}, {kDetail, 0}});
        m.deleteSelection();
        QCOMPARE(m.report().bands[kTitle].items.size(), 1);
        // B has moved up from index 1 to 0, so references taken before a deletion no longer point
        // at the same object afterwards.
        QCOMPARE(m.report().bands[kTitle].items[0].text, u"B"_s);
        QVERIFY(m.report().bands[kDetail].items.isEmpty());
        QVERIFY(m.selection().isEmpty());
        m.undoStack()->undo();
        QVERIFY(m.report() == sample());
        QCOMPARE(m.selection(), (QList<ItemRef>{{kTitle, 0}, {kDetail, 0}}));
        // Redo must work from the restored state and remove the same object again.
        m.undoStack()->redo();
        QCOMPARE(m.report().bands[kTitle].items.size(), 1);
    }

    // The steps of one spin box are one change; back where it began, none.
    void stepsOfOneFieldMerge()
    {
        ReportEditModel m(u"spxs"_s, sample());
        m.select({{kTitle, 0}});
        // The last argument of changeSelected is a merge key. Three changes with the key "size" on
        // the same selection become one step from the original size to 13.
        for (double size : {11.0, 12.0, 13.0})
            m.changeSelected([size](ReportItem &i) { i.fontSize = size; }, u"字号"_s, u"size"_s);
        QCOMPARE(m.undoStack()->count(), 1);
        QCOMPARE(m.report().bands[kTitle].items[0].fontSize, 13.0);
        // This change passes no key and therefore stands as a step of its own.
        m.changeSelected([](ReportItem &i) { i.bold = true; }, u"粗体"_s);
        QCOMPARE(m.undoStack()->count(), 2);
        m.undoStack()->undo();
        m.undoStack()->undo();
        // Two undos are enough for four changes, which proves that the merged step remembers the
        // size before its first change. The undone steps are dropped when the next change is
        // pushed.
        QVERIFY(m.report() == sample());
        // Another selection starts a new step.
        m.changeSelected([](ReportItem &i) { i.fontSize = 11; }, u"字号"_s, u"size"_s);
        m.select({{kTitle, 1}});
        m.changeSelected([](ReportItem &i) { i.fontSize = 11; }, u"字号"_s, u"size"_s);
        QCOMPARE(m.undoStack()->count(), 2);
        // Stepping back to the start leaves no step.
        m.changeSelected([](ReportItem &i) { i.fontSize = 10; }, u"字号"_s, u"size"_s);
        // The change to 10 merges into B's step from 10 to 11. That step now changes nothing and
        // leaves the stack, so only A's step is left.
        QCOMPARE(m.undoStack()->count(), 1);
        // No change, no step.
        m.replaceReport(m.report(), u"无"_s);
        QCOMPARE(m.undoStack()->count(), 1);
    }

    void copyPasteIntoTheBandOfOrigin()
    {
        ReportEditModel m(u"spxs"_s, sample());
        m.select({{kTitle, 1}, {kDetail, 0}});
        // The caller owns the returned data, hence the unique_ptr; QVERIFY guards against the null
        // that an empty selection gives.
        std::unique_ptr<QMimeData> mime(m.copySelection());
        QVERIFY(mime);
        QCOMPARE(mime->text(), u"B\nC"_s);
        QVERIFY(mime->hasFormat(ReportEditModel::itemsMimeType()));
        // With the selection cleared, the target bands can come only from the copied data.
        m.select({});
        m.paste(mime.get());
        QCOMPARE(m.selection(), (QList<ItemRef>{{kTitle, 2}, {kDetail, 1}}));
        // Pasted objects are shifted by 2 in both directions so that they don't cover their
        // originals: (60, 10) becomes (62, 12).
        QCOMPARE(rectOf(m, {kTitle, 2}), QRectF(62, 12, 20, 6));
        QCOMPARE(rectOf(m, {kDetail, 1}), QRectF(2, 3, 30, 6));
        // Objects pasted into two bands are still one undo step.
        QCOMPARE(m.undoStack()->count(), 1);

        // A form without the band of origin takes the objects into the current band.
        Report titleOnly = sample();
        // Removing the detail moves the title to index 0, so the title is addressed as band 0
        // below. The same clipboard data is pasted again, so paste must leave it intact.
        titleOnly.bands.removeAt(kDetail);
        ReportEditModel other(u"kcpdd"_s, titleOnly);
        other.paste(mime.get());
        QCOMPARE(other.report().bands[0].items.size(), 4);
        QCOMPARE(other.report().bands[0].items[3].text, u"C"_s);
        QVERIFY(!ReportEditModel(u"x"_s, sample()).copySelection());
    }

    void pasteOutsideInput_data()
    {
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("added");
        QTest::newRow("plain text becomes a text object") << QByteArray() << u"  外来文本 "_s << 1;
        QTest::newRow("empty text adds nothing") << QByteArray() << u"   "_s << 0;
        // The valid text beside the broken objects must not be used instead: once the designer's
        // own format is present, it alone decides.
        QTest::newRow("broken JSON adds nothing") << QByteArray("[{\"band\": ") << u"x"_s << 0;
        QJsonArray list;
        for (int i = 0; i < 600; ++i)
            list.append(QJsonObject{{u"band"_s, u""_s},
                                    {u"item"_s, reportItemToJson(ReportItem::textItem(0, 0, 5, 5, u"t"_s))}});
        // 600 objects are offered and 500 arrive, so a huge clipboard cannot flood the report.
        QTest::newRow("at most 500 objects") << QJsonDocument(list).toJson() << QString() << 500;
    }

    void pasteOutsideInput()
    {
        QFETCH(QByteArray, items);
        QFETCH(QString, text);
        QFETCH(int, added);
        ReportEditModel m(u"spxs"_s, sample());
        QMimeData mime;
        // Without objects the format is left out altogether, so that paste takes the plain text
        // path and doesn't meet an empty entry.
        if (!items.isEmpty())
            mime.setData(ReportEditModel::itemsMimeType(), items);
        // Tests for null, not for empty: the row of blanks must reach the clipboard as text, and
        // only the last row has none.
        if (!text.isNull())
            mime.setText(text);
        m.paste(&mime);
        // The 1 is sample()'s own C, which stays in the band beside whatever was added.
        QCOMPARE(m.report().bands[kDetail].items.size(), 1 + added);
        // A paste that adds nothing must leave no empty undo step.
        QCOMPARE(m.undoStack()->count(), added ? 1 : 0);
        if (added == 1 && items.isEmpty())
            QCOMPARE(m.report().bands[kDetail].items.last().text, text.trimmed());
    }

    // A new band goes into its place in print order; the selection follows its objects.
    void addBandInPrintOrder()
    {
        ReportEditModel m(u"spxs"_s, sample());
        QCOMPARE(m.missingBands(), (QList<BandKind>{BandKind::PageHeader, BandKind::ColumnHeader,
                                                     BandKind::ReportSummary, BandKind::PageFooter}));
        m.select({{kTitle, 1}});
        m.addBand(BandKind::PageHeader);
        QCOMPARE(m.report().bands.size(), 3);
        QCOMPARE(m.report().bands[0].kind, BandKind::PageHeader);
        QCOMPARE(m.report().bands[0].height, 8.0);
        // The header is stored at index 0 and pushes the title from 1 to 2. The selection has to
        // be renumbered or it would point into the detail.
        QCOMPARE(m.selection(), (QList<ItemRef>{{kTitle + 1, 1}}));
        m.addBand(BandKind::PageHeader);   // already there
        QCOMPARE(m.undoStack()->count(), 1);
        m.undoStack()->undo();
        QVERIFY(m.report() == sample());
    }

    void addObjectsSnapAndSelect()
    {
        ReportEditModel m(u"spxs"_s, sample());
        // The position (3.4, 1.6) snaps to (3, 2), and the new text gets the size 30 × 6.
        m.addText(kDetail, QPointF(3.4, 1.6), u"[g_name]"_s);
        QCOMPARE(m.selection(), (QList<ItemRef>{{kDetail, 1}}));
        QCOMPARE(rectOf(m, {kDetail, 1}), QRectF(3, 2, 30, 6));
        // A band index out of range is ignored, without a crash and without an undo step.
        m.addItem(7, ReportItem::rectangle(0, 0, 5, 5));   // no such band
        QCOMPARE(m.undoStack()->count(), 1);
        // No band is named: the height goes to the current band, here the detail, because the text
        // just added to it is selected.
        m.setBandHeight(12);
        QCOMPARE(m.report().bands[kDetail].height, 12.0);
    }

    void formatsOfExpressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("date");
        QTest::addColumn<QString>("result");
        // An expression without a format receives one, and an existing format is replaced rather
        // than followed by a second.
        QTest::newRow("decimals on each expression") << u"[a] x [b:1]"_s << u":2"_s << false << u"[a:2] x [b:2]"_s;
        QTest::newRow("a date replaces decimals") << u"[d:2]"_s << u":\"yyyy-MM-dd\""_s << true
                                                  << u"[d:\"yyyy-MM-dd\"]"_s;
        QTest::newRow("clearing dates keeps decimals") << u"[a:2] [d:\"MM-dd\"]"_s << QString() << true
                                                       << u"[a:2] [d]"_s;
        QTest::newRow("clearing decimals keeps dates") << u"[a:2] [d:\"MM-dd\"]"_s << QString() << false
                                                       << u"[a] [d:\"MM-dd\"]"_s;
        QTest::newRow("plain text untouched") << u"合计"_s << u":2"_s << false << u"合计"_s;
    }

    void formatsOfExpressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, suffix);
        QFETCH(bool, date);
        QFETCH(QString, result);
        Report r = sample();
        r.bands[kDetail].items[0].text = text;
        ReportEditModel m(u"spxs"_s, r);
        m.select({{kDetail, 0}});
        // The flag tells which kind of format an empty suffix clears: quoted date patterns when
        // true, decimals when false. Expressions with the other kind keep theirs.
        m.applyFormat(suffix, date, u"格式"_s);
        QCOMPARE(m.report().bands[kDetail].items[0].text, result);
    }
};

// The edit model needs no widgets, so a core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TstEditModel)
#include "tst_editmodel.moc"
