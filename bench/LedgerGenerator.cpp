/*
 * Fills a database with several years of made-up stock and account ledger rows, and finds the
 * cache folder and options for the benchmarks. The generator keeps the running stock of the goods
 * and the balance of the partners in memory, so a ledger row can be written with the balances that
 * hold after it. That makes order matter: master data first, then opening rows, then the days in
 * ascending order, and at the end the final balances go back into the master tables. Random
 * figures come from one engine with a fixed seed, so adding, dropping or moving a draw changes
 * what follows it.
 */
#include "LedgerGenerator.h"

#include "core/AccountLedger.h"
#include "core/Database.h"
#include "core/Schema.h"
#include "core/StockLedger.h"
#include "core/ValueText.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

const QString kOperator = QStringLiteral("admin");
// Opening rows carry empty texts, never NULL.
const QString kEmpty = QStringLiteral("");
// Has to equal sn6(0), the code of the first entry in m_customers, which is the customer that
// run() tops up with extra account rows.
const QString kBigCustomer = QStringLiteral("100001");

// One goods with its base figures and its running stock. Documents draw their prices around cost
// and price, which stay fixed; state changes with the rows that stockRow writes.
struct Goods
{
    QString code, name, jm, unit, supplier;
    double cost, price;
    StockState state;
};

// A supplier or a customer; account holds the balance after the last row written for it.
struct Partner
{
    QString code, name;
    AccountState account;
};

struct Department
{
    QString code, name;
};

// One kind of document: its ledger flag, number prefix and how often it occurs.
struct DocKind
{
    const char *flag;
    const char *prefix;
    // The weights add up to 100, so they read as percentages: about half of the documents are xs.
    int weight;
};

// document() tells the kinds apart by flag and treats a flag it does not name as a stock count, so
// a new kind here needs a branch of its own there.
const DocKind kKinds[] = {
    {"cj", "CJ", 24}, {"ct", "CT", 3}, {"xs", "XS", 50}, {"xt", "XT", 4}, {"sc", "SC", 5},
    {"st", "ST", 1},  {"ly", "LY", 6}, {"lt", "LT", 2},  {"pd", "PD", 5},
};

// The generator's figures are plain numbers; the ledgers carry them exactly.
Decimal dec(double v)
{
    return Decimal::fromDouble(v).value();
}

// Partner codes count up from 100001, so n = 0 is the general supplier or customer and n = 12
// gives 100013.
QString sn6(int n)
{
    return QString::number(100001 + n);
}

// Meant for a single run(): the row counters, number sequences and balances build up and are not
// reset.
class Generator
{
public:
    // The fixed seed makes a run repeatable with the same sizes and the same standard library; the
    // distributions, unlike the engine, may give other values in another library.
    Generator(Database &db, const LedgerSize &size, void (*progress)(const QString &))
        : m_db(db), m_size(size), m_progress(progress), m_rng(20240501) {}

    GeneratedLedger run();

private:
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_rng); }
    // Both ends are included, so between(0, 4) has five outcomes; lo must not exceed hi.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    // Rounds to two decimals, halves away from zero, so an amount and its negative round alike.
    static double money(double v) { return std::round(v * 100) / 100; }

    void masterData();
    void openingRows();
    void day(const QDate &date, qint64 rowsDue);
    void document(const DocKind &kind, const QDate &day, int lines);
    void stockRow(const char *flag, const QString &doc, const QString &date, Goods &g, double price,
                  double qty, double lr, const QString &partnerCode, const QString &partnerName,
                  const QString &note);
    void accountRow(const QString &doc, const QString &date, const char *kind, const char *text,
                    const char *type, Partner &p, double qcje, double yfje, double sfje, int flag,
                    const QString &fkfs);
    QString number(const QString &prefix, const QDate &date);
    void commitChunk(bool force);

    Database &m_db;
    LedgerSize m_size;
    void (*m_progress)(const QString &);
    std::mt19937_64 m_rng;

    std::vector<Goods> m_goods;
    // The first entry of both is the general partner; code below relies on that position.
    std::vector<Partner> m_suppliers, m_customers;
    std::vector<Department> m_departments;
    // Gives an index into m_goods, while m_kindPick gives one into kKinds.
    std::discrete_distribution<int> m_popularity;
    std::discrete_distribution<int> m_kindPick;

    QSqlQuery m_stockInsert, m_accountInsert;
    // Open from the start of run() to its end; commitChunk replaces it along the way.
    std::unique_ptr<Transaction> m_tx;
    // Counts the opening rows too, as do the targets that day() compares it with.
    qint64 m_rowsWritten = 0;
    qint64 m_rowsSinceCommit = 0;
    // Account rows of the general customer so far, whatever produced them.
    int m_bigRows = 0;
    QDate m_numberDay;
    QHash<QString, int> m_daySequence;
    // The day being generated, stored as the checking date of stock rows.
    QString m_today;
};

// Numbers are prefix, date and a six-digit sequence: the first CJ of 5 January 2021 is
// CJ210105010001. Sequences run separately for each prefix.
QString Generator::number(const QString &prefix, const QDate &date)
{
    // Only the current day's sequences are kept. Going back to an earlier date would hand out the
    // same numbers again, so dates must not go backwards.
    if (date != m_numberDay) {
        m_numberDay = date;
        m_daySequence.clear();
    }
    // A prefix not yet used today is inserted with 0, which makes its first number 10001.
    const int seq = 10001 + m_daySequence[prefix]++;
    return prefix + date.toString(QStringLiteral("yyMMdd")) + QStringLiteral("%1").arg(seq, 6, 10, QLatin1Char('0'));
}

// Writes the classes, partners and goods and fills the lists that the documents draw from.
// Partners must exist before the goods, which take their supplier code from m_suppliers.
void Generator::masterData()
{
    QSqlQuery goodsInsert = m_db.prepare(QStringLiteral(
        "insert into jxc_goods (g_sn, g_name, g_jm, g_jj, g_sj, g_zdkc, g_tjsp, g_sccs, g_bz, g_kc, g_scjj, "
        "g_cbj, g_cgpl, g_xspl, g_jgpl, g_plpl, g_jy, g_sptm, g_pjjj, g_dzll, g_hyj, g_tj, g_tjqx, g_dxdz, "
        "g_tssp, gc_cid, gc_sn, dw_name, gg_name, color_name, hj_name, ghs_sn) "
        "values (?, ?, ?, ?, ?, 5, 0, ?, '', 0, ?, 0, 0, 0, 0, 0, 0, ?, 0, 1, ?, 0, 0, 0, 0, ?, ?, ?, ?, ?, "
        "'默认货架', ?)"));
    const QStringList units{QStringLiteral("台"), QStringLiteral("套"), QStringLiteral("个"), QStringLiteral("箱")};
    const QStringList colours{QStringLiteral("红色"), QStringLiteral("蓝色"), kEmpty};
    // About 500 goods to a class, so 2,000 goods make 4 classes. At least one is needed, since the
    // goods loop divides by this number.
    const int classes = std::max(1, m_size.goods / 500);
    QSqlQuery classInsert = m_db.prepare(
        QStringLiteral("insert into jxc_goodsclass (gc_sn, gc_name, gc_jm, gc_pid, gc_cid) values (?, ?, ?, 1, ?)"));
    // Class c gets the id c + 2 under parent 1; the goods below compute the same id and the same
    // 1001 + c code.
    for (int c = 0; c < classes; ++c)
        Database::exec(classInsert, {QString::number(1001 + c), QStringLiteral("类别%1").arg(c + 1),
                                     QStringLiteral("LB%1").arg(c + 1), c + 2});

    QSqlQuery supplierInsert = m_db.prepare(QStringLiteral(
        "insert into jxc_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_lxr, ghs_tele, ghs_address, ghs_note, ghs_lwje, "
        "ghs_default, ghs_pl, ghs_forbid, ghs_lwje2, gt_name, z_name) "
        "values (?, ?, ?, '联系人', '0755-8888', '深圳市', '', 0, 0, 0, 0, 0, 'A级供货商', '省会地区')"));
    QSqlQuery customerInsert = m_db.prepare(QStringLiteral(
        "insert into jxc_khxx (kh_sn, kh_name, kh_jm, kh_lxr, kh_tele, kh_address, kh_note, kh_lwje, "
        "kh_default, kh_pl, kh_forbid, kt_name, z_name) "
        "values (?, ?, ?, '联系人', '020-6666', '广州市', '', 0, 0, 0, 0, 'A级客户', '地市区域')"));

    // The seeded general supplier and customer count among the partners.
    m_suppliers.push_back({sn6(0), QStringLiteral("普通供货商"), {}});
    // Starts at 1 because the general supplier is already in the table and must not be inserted
    // twice; the customers below do the same.
    for (int i = 1; i < m_size.suppliers; ++i) {
        m_suppliers.push_back({sn6(i), QStringLiteral("供货商%1").arg(i), {}});
        Database::exec(supplierInsert, {m_suppliers.back().code, m_suppliers.back().name, QStringLiteral("GHS%1").arg(i)});
    }
    m_customers.push_back({sn6(0), QStringLiteral("普通客户"), {}});
    for (int i = 1; i < m_size.customers; ++i) {
        m_customers.push_back({sn6(i), QStringLiteral("客户%1").arg(i), {}});
        Database::exec(customerInsert, {m_customers.back().code, m_customers.back().name, QStringLiteral("KH%1").arg(i)});
    }
    {
        QSqlQuery q = m_db.openSelect(QStringLiteral("select de_sn, de_name from jxc_dept order by id"));
        while (q.next())
            m_departments.push_back({q.value(0).toString(), q.value(1).toString()});
        // Keeps the list from being empty, as document() draws a department for whatever kind it
        // writes. This entry lives in memory and is not inserted.
        if (m_departments.empty())
            m_departments.push_back({sn6(0), QStringLiteral("生产部")});
    }

    std::vector<double> weights;
    for (int i = 0; i < m_size.goods; ++i) {
        const int cls = i % classes;
        // The class code followed by a four-digit place in the class: with 4 classes, i = 5 falls
        // into class 1 as its second goods and becomes 10020002.
        const QString code = QString::number(1001 + cls) + QStringLiteral("%1").arg(i / classes + 1, 4, 10, QLatin1Char('0'));
        const double cost = money(uniform(1, 500));
        // The selling price is 15 to 50 percent above cost, so ordinary sales bring a profit
        // against the base cost. Suppliers are dealt out in turn.
        Goods g{code, QStringLiteral("商品%1").arg(i + 1), QStringLiteral("SP%1").arg(i + 1), units.at(i % units.size()),
                m_suppliers.at(i % m_suppliers.size()).code, cost, money(cost * uniform(1.15, 1.5)), {}};
        // The barcode is 69 and eleven digits of i, thirteen in total. Stock and average price are
        // inserted as 0 and filled in at the end of run().
        Database::exec(goodsInsert, {g.code, g.name, g.jm, g.cost, g.price, QStringLiteral("厂家%1").arg(cls + 1),
                                     g.cost, QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')), g.price,
                                     cls + 2, QString::number(1001 + cls), g.unit,
                                     QStringLiteral("型号%1").arg(i % 37), colours.at(i % colours.size()), g.supplier});
        m_goods.push_back(g);
        // A few goods sell much more than most.
        weights.push_back(1.0 / std::pow(i + 20.0, 0.7));
    }
    // The weights fall with i, from about 0.12 for the first goods to about 0.008 for i = 980.
    // Shuffling spreads the best sellers over the codes and classes instead of leaving them at the
    // front.
    std::shuffle(weights.begin(), weights.end(), m_rng);
    m_popularity = std::discrete_distribution<int>(weights.begin(), weights.end());
    std::vector<int> kindWeights;
    for (const DocKind &k : kKinds)
        kindWeights.push_back(k.weight);
    m_kindPick = std::discrete_distribution<int>(kindWeights.begin(), kindWeights.end());
}

// Updates the goods' running state first and then writes the row, so stock, average price and
// stock value in it are those after the movement. Rows of one goods must therefore be written in
// ledger order. A negative qty marks a return or a count that lowered the stock.
void Generator::stockRow(const char *flag, const QString &doc, const QString &date, Goods &g, double price,
                         double qty, double lr, const QString &partnerCode, const QString &partnerName,
                         const QString &note)
{
    const Decimal zje = dec(money(price * qty));
    if (qstrcmp(flag, "qc") == 0) {
        // The replay starts from the stored opening values.
        g.state.kc = dec(qty);
        g.state.pjjj = dec(price);
        g.state.kczje = dec(price) * dec(qty);
    } else {
        g.state.apply(stockEffect(QLatin1String(flag)), dec(qty), zje, dec(price));
    }
    // Opening rows belong to no working day, so checker and checking date stay empty.
    const bool opening = qstrcmp(flag, "qc") == 0;
    // The values must follow the placeholders of m_stockInsert in run(). The quantity goes in
    // twice, once signed and once as an absolute value.
    Database::exec(m_stockInsert,
                   {QLatin1String(flag), doc, date, g.code, g.name, g.jm, g.unit, price, qty, zje.toVariant(),
                    money(lr), g.state.kc.toVariant(), g.state.pjjj.toVariant(), g.state.kczje.toVariant(),
                    opening ? kEmpty : kOperator, opening ? kEmpty : m_today, kOperator, partnerCode,
                    partnerName, std::abs(qty), note});
    ++m_rowsWritten;
    ++m_rowsSinceCommit;
}

// Applies the opening, owed and paid amounts to the partner and stores the resulting balance with
// the row. Documents and opening amounts pass flag 1, receipts and payments -1.
void Generator::accountRow(const QString &doc, const QString &date, const char *kind, const char *text,
                           const char *type, Partner &p, double qcje, double yfje, double sfje, int flag,
                           const QString &fkfs)
{
    p.account.apply(dec(qcje), dec(yfje), dec(sfje));
    // Bound in the order of the insert's columns, where owed and paid come before the opening
    // amount, unlike in the parameter list.
    Database::exec(m_accountInsert, {doc, date, fkfs, yfje, sfje, qcje, p.account.balance.toVariant(), flag,
                                     QLatin1String(type), QLatin1String(kind), QString::fromUtf8(text), kOperator,
                                     p.code});
    // Compares addresses, so p has to be the element of m_customers itself; a copy would not be
    // counted.
    if (&p == &m_customers.front())
        ++m_bigRows;
}

// Gives the goods their starting stock and some partners a starting balance. It has to run before
// the first day, since later rows build on these states.
void Generator::openingRows()
{
    for (Goods &g : m_goods) {
        // One goods in five on average starts with nothing, the others with 5 to 200. A zero still
        // gets its row.
        const double qty = between(0, 4) == 0 ? 0 : between(5, 200);
        stockRow("qc", kEmpty, kEmpty, g, g.cost, qty, 0, g.supplier, kEmpty, QStringLiteral("期初数"));
    }
    const QDate first = QDate(2021, 1, 1);
    const QString date = first.toString(Qt::ISODate);
    for (Partner &p : m_suppliers) {
        // About one partner in three gets an opening amount.
        if (between(0, 2) == 0)
            accountRow(number(QStringLiteral("YF"), first), date, "YF", "期初金额", "ghs", p, money(uniform(100, 20000)),
                       0, 0, 1, kEmpty);
    }
    for (Partner &p : m_customers) {
        if (between(0, 2) == 0)
            accountRow(number(QStringLiteral("YS"), first), date, "YS", "期初金额", "kh", p, money(uniform(100, 5000)),
                       0, 0, 1, kEmpty);
    }
}

// Writes one stock row for each line under a shared number and, for purchases, sales and their
// returns, one account row with the total.
void Generator::document(const DocKind &kind, const QDate &day, int lines)
{
    const QString date = day.toString(Qt::ISODate);
    const QString flag = QLatin1String(kind.flag);
    const QString doc = number(QLatin1String(kind.prefix), day);
    const bool purchase = flag == QLatin1String("cj") || flag == QLatin1String("ct");
    const bool sale = flag == QLatin1String("xs") || flag == QLatin1String("xt");
    Partner *partner = nullptr;
    // Two percent of the sales documents go straight to the general customer, which can also come
    // up in the even draw over the whole list.
    if (purchase)
        partner = &m_suppliers.at(between(0, int(m_suppliers.size()) - 1));
    else if (sale)
        partner = between(0, 99) < 2 ? &m_customers.front() : &m_customers.at(between(0, int(m_customers.size()) - 1));
    const Department &dept = m_departments.at(between(0, int(m_departments.size()) - 1));

    // Signed total: purchases and sales add to it, returns subtract, so a return lowers what is
    // owed.
    double amount = 0;
    for (int l = 0; l < lines; ++l) {
        Goods &g = m_goods.at(m_popularity(m_rng));
        // Must be read before stockRow, which changes the average; the profit below is reckoned
        // against the cost before this movement.
        const double avg = g.state.pjjj.toDouble();
        if (flag == QLatin1String("cj")) {
            const double price = money(g.cost * uniform(0.9, 1.1)), qty = between(10, 100);
            stockRow(kind.flag, doc, date, g, price, qty, 0, partner->code, partner->name, kEmpty);
            amount += money(price * qty);
        } else if (flag == QLatin1String("ct")) {
            const double qty = between(1, 10);
            stockRow(kind.flag, doc, date, g, g.cost, -qty, 0, partner->code, partner->name, kEmpty);
            amount -= money(g.cost * qty);
        } else if (flag == QLatin1String("xs")) {
            const double price = money(g.price * uniform(0.95, 1.05)), qty = between(1, 20);
            // Profit is the rounded line amount less the average cost: 4 at 12.50 with an average
            // of 10 give 50 - 40 = 10.
            stockRow(kind.flag, doc, date, g, price, qty, money(price * qty) - qty * avg, partner->code,
                     partner->name, kEmpty);
            amount += money(price * qty);
        } else if (flag == QLatin1String("xt")) {
            const double qty = between(1, 3);
            // A return takes the profit back: 2 at 12.50 with an average of 10 give 20 - 25 = -5.
            stockRow(kind.flag, doc, date, g, g.price, -qty, qty * avg - money(g.price * qty), partner->code,
                     partner->name, kEmpty);
            amount -= money(g.price * qty);
        } else if (flag == QLatin1String("sc") || flag == QLatin1String("st")) {
            // These four kinds carry the department in the partner columns; the sign of the
            // quantity tells a movement from its return.
            const double qty = flag == QLatin1String("sc") ? between(5, 50) : -between(1, 5);
            stockRow(kind.flag, doc, date, g, money(g.cost * 0.8), qty, 0, dept.code, dept.name, kEmpty);
        } else if (flag == QLatin1String("ly") || flag == QLatin1String("lt")) {
            const double qty = flag == QLatin1String("ly") ? between(1, 10) : -between(1, 3);
            stockRow(kind.flag, doc, date, g, money(avg), qty, 0, dept.code, dept.name, kEmpty);
        } else {
            // Up or down with equal chance and not 0, so a counted line shows a difference of 1 to
            // 5 either way.
            const double diff = between(0, 1) ? between(1, 5) : -between(1, 5);
            stockRow(kind.flag, doc, date, g, avg, diff, 0, g.supplier, QStringLiteral("库存盘点"),
                     QStringLiteral("库存盘点"));
        }
    }
    // Movements within the house and stock counts have no partner and so no account row.
    if (!partner)
        return;
    // Paid in full, in part or not at all; mode 0 counts only what was paid.
    const int how = between(0, 9);
    // Of ten outcomes five pay in full, three half and two nothing: 200 with how = 6 gives 100
    // paid.
    const double paid = how < 5 ? amount : how < 8 ? money(amount * 0.5) : 0;
    const bool modeZero = how == 9 && amount > 0;
    // With how = 9 nothing was paid, so a positive amount is entered as 0 owed and 0 paid. Returns
    // have a negative amount and keep it in full.
    const double owed = modeZero ? paid : amount;
    if (purchase)
        accountRow(doc, date, kind.prefix, flag == QLatin1String("cj") ? "采购进货单" : "采购退货单", "ghs", *partner,
                   0, owed, paid, 1, kEmpty);
    else
        accountRow(doc, date, kind.prefix, flag == QLatin1String("xs") ? "商品销售单" : "顾客退货单", "kh", *partner,
                   0, owed, paid, 1, kEmpty);
}

// Commits once 50,000 stock rows have gathered, which bounds the size of a transaction. Account
// rows do not count towards that limit.
void Generator::commitChunk(bool force)
{
    if (!force && m_rowsSinceCommit < 50000)
        return;
    // The next Transaction is constructed before the old object is destroyed, so the old one has
    // to be committed first.
    m_tx->commit();
    m_tx = std::make_unique<Transaction>(m_db);
    m_rowsSinceCommit = 0;
    if (m_progress)
        m_progress(QStringLiteral("%1 stock rows").arg(m_rowsWritten));
}

// rowsDue is a running total since the start, not the day's own share. If it is already reached,
// the day gets no documents but may still get settlements.
void Generator::day(const QDate &date, qint64 rowsDue)
{
    const QString text = date.toString(Qt::ISODate);
    m_today = text;
    while (m_rowsWritten < rowsDue) {
        const DocKind &kind = kKinds[m_kindPick(m_rng)];
        // A line writes exactly one stock row, so capping the lines at what is left ends the loop
        // right on rowsDue.
        const int lines = int(std::min<qint64>(rowsDue - m_rowsWritten, between(1, 5)));
        document(kind, date, lines);
    }
    // Receipts and payments of the day, and the general customer's cash sales settled.
    const int settlements = std::max(1, int(m_size.stockRows / 60000));
    for (int i = 0; i < settlements; ++i) {
        Partner &s = m_suppliers.at(between(0, int(m_suppliers.size()) - 1));
        // Pays only where something is owed and no more than that, so a payment does not push the
        // balance below zero.
        if (s.account.balance > 0)
            accountRow(number(QStringLiteral("FK"), date), text, "FK", "付款", "ghs", s, 0, 0,
                       money(std::min(s.account.balance.toDouble(), uniform(100, 5000))), -1, kEmpty);
        // Starts at 1 to leave out the general customer, so the set needs at least two customers
        // for the range to be valid.
        Partner &c = m_customers.at(between(1, int(m_customers.size()) - 1));
        if (c.account.balance > 0)
            accountRow(number(QStringLiteral("SK"), date), text, "SK", "收款", "kh", c, 0, 0,
                       money(std::min(c.account.balance.toDouble(), uniform(50, 2000))), -1, kEmpty);
    }
    commitChunk(false);
}

// The steps build on one another: the opening rows need the master data and the prepared inserts,
// the days need the opening states.
GeneratedLedger Generator::run()
{
    m_tx = std::make_unique<Transaction>(m_db);
    masterData();
    m_stockInsert = m_db.prepare(QStringLiteral(
        "insert into jxc_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gl_dj, gl_sl, gl_zje, "
        "gl_lr, gl_kc, gl_pjjj, gl_kczje, gl_checker, gl_chkrq, u_name, a_name, ck_sn, ck_name, ghs_sn, ghs_name, "
        "gg_name, color_name, gl_sysl, gl_fdmc, gl_note, gl_dqkc) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, '', '', ?, ?, '', '', ?, '', ?, 0)"));
    m_accountInsert = m_db.prepare(QStringLiteral(
        "insert into jxc_ysyfk (gl_djh, k_rq, k_fkfs, k_yfje, k_sfje, k_qcje, k_yhje, k_ljje, k_flag, k_type, "
        "k_djlx, k_djtxt, k_note, u_sn, a_name, k_ghskh) values (?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, '', '', ?, ?)"));
    openingRows();

    const QDate first(2021, 1, 1);
    // Three years run from 2021-01-01 to 2023-12-31, which makes 1,095 days.
    const QDate last = first.addYears(m_size.years).addDays(-1);
    const qint64 days = first.daysTo(last) + 1;
    const qint64 openingCount = m_rowsWritten;
    for (qint64 d = 0; d < days; ++d) {
        const QDate date = first.addDays(d);
        // Spreads the rows left after the opening evenly. With 1,000 opening rows, 110,500 in all
        // and 1,095 days the targets are 1,100, 1,200 and so on. Computing the total afresh keeps
        // rounding from piling up, and the last day lands on stockRows exactly.
        day(date, openingCount + (m_size.stockRows - openingCount) * (d + 1) / days);
        // The general customer's walk-in business: receipts keep it on schedule.
        const int due = int(qint64(m_size.bigPartnerRows) * (d + 1) / days);
        // Sales and the opening amount already count in m_bigRows, so this adds just the
        // shortfall. accountRow raises the counter for this customer, which ends the loop.
        while (m_bigRows < due) {
            Partner &big = m_customers.front();
            accountRow(number(QStringLiteral("YS"), date), date.toString(Qt::ISODate), "YS", "增加应收款", "kh", big, 0,
                       money(uniform(20, 800)), 0, 1, QStringLiteral("应收款"));
        }
    }

    QSqlQuery goodsUpdate = m_db.prepare(QStringLiteral("update jxc_goods set g_kc = ?, g_pjjj = ? where g_sn = ?"));
    // The master tables must agree with the last ledger row of the goods or partner. Updates also
    // reach the general partners, which were not inserted here.
    for (const Goods &g : m_goods)
        Database::exec(goodsUpdate, {g.state.kc.toVariant(), g.state.pjjj.toVariant(), g.code});
    QSqlQuery supplierUpdate = m_db.prepare(QStringLiteral("update jxc_ghsxx set ghs_lwje = ? where ghs_sn = ?"));
    for (const Partner &p : m_suppliers)
        Database::exec(supplierUpdate, {p.account.balance.toVariant(), p.code});
    QSqlQuery customerUpdate = m_db.prepare(QStringLiteral("update jxc_khxx set kh_lwje = ? where kh_sn = ?"));
    for (const Partner &p : m_customers)
        Database::exec(customerUpdate, {p.account.balance.toVariant(), p.code});
    // Releases the prepared inserts before the last commit, so they are not still held when the
    // indexes are built.
    m_stockInsert = QSqlQuery();
    m_accountInsert = QSqlQuery();
    m_tx->commit();
    m_tx.reset();
    return {first.toString(Qt::ISODate), last.toString(Qt::ISODate), kBigCustomer};
}

} // namespace

// Expects the tables and the general partners to be there already; progress may be null. SQLite
// does not allow the synchronous setting to change inside a transaction, so none may be open on
// entry.
GeneratedLedger generateLedgers(Database &db, const LedgerSize &size, void (*progress)(const QString &))
{
    // The ledgers are written without their indexes, which are built once at
    // the end from sorted rows: keeping a random-order index up to date row
    // by row is what makes a ten-million-row set take hours. The file is a
    // scratch file until it is renamed into the cache, so losing it to a
    // crash costs only a new run.
    db.runSql(QStringLiteral("PRAGMA synchronous=OFF"));
    // A negative size is in KiB, so this is 64 MiB of page cache.
    db.runSql(QStringLiteral("PRAGMA cache_size=-65536"));
    QStringList ledgerIndexes;
    {
        // Indexes that SQLite makes itself for unique and primary keys have no sql text and cannot
        // be dropped, so they are left out.
        QSqlQuery q = db.openSelect(QStringLiteral(
            "select name from sqlite_master where type = 'index' and tbl_name in ('jxc_goodslist', 'jxc_ysyfk') "
            "and sql is not null"));
        while (q.next())
            ledgerIndexes << q.value(0).toString();
    }
    // The names are collected first and the query is closed by the end of its block, because a
    // read still open on sqlite_master would get in the way of the drops.
    for (const QString &name : ledgerIndexes)
        db.runSql(QStringLiteral("drop index %1").arg(name));
    const GeneratedLedger set = Generator(db, size, progress).run();
    if (progress)
        progress(QStringLiteral("indexes"));
    // Has to bring back the ledger indexes dropped above, and comes after run() so that they are
    // built over the complete tables.
    ensureIndexes(db);
    db.runSql(QStringLiteral("PRAGMA synchronous=FULL"));
    return set;
}

// Gives the description of a set that is already in the database, with dates taken from its rows.
GeneratedLedger describeLedgers(Database &db)
{
    // Opening stock rows have an empty date, which sorts before real dates: min has to skip them,
    // max does not. ISO dates as text sort in calendar order.
    return {db.queryValue(QStringLiteral("select min(gl_kdrq) from jxc_goodslist where gl_kdrq <> ''")),
            db.queryValue(QStringLiteral("select max(gl_kdrq) from jxc_goodslist")), kBigCustomer};
}

// Returns the argument after the first occurrence of name, whatever it looks like, or an empty
// text if name is absent or comes last.
QString benchOption(const QStringList &args, const QString &name)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : QString();
}

// A folder given with --cache is used as it is; otherwise pelora-bench is added to XDG_CACHE_HOME
// or, if that is unset or empty, to .cache in the home folder. The folder is not created here.
QString benchCacheFolder(const QStringList &args)
{
    const QString given = benchOption(args, QStringLiteral("--cache"));
    if (!given.isEmpty())
        return given;
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/pelora-bench");
}
