#include "StockLedger.h"

#include "Database.h"
#include "RowWalk.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <optional>
#include <vector>

void StockState::apply(char effect, Decimal sl, Decimal zje, Decimal dj)
{
    Decimal moved;
    if (effect == 'P' || effect == '+')
        moved = sl;
    else if (effect == '-')
        moved = -sl;
    const Decimal before = kc;
    const Decimal after = kc + moved;
    if (effect == 'P' && before < Decimal()) {
        // A receipt into oversold stock takes its own price: spreading it
        // over a negative value would give a negative average.
        kczje = after * dj;
        pjjj = dj;
    } else if (effect == 'P' && after > Decimal()) {
        // A receipt moves the average: the value grows by what was paid.
        kczje += zje;
    } else {
        // Every other row keeps the average: the value moves by the quantity
        // at the exact average, so selling the whole stock leaves no value.
        kczje += costOf(moved);
    }
    kc = after;
    if (!kc.isZero())
        pjjj = Decimal::quotient(kczje, kc);
    // A goods without any cost yet takes the row's own price.
    if (pjjj.isZero() && kczje.isZero()) {
        kczje = kc * dj;
        pjjj = kc.isZero() ? dj : Decimal::quotient(kczje, kc);
    }
}

Decimal StockState::costOf(Decimal quantity) const
{
    // The exact average is value ÷ stock; without stock the stored average
    // is all there is (and the value is then 0).
    return kc.isZero() ? quantity * pjjj : Decimal::mulDiv(quantity, kczje, kc);
}

char stockEffect(const QString &flag)
{
    if (flag == QLatin1String("cj"))
        return 'P';
    if (flag == QLatin1String("sc") || flag == QLatin1String("pd") || flag == QLatin1String("ct")
        || flag == QLatin1String("st"))
        return '+';
    if (flag == QLatin1String("xt") || flag == QLatin1String("lt") || flag == QLatin1String("xs")
        || flag == QLatin1String("ly"))
        return '-';
    return '0';
}

StockWalk walkStockRows(StockState start, const std::vector<StockLedgerRow> &rows)
{
    StockWalk walk;
    walk.final = start;
    StockState &state = walk.final;
    for (const StockLedgerRow &row : rows) {
        state.apply(row.effect, row.sl, row.zje, row.dj);
        // A row whose stored values are already right is not written again:
        // repeated replays and repairs then cost reads only.
        if (row.kc == state.kc && row.pjjj == state.pjjj && row.kczje == state.kczje)
            continue;
        walk.updates.push_back({row.id, state});
    }
    return walk;
}

namespace {

// The stored running values of the row the query returns, if any.
bool readState(RowWalk &q, StockState &state)
{
    bool found = false;
    while (q.next()) {
        state.kc = Decimal::fromVariant(q.value(0));
        state.pjjj = Decimal::fromVariant(q.value(1));
        state.kczje = Decimal::fromVariant(q.value(2));
        found = true;
    }
    return found;
}

} // namespace

std::optional<StockState> lastStockState(Database &db, const QString &goodsCode)
{
    StockState state;
    for (const QString &sql :
         {QStringLiteral("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn = ? and gl_kdrq > '' "
                         "order by gl_kdrq desc, id desc limit 1"),
          QStringLiteral("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn = ? "
                         "and (gl_kdrq = '' or gl_kdrq is null) order by id desc limit 1")}) {
        RowWalk q(db, sql, {goodsCode});
        if (readState(q, state))
            return state;
    }
    return std::nullopt;
}

int documentLedgerRowCount(Database &db)
{
    return db.queryValue(QStringLiteral("select count(*) from jxc_goodslist where gl_djh <> ''")).toInt();
}

QString mostMovedGoods(Database &db)
{
    return db.queryValue(QStringLiteral(
        "select g_sn from jxc_goodslist where gl_kdrq <> '' group by g_sn order by count(*) desc limit 1"));
}

StockState replayStockLedger(Database &db, const QString &docNumber, const QString &goodsCode,
                             bool exclude)
{
    return StockReplay(db).run(docNumber, goodsCode, exclude);
}

struct StockReplay::Statements
{
    std::optional<RowWalk> docRows, before, opening, rowsFrom, rowsAll;
    QSqlQuery update, goods;
};

StockReplay::StockReplay(Database &db) : m_db(db), m_sql(std::make_unique<Statements>()) {}

StockReplay::~StockReplay() = default;

namespace {

// Runs a statement of the replay, preparing it on first use.
QSqlQuery &run(Database &db, QSqlQuery &q, const QString &sql, const SqlParams &params)
{
    if (q.lastQuery().isEmpty())
        q = db.prepare(sql);
    Database::exec(q, params);
    return q;
}

RowWalk &run(Database &db, std::optional<RowWalk> &q, const QString &sql, const SqlParams &params)
{
    if (q)
        q->rerun(params);
    else
        q.emplace(db, sql, params);
    return *q;
}

} // namespace

StockState StockReplay::run(const QString &docNumber, const QString &goodsCode, bool exclude)
{
    Statements &sql = *m_sql;

    // The document's rows of this goods; the first one gives the date to start from.
    std::vector<qint64> docRows;
    QString fromDate;
    if (!docNumber.isEmpty()) {
        RowWalk &q = ::run(m_db, sql.docRows,
                             QStringLiteral("select id, gl_kdrq from jxc_goodslist where gl_djh = ? and g_sn = ? "
                                            "order by id"),
                             {docNumber, goodsCode});
        while (q.next()) {
            if (docRows.empty())
                fromDate = q.text(1);
            docRows.push_back(q.int64(0));
        }
    }

    // A null text would bind as NULL and match no row.
    if (fromDate.isNull())
        fromDate = QStringLiteral("");

    // The opening row keeps the values written with it and is where every
    // history starts: a replay without a date begins from it rather than from
    // zero, which would lose the opening stock.
    StockState state;
    {
        bool found = false;
        if (!fromDate.isEmpty()) {
            RowWalk &q = ::run(m_db, sql.before,
                                 QStringLiteral("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn = ? "
                                                "and gl_kdrq < ? order by gl_kdrq desc, id desc limit 1"),
                                 {goodsCode, fromDate});
            found = readState(q, state);
        }
        if (!found) {
            RowWalk &q = ::run(m_db, sql.opening,
                                 QStringLiteral("select gl_kc, gl_pjjj, gl_kczje from jxc_goodslist where g_sn = ? "
                                                "and (gl_kdrq = '' or gl_kdrq is null) order by id desc limit 1"),
                                 {goodsCode});
            readState(q, state);
        }
    }

    // Read the rows once, then write: the walk never holds a cursor open over
    // rows it is updating.
    std::vector<StockLedgerRow> rows;
    {
        RowWalk &q = fromDate.isEmpty()
            ? ::run(m_db, sql.rowsAll,
                    QStringLiteral("select id, gl_flag, gl_sl, gl_zje, gl_dj, gl_kc, gl_pjjj, gl_kczje "
                                   "from jxc_goodslist where g_sn = ? and gl_kdrq > ? order by gl_kdrq, id"),
                    {goodsCode, fromDate})
            : ::run(m_db, sql.rowsFrom,
                    QStringLiteral("select id, gl_flag, gl_sl, gl_zje, gl_dj, gl_kc, gl_pjjj, gl_kczje "
                                   "from jxc_goodslist where g_sn = ? and gl_kdrq >= ? order by gl_kdrq, id"),
                    {goodsCode, fromDate});
        while (q.next()) {
            const qint64 id = q.int64(0);
            // Unposting leaves out every row of the document for this goods: a
            // document may hold the goods on two lines, and both rows go away.
            if (exclude && std::binary_search(docRows.begin(), docRows.end(), id))
                continue;
            rows.push_back({id, stockEffect(q.text(1)), Decimal::fromVariant(q.value(2)),
                            Decimal::fromVariant(q.value(3)), Decimal::fromVariant(q.value(4)),
                            Decimal::fromStored(q.value(5)), Decimal::fromStored(q.value(6)),
                            Decimal::fromStored(q.value(7))});
        }
    }

    const QString update =
        QStringLiteral("update jxc_goodslist set gl_kc = ?, gl_pjjj = ?, gl_kczje = ? where id = ?");
    const StockWalk walk = walkStockRows(state, rows);
    for (const StockWalk::Update &u : walk.updates)
        ::run(m_db, sql.update, update,
              {u.state.kc.toVariant(), u.state.pjjj.toVariant(), u.state.kczje.toVariant(), u.id});
    state = walk.final;

    ::run(m_db, sql.goods, QStringLiteral("update jxc_goods set g_kc = ?, g_pjjj = ? where g_sn = ?"),
          {state.kc.toVariant(), state.pjjj.toVariant(), goodsCode});
    return state;
}
