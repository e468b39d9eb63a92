#pragma once

// Shared by the print and export tests: a small business with CJK names,
// and the text of a PDF as a reader would copy it.

#include "TestHome.h"
#include "core/Database.h"
#include "core/SystemParameters.h"
#include "masterdata/Dictionary.h"
#include "masterdata/GoodsClassTree.h"
#include "masterdata/GoodsEditor.h"
#include "masterdata/PartnerBook.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>

namespace printfixture {

struct Business
{
    QString screw, bolt;          // goods codes
    QString supplier, customer;   // partner codes
    QString department;           // department code
};

inline QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// Company 华南五金贸易有限公司, two goods with stock, a supplier, a customer and a department.
inline Business setUpBusiness(Context &ctx)
{
    ctx.db.runSql(QStringLiteral("update jxc_company set c_name = ?, c_tele = ?, c_address = ?"),
                  {QStringLiteral("华南五金贸易有限公司"), QStringLiteral("020-88886666"),
                   QStringLiteral("广州市天河路1号")});
    loadSystemParameters(ctx);

    Business b;
    const int cid = GoodsClassTree::create(ctx, GoodsClassTree::rootCid, QStringLiteral("紧固件"));
    const QString colour = QStringLiteral("银灰");
    addDictionaryEntry(ctx, DictionaryKind::Colour, colour);
    auto goods = [&](const QString &name, const QString &spec, double in, double out) {
        GoodsInput g;
        g.classCid = cid;
        g.code = GoodsEditor::suggestCode(ctx, cid);
        g.name = name;
        g.spec = spec;
        g.unit = QStringLiteral("台");
        g.color = colour;
        g.priceIn = *Decimal::fromDouble(in);
        g.priceOut = *Decimal::fromDouble(out);
        g.opening = 100;
        g.maker = QStringLiteral("宁波");
        return GoodsEditor::create(ctx, g);
    };
    b.screw = goods(QStringLiteral("不锈钢螺丝"), QStringLiteral("M3×10"), 2, 3.5);
    b.bolt = goods(QStringLiteral("六角螺栓"), QStringLiteral("M8×40"), 10, 12.5);

    PartnerInput s;
    s.name = QStringLiteral("华强电子");
    s.contact = QStringLiteral("张三");
    s.tele = QStringLiteral("13800001111");
    s.address = QStringLiteral("深圳市华强北路8号");
    b.supplier = PartnerBook::create(ctx, PartnerKind::Supplier, s);
    PartnerInput c;
    c.name = QStringLiteral("东方建材");
    c.contact = QStringLiteral("李四");
    c.tele = QStringLiteral("13900002222");
    c.address = QStringLiteral("佛山市建设路9号");
    c.opening = Decimal::of("120.5");
    b.customer = PartnerBook::create(ctx, PartnerKind::Customer, c);
    b.department = addDictionaryEntry(ctx, DictionaryKind::Department, QStringLiteral("装配车间"));
    return b;
}

// The text of a PDF as a reader would copy it, pages separated by form feeds.
inline QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext turns gaps into any number of spaces: compare without them.
inline bool has(const QString &text, const QString &expected)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return QString(text).remove(space).contains(QString(expected).remove(space));
}

} // namespace printfixture
