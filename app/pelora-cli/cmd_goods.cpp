// class add, goods add, goods modify, goods find, goods list.

#include "Cli.h"

#include "core/Database.h"
#include "core/Errors.h"
#include "masterdata/Dictionary.h"
#include "masterdata/GoodsAccess.h"
#include "masterdata/GoodsBarcode.h"
#include "masterdata/GoodsClassTree.h"
#include "masterdata/GoodsEditor.h"
#include "masterdata/GoodsKit.h"
#include "masterdata/GoodsList.h"

#include <QSqlQuery>

namespace {

// Maintains goods and their classes from the command line and prints goods rows. Classes are named
// by code outside and by cid inside, and this lookup translates one to the other, refusing a code
// that is not found. Adding and modifying each run in a Transaction that is committed only after
// the last write has returned. Finding and listing share printGoodsRows, so both show the same
// columns.
GoodsClass classByCode(Context &ctx, const QString &code)
{
    const GoodsClass c = GoodsClassTree::byCode(ctx, code);
    if (c.cid == 0)
        throw Refusal(QStringLiteral("商品类别“%1”不存在！").arg(code));
    return c;
}

int classAdd(CliRun &run)
{
    const QString parent = run.option(QStringLiteral("--parent"));
    const QString name = run.positional(QStringLiteral("NAME"));
    run.finish();
    Context &ctx = *run.ctx;
    // Without --parent the new class goes directly under the root.
    const int parentCid = parent.isEmpty() ? GoodsClassTree::rootCid : classByCode(ctx, parent).cid;
    const int cid = GoodsClassTree::create(ctx, parentCid, name);
    // create() returns the cid, but the commands take class codes, so the class is read back to
    // print the code the user can pass to --class.
    run.printResult(GoodsClassTree::byCid(ctx, cid).code);
    return ExitCode::Done;
}

// Works in three steps: read all options, check the numbers and kit parts, then do the lookups and
// writes inside one transaction. A malformed number is thus reported before the transaction is
// opened.
int goodsAdd(CliRun &run)
{
    Context &ctx = *run.ctx;
    GoodsInput in;
    in.name = run.option(QStringLiteral("--name"));
    in.unit = run.option(QStringLiteral("--unit"));
    const QString classCode = run.option(QStringLiteral("--class"));
    in.code = run.option(QStringLiteral("--code"));
    in.spec = run.option(QStringLiteral("--spec"));
    in.color = run.option(QStringLiteral("--color"));
    const QString shelf = run.option(QStringLiteral("--shelf"));
    // The default is the text "0", so an omitted number takes the same path through numberArgument
    // as a typed one.
    const QString priceIn = run.option(QStringLiteral("--price-in"), QStringLiteral("0"));
    const QString priceOut = run.option(QStringLiteral("--price-out"), QStringLiteral("0"));
    const QString minimum = run.option(QStringLiteral("--min"), QStringLiteral("0"));
    const QString opening = run.option(QStringLiteral("--opening"), QStringLiteral("0"));
    in.maker = run.option(QStringLiteral("--maker"));
    in.note = run.option(QStringLiteral("--note"));
    in.barcode = run.option(QStringLiteral("--barcode"));
    const QStringList kit = run.options(QStringLiteral("--kit"));
    run.finish();

    QList<QPair<QString, CliNumber>> parts;
    for (const QString &item : kit) {
        // The last colon separates the quantity, so a goods code may itself contain colons:
        // "A:1:2.5" means 2.5 of goods "A:1". The test for colon <= 0 catches both a missing colon
        // (-1) and an empty goods code (0).
        const int colon = item.lastIndexOf(QLatin1Char(':'));
        if (colon <= 0)
            throw UsageError{QStringLiteral("--kit GOODS:QTY expected: %1").arg(item)};
        parts.append({item.left(colon), numberArgument(QStringLiteral("--kit"), item.mid(colon + 1))});
    }
    in.priceIn = numberArgument(QStringLiteral("--price-in"), priceIn);
    in.priceOut = numberArgument(QStringLiteral("--price-out"), priceOut);
    // The goods logic refuses a fraction or a value the whole-number field cannot show.
    in.minStock = numberArgument(QStringLiteral("--min"), minimum);
    in.opening = numberArgument(QStringLiteral("--opening"), opening);

    // The entry window refuses an empty class field before anything else;
    // filing the goods under some class of our choosing would hide the mistake.
    if (classCode.isEmpty())
        throw Refusal(QStringLiteral("类别名称必须填写！"));

    // The automatic code is chosen inside the write, so that two writers
    // cannot pick the same one.
    Transaction tx(ctx.db);
    // The class must be settled before suggestCode is called below, since the suggested code
    // depends on it.
    in.classCid = classByCode(ctx, classCode).cid;
    // As the entry window opens: the first shelf.
    in.shelf = shelf;
    // If there are no shelves at all, the field stays empty and create() receives it that way.
    if (shelf.isEmpty()) {
        const QList<DictionaryEntry> shelves = dictionaryEntries(ctx, DictionaryKind::Shelf);
        if (!shelves.isEmpty())
            in.shelf = shelves.first().name;
    }
    if (in.code.isEmpty())
        in.code = GoodsEditor::suggestCode(ctx, in.classCid);

    // The goods does not exist yet, so its parts are stored under placeholderCode first and in.kit
    // marks the goods as a kit. Old pending parts have to go before the new ones are added, or
    // they would be mixed with them, and create() has to come last.
    if (!parts.isEmpty()) {
        in.kit = true;
        GoodsKit::discardPending(ctx);   // what an abandoned entry window left behind
        for (const auto &[component, quantity] : parts)
            GoodsKit::add(ctx, GoodsKit::placeholderCode, component, quantity);
    }
    // The code is printed as create() returns it, not as it was typed or suggested.
    const QString code = GoodsEditor::create(ctx, in);
    tx.commit();
    run.printResult(code);
    return ExitCode::Done;
}

// As the modification window: the goods as loaded, with the fields given
// changed; the code itself never changes.
int goodsModify(CliRun &run)
{
    Context &ctx = *run.ctx;
    const QString code = run.positional(QStringLiteral("CODE"));
    // An option left out and one given as empty text are different here: without --note the note
    // stays, with --note "" it is cleared. That is why optionalOption is used and no defaults are
    // set.
    const auto text = [&run](const char *name) { return run.optionalOption(QString::fromLatin1(name)); };
    const auto name = text("--name"), unit = text("--unit"), classCode = text("--class"), spec = text("--spec"),
               color = text("--color"), shelf = text("--shelf"), priceIn = text("--price-in"),
               priceOut = text("--price-out"), minimum = text("--min"),
               maker = text("--maker"), note = text("--note"), barcode = text("--barcode");
    run.finish();
    requireGoodsManagement(ctx);
    Transaction tx(ctx.db);
    GoodsRecord r = GoodsEditor::load(ctx, code);
    // An id of 0 is how load() reports that there is no such goods.
    if (r.id == 0)
        throw Refusal(QStringLiteral("商品“%1”不存在！").arg(code));
    // Starting from a copy of the loaded input is what preserves the fields that were not given.
    GoodsInput in = r.input;
    if (classCode)
        in.classCid = classByCode(ctx, *classCode).cid;
    // Pairs each text option with the address of its field in the copy. Only fields that take the
    // text unchanged belong here; the class needs a lookup and the numbers need parsing, so they
    // are handled separately.
    for (const auto &[given, field] : {std::pair{name, &in.name}, {unit, &in.unit}, {spec, &in.spec},
                                       {color, &in.color}, {shelf, &in.shelf}, {maker, &in.maker},
                                       {note, &in.note}, {barcode, &in.barcode}}) {
        if (given)
            *field = *given;
    }
    if (priceIn)
        in.priceIn = numberArgument(QStringLiteral("--price-in"), *priceIn);
    if (priceOut)
        in.priceOut = numberArgument(QStringLiteral("--price-out"), *priceOut);
    if (minimum)
        in.minStock = numberArgument(QStringLiteral("--min"), *minimum);
    // The goods is identified by the code that was loaded, not by the text typed on the command
    // line.
    GoodsEditor::modify(ctx, r.input.code, in);
    tx.commit();
    return ExitCode::Done;
}

// The goods rows as the goods list shows them: all in the scope, or only the
// goods with code `onlyCode`.
void printGoodsRows(CliRun &run, GoodsList::Scope scope, const QString &onlyCode = QString())
{
    Context &ctx = *run.ctx;
    // The same column list yields the headings and the cells of each row, which keeps them
    // aligned.
    const QList<GoodsListColumn> columns = GoodsList::columns(ctx);
    QStringList headers;
    for (const GoodsListColumn &c : columns)
        headers << c.caption;
    QList<QStringList> rows;
    QSqlQuery q = GoodsList::open(ctx, scope);
    while (q.next()) {
        // The query always covers the whole scope and unwanted rows are skipped here, by exact
        // comparison with the code.
        if (!onlyCode.isEmpty() && GoodsList::fieldText(q, QStringLiteral("g_sn")) != onlyCode)
            continue;
        QStringList row;
        for (const GoodsListColumn &c : columns)
            row << GoodsList::fieldText(q, c.field);
        rows << row;
    }
    run.printTable(headers, rows);
}

// The goods row (as `goods list` prints it) of the goods with that code or,
// failing that, that barcode.
int goodsFind(CliRun &run)
{
    const QString text = run.positional(QStringLiteral("TEXT"));
    run.finish();
    Context &ctx = *run.ctx;
    requireGoodsManagement(ctx);
    // The result is always a goods code, even if a barcode was typed, so that printGoodsRows can
    // filter by it.
    const QString code = GoodsBarcode::findGoods(ctx, text, false);
    if (code.isEmpty())
        throw Refusal(QStringLiteral("商品“%1”不存在！").arg(text.trimmed()));
    // Scope::All, because findGoods may return goods that the Enabled scope would leave out, and
    // the table would then be empty.
    printGoodsRows(run, GoodsList::Scope::All, code);
    return ExitCode::Done;
}

int goodsList(CliRun &run)
{
    const bool all = run.flag(QStringLiteral("--all"));
    run.finish();
    Context &ctx = *run.ctx;
    requireGoodsManagement(ctx);
    // Without --all only the Enabled scope is listed.
    printGoodsRows(run, all ? GoodsList::Scope::All : GoodsList::Scope::Enabled);
    return ExitCode::Done;
}

CliRegistration classAddReg({QStringLiteral("class add"), QStringLiteral("NAME [--parent CLASSCODE]"), true, &classAdd});
CliRegistration goodsAddReg({QStringLiteral("goods add"),
                             QStringLiteral("--name N --unit U [--class CLASSCODE] [--code C] [--spec S] [--color C] "
                                            "[--shelf S] [--price-in X] [--price-out Y] [--min N] [--opening Q] "
                                            "[--maker T] [--note T] [--barcode CODE] [--kit GOODS:QTY]..."),
                             true, &goodsAdd});
CliRegistration goodsModifyReg({QStringLiteral("goods modify"),
                                QStringLiteral("CODE [--name N] [--unit U] [--class CLASSCODE] [--spec S] [--color C] "
                                               "[--shelf S] [--price-in X] [--price-out Y] [--min N] [--maker T] [--note T] "
                                               "[--barcode CODE]"),
                                true, &goodsModify});
CliRegistration goodsFindReg({QStringLiteral("goods find"), QStringLiteral("TEXT"), true, &goodsFind, false});
CliRegistration goodsListReg({QStringLiteral("goods list"), QStringLiteral("[--all]"), true, &goodsList, false});

} // namespace
