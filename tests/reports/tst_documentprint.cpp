/*
 * Prints stored documents of each kind to PDF and reads the text back, so that wording, figures,
 * line order and amounts in capitals are checked as they appear on paper. saveDocument takes the
 * same path for each kind: lines enter the goods picker's scratch area, are copied under a
 * reserved number, and the header is saved last, which makes the number a stored document. Other
 * tests skip the PDF and look at the variables and the data set behind it. Refused numbers,
 * damaged templates and the command line come at the end. Tests that need data build their own
 * TestHome and business, so none relies on rows left by another.
 */
#include "RefusalOf.h"
#include "PrintFixture.h"

#include "core/Errors.h"
#include "core/MoneyCapitals.h"
#include "core/ValueText.h"
#include "documents/DocumentEngine.h"
#include "reports/DocumentPrint.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace printfixture;

namespace {

// One document line as the tests write it, filled by position. {b.bolt, 2, 12.5, 1} is two bolts
// at 12.5 with rate 1, while a stock count gives only {b.screw, 98}.
struct Line
{
    QString goods;
    double quantity;
    // An absent price or rate reaches the picker as nullopt, which is not the same as entering 0.
    std::optional<double> price = std::nullopt;
    std::optional<double> rate = std::nullopt;
};

// Keeps an absent value absent, since the picker and SaveInput take optionals. An empty result of
// Decimal::fromDouble is passed on unchanged as well.
std::optional<Decimal> exact(std::optional<double> v)
{
    return v ? Decimal::fromDouble(*v) : std::nullopt;
}

// Enters the lines through the goods picker and saves the document as pending.
QString saveDocument(Context &ctx, const QString &kindCode, const QList<Line> &lines, const QString &partner,
                     std::optional<double> paid = std::nullopt, const QString &note = QString())
{
    // A return offers only goods the partner delivered or bought: enter that first.
    if (kindCode == QLatin1String("CT"))
        saveDocument(ctx, QStringLiteral("CJ"), lines, partner);
    else if (kindCode == QLatin1String("XT"))
        saveDocument(ctx, QStringLiteral("XS"), lines, partner);
    // kindCode must be one that findDocumentKind knows, because the result is dereferenced without
    // a check. The recursion above goes one level deep, as CJ and XS match neither branch.
    const DocumentKind &k = *findDocumentKind(kindCode);
    GoodsPicker e(ctx, k);
    // The number comes before the lines because copyScratchToDocument files them under it.
    // Reserving alone stores no document: unknownDocumentsAreRefused prints such a number and is
    // turned away.
    const QString number = EntryLines(ctx, k).reserveNumber(today());
    // The lines go in one at a time in list order, which the tests on print order count on. The
    // quantity must convert to Decimal; price and rate may stay absent.
    for (const Line &l : lines)
        e.addScratchLine({l.goods, *Decimal::fromDouble(l.quantity), exact(l.price), exact(l.rate)}, true, partner);
    e.copyScratchToDocument(number);
    SaveInput in;
    in.number = number;
    in.date = today();
    in.partnerCode = partner;
    in.paid = exact(paid);
    in.note = note;
    // This is the step that makes the number printable, so it has to follow the copied lines. The
    // document is still pending afterwards; posting it takes a separate checkDj.
    DocumentHeaders(ctx, k).save(in);
    return number;
}

// Where `first` appears before `second` in the text (both present).
bool inOrder(const QString &text, const QString &first, const QString &second)
{
    // Just the first occurrence of each string counts, so the strings should not also turn up
    // earlier in the page, for example in a title.
    const qsizetype a = text.indexOf(first);
    const qsizetype b = text.indexOf(second);
    // A missing `second` gives b = -1, which can never exceed an `a` that is 0 or more, so it
    // needs no test of its own.
    return a >= 0 && b > a;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is not a test itself: it
// supplies the rows for the slot of the same name, which then runs once for each row.
class TstDocumentPrint : public QObject
{
    Q_OBJECT

private slots:
    // Follows one receipt from entry to paper. 10 × 2.5 = 25.00 and 3 × 12.34 = 37.02 give a
    // quantity of 13 and 62.02 to pay, of which 50 is entered as paid.
    void purchaseReceiptPrintsHeaderLinesTotalsAndCapitals()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const Business b = setUpBusiness(ctx);
        const QString number = saveDocument(ctx, QStringLiteral("CJ"),
                                            {{b.screw, 10, 2.5}, {b.bolt, 3, 12.34}}, b.supplier, 50,
                                            QStringLiteral("首批到货"));
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("cj.pdf"));
        QString problem;
        printDocumentToPdf(ctx, number, pdf, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));

        const QString text = pdfText(pdf);
        // Strings such as "2.50 10 25.00" span neighbouring cells, so swapped columns fail here
        // even if each figure is right.
        for (const QString &expected :
             {QStringLiteral("采购入库单"), QStringLiteral("单号：") + number, QStringLiteral("开单日期：") + today(),
              QStringLiteral("华南五金贸易有限公司"), QStringLiteral("020-88886666"), QStringLiteral("广州市天河路1号"),
              QStringLiteral("华强电子"), QStringLiteral("张三"), QStringLiteral("13800001111"),
              QStringLiteral("深圳市华强北路8号"), QStringLiteral("银灰"), QStringLiteral("备注首批到货"),
              QStringLiteral("操作员：admin"),
              // every line: name, code, spec, unit price, quantity, amount
              QStringLiteral("不锈钢螺丝") + b.screw, QStringLiteral("M3×10"), QStringLiteral("2.50 10 25.00"),
              QStringLiteral("六角螺栓") + b.bolt, QStringLiteral("M8×40"), QStringLiteral("12.34 3 37.02"),
              // totals and the amounts in capitals
              QStringLiteral("合计 13 62.02"),
              QStringLiteral("应付金额：") + moneyToCapitals(QStringLiteral("62.02")),
              QStringLiteral("实付金额：伍拾元整")}) {
            QVERIFY2(has(text, expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
        }
        // The expected text above was built with moneyToCapitals itself, so a wrong conversion
        // would match on both sides. This literal pins the result: 62.02 has no jiao, hence the 零
        // before 贰分.
        QCOMPARE(moneyToCapitals(QStringLiteral("62.02")), QStringLiteral("陆拾贰元零贰分"));
        QVERIFY(inOrder(text, QStringLiteral("不锈钢螺丝"), QStringLiteral("六角螺栓")));
    }

    // Figure and words must come from the same rounding. 2.055 lies midway between 2.05 and 2.06
    // and has no exact binary double, so two separate roundings could end on different sides.
    void capitalsSayTheFenTheFigureShows()
    {
        // 1 × 1.005 + 3 × 0.35 = 2.055: the figure prints 2.06, so must the capitals.
        TestHome home;
        Context &ctx = home.ctx();
        const Business b = setUpBusiness(ctx);
        const QString number =
            saveDocument(ctx, QStringLiteral("CJ"), {{b.screw, 1, 1.005}, {b.bolt, 3, 0.35}}, b.supplier);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("cj.pdf"));
        printDocumentToPdf(ctx, number, pdf);
        const QString text = pdfText(pdf);
        // The 4 is the quantity 1 + 3. 2.06 has fen but no jiao, so the words bridge the gap with
        // 零.
        for (const QString &expected : {QStringLiteral("合计 4 2.06"), QStringLiteral("应付金额：贰元零陆分")})
            QVERIFY2(has(text, expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    }

    // A sale prints the price before and after the rate. The screws go from 3.50 to 3.5 × 0.8 =
    // 2.80, and four of them make 11.20; the bolts at rate 1 stay at 12.50 and make 25.00, so the
    // total is 36.20 for 6 pieces.
    void salePrintsCustomerDiscountedPricesAndCapitals()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const Business b = setUpBusiness(ctx);
        const QString number = saveDocument(ctx, QStringLiteral("XS"),
                                            {{b.bolt, 2, 12.5, 1}, {b.screw, 4, 3.5, 0.8}}, b.customer, 30,
                                            QStringLiteral("送货上门"));
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("xs.pdf"));
        printDocumentToPdf(ctx, number, pdf);

        const QString text = pdfText(pdf);
        // 36.20 ends in jiao and is written without 整, while the 30 paid is whole yuan and takes
        // it.
        for (const QString &expected :
             {QStringLiteral("商品销售单"), QStringLiteral("单号：") + number, QStringLiteral("华南五金贸易有限公司"),
              QStringLiteral("东方建材"), QStringLiteral("李四"), QStringLiteral("13900002222"),
              QStringLiteral("佛山市建设路9号"), QStringLiteral("送货上门"),
              // unit price, price after discount, rate, quantity, amount
              QStringLiteral("六角螺栓") + b.bolt, QStringLiteral("12.50 12.50 1 2 25.00"),
              QStringLiteral("不锈钢螺丝") + b.screw, QStringLiteral("3.50 2.80 0.8 4 11.20"),
              QStringLiteral("合计 6 36.20"), QStringLiteral("应付金额：叁拾陆元贰角"),
              QStringLiteral("实付金额：叁拾元整")}) {
            QVERIFY2(has(text, expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
        }
        // The bolt is entered first here and the screw first in the receipt test, so sorting by
        // goods code or name would break one of the two.
        QVERIFY(inOrder(text, QStringLiteral("六角螺栓"), QStringLiteral("不锈钢螺丝")));
    }

    // Each row gives a kind code, the form it prints on, the variable that holds the partner's
    // name, the name expected there, and whether the kind has amounts in capitals. The stock count
    // has no partner, so its name variable is empty.
    void storedVariables_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("nameVariable");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<bool>("amounts");
        // Qt Test stores a plain string literal as a QString read from UTF-8, so the Chinese names
        // need no QStringLiteral.
        QTest::newRow("purchase receipt") << "CJ" << "cgjh" << "ghsName" << "华强电子" << true;
        QTest::newRow("purchase return") << "CT" << "cgth" << "ghsName" << "华强电子" << true;
        QTest::newRow("sale") << "XS" << "spxs" << "khName" << "东方建材" << true;
        QTest::newRow("sales return") << "XT" << "xsth" << "khName" << "东方建材" << true;
        QTest::newRow("production receipt") << "SC" << "scrkd" << "deName" << "装配车间" << false;
        QTest::newRow("rework return") << "ST" << "sctkd" << "deName" << "装配车间" << false;
        QTest::newRow("requisition") << "LY" << "bmlyd" << "deName" << "装配车间" << false;
        QTest::newRow("department return") << "LT" << "bmthd" << "deName" << "装配车间" << false;
        QTest::newRow("stock count") << "PD" << "kcpdd" << "" << "" << false;
    }

    // The variables of a stored document for every kind: company, date, note,
    // partner block, and amounts in capitals that read as the clerk entered
    // them (returns are stored negative but print positive).
    void storedVariables()
    {
        QFETCH(QString, kind);
        QFETCH(QString, form);
        QFETCH(QString, nameVariable);
        QFETCH(QString, expectedName);
        QFETCH(bool, amounts);
        TestHome home;
        Context &ctx = home.ctx();
        const Business b = setUpBusiness(ctx);
        const DocumentKind &k = *findDocumentKind(kind);
        // Stays empty for a kind without a partner, such as PD.
        QString partner;
        if (k.partner == DocPartner::Supplier)
            partner = b.supplier;
        else if (k.partner == DocPartner::Customer)
            partner = b.customer;
        else if (k.partner == DocPartner::Department)
            partner = b.department;
        // Just the kinds with amounts get 15 as paid. For CT and XT saveDocument first stores a CJ
        // or XS with the same line but without paid amount or note, and returns the number of the
        // return.
        const QString number = saveDocument(ctx, kind, {{b.screw, 4, 5}}, partner,
                                            amounts ? std::optional<double>(15) : std::nullopt,
                                            QStringLiteral("备注甲"));
        // The form name is also the file name of the template: cgjh is read from
        // report/cgjh.report.json.
        QCOMPARE(documentFormName(k), form);

        const ReportVariables vars = documentPrintVariables(ctx, number);
        QCOMPARE(vars.value(QStringLiteral("comName")), QStringLiteral("华南五金贸易有限公司"));
        QCOMPARE(vars.value(QStringLiteral("comTele")), QStringLiteral("020-88886666"));
        QCOMPARE(vars.value(QStringLiteral("comAddress")), QStringLiteral("广州市天河路1号"));
        QCOMPARE(vars.value(QStringLiteral("jhDate")), today());
        QCOMPARE(vars.value(QStringLiteral("Note")), QStringLiteral("备注甲"));
        if (!nameVariable.isEmpty())
            QCOMPARE(vars.value(nameVariable), expectedName);
        if (nameVariable == QLatin1String("ghsName")) {
            QCOMPARE(vars.value(QStringLiteral("ghsLxr")), QStringLiteral("张三"));
            QCOMPARE(vars.value(QStringLiteral("ghsTele")), QStringLiteral("13800001111"));
            QCOMPARE(vars.value(QStringLiteral("ghsAddress")), QStringLiteral("深圳市华强北路8号"));
        } else if (nameVariable == QLatin1String("khName")) {
            QCOMPARE(vars.value(QStringLiteral("khLxr")), QStringLiteral("李四"));
            QCOMPARE(vars.value(QStringLiteral("khTele")), QStringLiteral("13900002222"));
            QCOMPARE(vars.value(QStringLiteral("khAddress")), QStringLiteral("佛山市建设路9号"));
        }
        if (amounts) {
            // Table and column names cannot be bound as SQL values, so they are put into the text
            // from the DocumentKind; the number is bound.
            const double payable = ctx.db.queryValue(QStringLiteral("select %1 from %2 where gl_djh = ?")
                                                         .arg(k.payableColumn, k.headerTable),
                                                     {number})
                                       .toDouble();
            // Zero would mean that the header never received its amount, and the comparison after
            // it would prove little.
            QVERIFY(payable != 0);
            // The sign is dropped before converting, so that a stored -20 has to read 贰拾元整,
            // without 负.
            QCOMPARE(vars.value(QStringLiteral("yf")), moneyToCapitals(decimalText(std::abs(payable))));
            // 15 is entered alike for all kinds with amounts, so on a return it must read the same
            // as on a receipt.
            QCOMPARE(vars.value(QStringLiteral("sf")), QStringLiteral("壹拾伍元整"));
        } else {
            // contains() tells an absent variable from one that is present but empty.
            QVERIFY(!vars.contains(QStringLiteral("yf")));
        }

        // The data set is the document's lines with the goods the forms print.
        const ReportData data = documentPrintData(ctx, number);
        QCOMPARE(data.rowCount(), 1);
        QCOMPARE(data.value(0, QStringLiteral("gl_djh")).toString(), number);
        QCOMPARE(data.value(0, QStringLiteral("g_name")).toString(), QStringLiteral("不锈钢螺丝"));
        QCOMPARE(data.value(0, QStringLiteral("gg_name")).toString(), QStringLiteral("M3×10"));
        QCOMPARE(data.value(0, QStringLiteral("color_name")).toString(), QStringLiteral("银灰"));
        QCOMPARE(data.value(0, QStringLiteral("dw_name")).toString(), QStringLiteral("台"));
        QCOMPARE(data.value(0, QStringLiteral("a_name")).toString(), QStringLiteral("admin"));
        // Just the presence of the g_sptm column is checked, not its value.
        QVERIFY(data.columnIndex(QStringLiteral("g_sptm")) >= 0);
        // The quantity column differs from kind to kind, so its name comes from k. It must read 4
        // on returns too.
        QCOMPARE(data.value(0, k.quantityColumn).toDouble(), 4.0);
    }

    // Which lines print and in which order: sales leave out lines without a
    // positive rate, receipts lines without goods; counts list the newest first.
    void dataSetRowsAndOrder()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const Business b = setUpBusiness(ctx);

        const QString sale = saveDocument(ctx, QStringLiteral("XS"), {{b.screw, 4, 3.5, 0.8}, {b.bolt, 1, 12.5, 1}},
                                          b.customer);
        // Written straight into the line table, past the picker. Its rate ls_dzl is 0, so the sale
        // must still show two rows.
        ctx.db.runSql(QStringLiteral("insert into jxc_lsxssp (gl_djh, g_sn, ls_dj, ls_sl, ls_zje, ls_dzl, a_name) "
                                     "values (?, '00000000', 0, 1, -5, 0, 'admin')"),
                      {sale});
        ReportData data = documentPrintData(ctx, sale);
        QCOMPARE(data.rowCount(), 2);
        QCOMPARE(data.value(0, QStringLiteral("g_sn")).toString(), b.screw);
        // sj is the price after the rate: 3.5 × 0.8 = 2.8. QCOMPARE compares doubles with a
        // tolerance, so the product need not match to the last bit.
        QCOMPARE(data.value(0, QStringLiteral("sj")).toDouble(), 2.8);
        QCOMPARE(data.value(1, QStringLiteral("sj")).toDouble(), 12.5);

        const QString receipt = saveDocument(ctx, QStringLiteral("CJ"), {{b.screw, 1, 2}, {b.bolt, 2, 10}}, b.supplier);
        // An empty g_sn is a line without goods. It has to drop out although it has a price, a
        // quantity and an amount.
        ctx.db.runSql(QStringLiteral("insert into jxc_jhsp (gl_djh, g_sn, jh_dj, jh_sl, jh_zje, a_name) "
                                     "values (?, '', 1, 1, 1, 'admin')"),
                      {receipt});
        data = documentPrintData(ctx, receipt);
        QCOMPARE(data.rowCount(), 2);
        QCOMPARE(data.value(0, QStringLiteral("g_sn")).toString(), b.screw);
        QCOMPARE(data.value(1, QStringLiteral("g_sn")).toString(), b.bolt);

        // A count takes quantities alone, with neither price nor partner.
        const QString count = saveDocument(ctx, QStringLiteral("PD"), {{b.screw, 98}, {b.bolt, 101}}, QString());
        data = documentPrintData(ctx, count);
        QCOMPARE(data.rowCount(), 2);
        // The bolt was entered second and comes first. pd_sl is the quantity counted, and kc_sl is
        // a figure of its own beside it, 100 against 101.
        QCOMPARE(data.value(0, QStringLiteral("g_sn")).toString(), b.bolt);
        QCOMPARE(data.value(0, QStringLiteral("pd_sl")).toDouble(), 101.0);
        QCOMPARE(data.value(0, QStringLiteral("kc_sl")).toDouble(), 100.0);
        QCOMPARE(data.value(1, QStringLiteral("g_sn")).toString(), b.screw);
    }

    void postedDocumentPrintsLikeAPendingOne()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const Business b = setUpBusiness(ctx);
        const QString number = saveDocument(ctx, QStringLiteral("CJ"), {{b.bolt, 2, 10}}, b.supplier);
        // Posting must not put the document out of reach of the print: the same number is looked
        // up again afterwards and still gives 2 × 10 = 20 and its one line.
        DocumentPosting(ctx, *findDocumentKind(QStringLiteral("CJ"))).checkDj(number);
        const ReportVariables vars = documentPrintVariables(ctx, number);
        QCOMPARE(vars.value(QStringLiteral("yf")), QStringLiteral("贰拾元整"));
        QCOMPARE(documentPrintData(ctx, number).rowCount(), 1);
    }

    void unknownDocumentsAreRefused()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const Business b = setUpBusiness(ctx);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("x.pdf"));
        // A CJ number that was not handed out, a prefix that no row of storedVariables_data uses,
        // and an empty number. The message quotes the number as given, so the empty one reads
        // 单据不存在！
        for (const QString &number : {QStringLiteral("CJ000101019999"), QStringLiteral("QQ000101010001"),
                                      QString()}) {
            QCOMPARE(refusalOf([&] { printDocumentToPdf(ctx, number, pdf); }),
                     QStringLiteral("单据") + number + QStringLiteral("不存在！"));
        }
        // Lines under a reserved number are an unsaved entry, not a stored document.
        GoodsPicker e(ctx, *findDocumentKind(QStringLiteral("CJ")));
        const QString entry = EntryLines(ctx, e.kind()).reserveNumber(today());
        e.addScratchLine({b.screw, 1, Decimal(2), std::nullopt}, true);
        // Stops just short of the last step in saveDocument: lines exist under the number, but no
        // header was saved.
        e.copyScratchToDocument(entry);
        QCOMPARE(refusalOf([&] { printDocumentToPdf(ctx, entry, pdf); }),
                 QStringLiteral("单据") + entry + QStringLiteral("不存在！"));
        // All attempts share one path, so a single check at the end shows that none of them left a
        // file.
        QVERIFY(!QFile::exists(pdf));
    }

    void templateProblemsFallBackToTheBuiltInForm_data()
    {
        QTest::addColumn<QByteArray>("content");   // empty: the file is removed
        QTest::newRow("missing") << QByteArray();
        // Cut off before the closing brace, so it does not even parse as JSON.
        QTest::newRow("unreadable") << QByteArray("{ \"format\": \"something else\" ");
    }

    void templateProblemsFallBackToTheBuiltInForm()
    {
        QFETCH(QByteArray, content);
        TestHome home;
        Context &ctx = home.ctx();
        const Business b = setUpBusiness(ctx);
        const QString number = saveDocument(ctx, QStringLiteral("CJ"), {{b.screw, 2, 2}}, b.supplier);
        const QString file = home.path() + QStringLiteral("/report/cgjh.report.json");
        // The template has to be there to begin with, or removing it would prove nothing.
        QVERIFY(QFile::exists(file));
        QFile::remove(file);
        if (!content.isEmpty()) {
            // f goes out of scope at the end of this block, which closes it and puts the content
            // on disk before the template is read.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QString problem;
        // Building the job without rendering it gives access to both signs of the fallback: the
        // problem text for the caller and the note kept in the report.
        const PrintJob job = documentPrintJob(ctx, number, &problem);
        QVERIFY(!problem.isEmpty());
        QVERIFY(!job.report.fallbackNote.isEmpty());

        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("cj.pdf"));
        // The print has to go through on the built-in form even when the caller does not ask for
        // the problem.
        printDocumentToPdf(ctx, number, pdf);
        const QString text = pdfText(pdf);
        QVERIFY2(has(text, QStringLiteral("采购入库单")) && has(text, QStringLiteral("华强电子"))
                     && has(text, QStringLiteral("不锈钢螺丝")),
                 qPrintable(text));
    }

    // Exit code 0 means printed, 1 a refused document with the message on the error output, and 2
    // a target that the command does not accept, here a .txt file. Neither failure may leave a
    // file.
    void commandLinePrintsAStoredDocument()
    {
        TestHome home;
        Context &ctx = home.ctx();
        const Business b = setUpBusiness(ctx);
        const QString number = saveDocument(ctx, QStringLiteral("XT"), {{b.bolt, 1, 12.5}}, b.customer);
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("xt.pdf"));

        CliResult r = home.cli({QStringLiteral("doc"), QStringLiteral("print"), number, pdf});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QString text = pdfText(pdf);
        // The return of one bolt at 12.5 must read 壹拾贰元伍角, and 负 may not appear anywhere on the
        // page.
        QVERIFY2(has(text, QStringLiteral("顾客退货单")) && has(text, number) && has(text, QStringLiteral("东方建材"))
                     && has(text, QStringLiteral("六角螺栓")) && has(text, QStringLiteral("壹拾贰元伍角"))
                     && !text.contains(QStringLiteral("负")),
                 qPrintable(text));

        r = home.cli({QStringLiteral("doc"), QStringLiteral("print"), QStringLiteral("XT000101019999"),
                      out.filePath(QStringLiteral("none.pdf"))});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains(QStringLiteral("不存在！")));
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("none.pdf"))));

        r = home.cli({QStringLiteral("doc"), QStringLiteral("print"), number, out.filePath(QStringLiteral("xt.txt"))});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("xt.txt"))));
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so its generated .moc has to be included
// after it; without that the program does not link.
QTEST_MAIN(TstDocumentPrint)
#include "tst_documentprint.moc"
