// The goods area's pictures, and the demo business's master data that the
// other areas' pictures show: goods classes, goods with units, colours,
// shelves and opening stock, a kit, a disabled goods, suppliers and customers.

#include "Gallery.h"

#include "core/Context.h"
#include "core/Decimal.h"
#include "masterdata/Dictionary.h"
#include "masterdata/GoodsClassTree.h"
#include "masterdata/GoodsEditor.h"
#include "masterdata/GoodsKit.h"
#include "masterdata/PartnerBook.h"
#include "ui/goods/GoodsEditDialog.h"
#include "ui/goods/TF_Spxxgl.h"
#include "ui/goods/TF_Spxxgl_JmModi.h"
#include "ui/goods/TF_Spxxgl_Pic.h"
#include "ui/goods/TF_Spxxgl_Sele.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// One row of the goods table. The texts are pointers to string literals, so a row owns nothing.
// Prices and the opening quantity are text too, which lets Decimal read 0.08 exactly.
struct DemoGoods
{
    // A short key into the classes map of fillGoodsDemo, not the name of a class; the real ids are
    // known only once the classes are created.
    const char *klass;
    const char *code;
    const char *name;
    const char *spec;
    const char *unit;
    const char *colour;
    const char *shelf;
    const char *priceIn;
    const char *priceOut;
    const char *opening;
    // Whole units; scaled up when the goods is created.
    int minStock;
    const char *maker;
};

// The order carries the data: partners, then the dictionaries, then the classes, then goods that
// refer to them by text or id, then a kit made of two of those goods. Nothing is caught here, so
// an exception ends the fill at that point. Other gallery pictures ask for some of these goods by
// code, among them 10010001 and 10030001, so a changed code has to be followed up there.
void fillGoodsDemo(Context &ctx)
{
    // Suppliers first: a goods's opening row names the default supplier.
    const QList<PartnerInput> suppliers = {
        {u"华南五金贸易有限公司"_s, u"陈国强"_s, u"020-88886666"_s, u"广州市天河路1号"_s, QString(), QString(), QString(),
         Decimal::of("3200"), true, false},
        {u"宁波东方紧固件厂"_s, u"周敏"_s, u"0574-87651234"_s, u"宁波市江北区工业路18号"_s, QString(), QString(),
         QString(), Decimal::of("0"), false, false},
        {u"上海申达涂料有限公司"_s, u"吴磊"_s, u"021-66201188"_s, u"上海市宝山区长江路66号"_s, u"月结"_s, QString(),
         QString(), Decimal::of("850.5"), false, false},
    };
    for (const PartnerInput &p : suppliers)
        PartnerBook::create(ctx, PartnerKind::Supplier, p);
    // The last customer is given with a name alone and leaves the other texts empty.
    const QList<PartnerInput> customers = {
        {u"杭州建工装饰公司"_s, u"郑浩"_s, u"0571-85012345"_s, u"杭州市拱墅区湖墅南路9号"_s, QString(), QString(),
         QString(), Decimal::of("1280"), true, false},
        {u"滨江物业管理处"_s, u"孙丽"_s, u"0571-86690001"_s, u"杭州市滨江区江南大道3号"_s, QString(), QString(),
         QString(), Decimal::of("0"), false, false},
        {u"明珠五金门市"_s, u"何军"_s, u"13905710088"_s, u"杭州市上城区建国南路77号"_s, QString(), QString(),
         QString(), Decimal::of("460"), false, false},
        {u"散客"_s, QString(), QString(), QString(), QString(), QString(), QString(), Decimal::of("0"), false, false},
    };
    for (const PartnerInput &c : customers)
        PartnerBook::create(ctx, PartnerKind::Customer, c);

    // Units, colours and shelves are entered before the goods that name them by the same text. The
    // literals are narrow strings, hence fromUtf8.
    for (const char *unit : {"个", "把", "盒", "桶", "米", "付"})
        addDictionaryEntry(ctx, DictionaryKind::Unit, QString::fromUtf8(unit));
    for (const char *colour : {"黑色", "银色", "白色", "灰色"})
        addDictionaryEntry(ctx, DictionaryKind::Colour, QString::fromUtf8(colour));
    for (const char *shelf : {"A区01", "A区02", "B区01", "C区03"})
        addDictionaryEntry(ctx, DictionaryKind::Shelf, QString::fromUtf8(shelf));

    // Created first because its id is the parent of the two classes that follow; the remaining
    // classes hang directly below the root.
    const int tools = GoodsClassTree::create(ctx, GoodsClassTree::rootCid, u"五金工具"_s);
    const int hand = GoodsClassTree::create(ctx, tools, u"手动工具"_s);
    const int fasteners = GoodsClassTree::create(ctx, tools, u"紧固件"_s);
    const int electric = GoodsClassTree::create(ctx, GoodsClassTree::rootCid, u"电工电料"_s);
    const int paint = GoodsClassTree::create(ctx, GoodsClassTree::rootCid, u"油漆涂料"_s);
    const int safety = GoodsClassTree::create(ctx, GoodsClassTree::rootCid, u"劳保用品"_s);
    // Turns the keys of the table into class ids. The parent class of the tools has no key, since
    // no row is filed directly under it.
    const QHash<QString, int> classes = {{u"hand"_s, hand}, {u"fast"_s, fasteners}, {u"elec"_s, electric},
                                         {u"paint"_s, paint}, {u"safe"_s, safety}};

    // The first four digits of a code go with the class: 1001 for hand, 1002 for fast, up to 1005
    // for safe. The last row is the one goods whose opening stock, 0, lies below its minimum, 50.
    // An empty colour means that none is given.
    const QList<DemoGoods> goods = {
        {"hand", "10010001", "活动扳手", "10寸", "把", "银色", "A区01", "18.5", "28", "40", 10, "浙江永康"},
        {"hand", "10010002", "尖嘴钳", "6寸", "把", "黑色", "A区01", "9.8", "16", "65", 20, "浙江永康"},
        {"hand", "10010003", "十字螺丝刀", "PH2×100", "把", "黑色", "A区01", "4.2", "8", "120", 30, "江苏丹阳"},
        {"hand", "10010004", "羊角锤", "0.5kg", "把", "", "A区02", "15", "25", "25", 5, "山东临沂"},
        {"hand", "10010005", "钢卷尺", "5m", "把", "", "A区02", "6.5", "12", "80", 20, "浙江宁波"},
        {"fast", "10020001", "不锈钢螺丝", "M3×10", "盒", "银色", "B区01", "2.5", "4.5", "300", 50, "浙江宁波"},
        {"fast", "10020002", "六角螺栓", "M8×40", "个", "银色", "B区01", "0.85", "1.5", "1200", 200, "浙江宁波"},
        {"fast", "10020003", "平垫片", "M8", "个", "银色", "B区01", "0.08", "0.15", "2000", 500, "浙江宁波"},
        {"fast", "10020004", "膨胀螺栓", "M10×80", "个", "", "B区01", "1.2", "2", "600", 100, "河北永年"},
        {"elec", "10030001", "铜芯电线", "BV2.5", "米", "红色", "C区03", "2.1", "3.2", "1500", 300, "浙江杭州"},
        {"elec", "10030002", "五孔插座", "86型", "个", "白色", "C区03", "6.8", "12", "150", 30, "浙江乐清"},
        {"elec", "10030003", "空气开关", "C32 2P", "个", "白色", "C区03", "28", "45", "60", 10, "浙江乐清"},
        {"elec", "10030004", "电工胶布", "18mm×10m", "个", "黑色", "C区03", "1.5", "3", "400", 50, "广东东莞"},
        {"paint", "10040001", "防锈漆", "3kg", "桶", "灰色", "默认货架", "45", "68", "30", 5, "上海"},
        {"paint", "10040002", "白色乳胶漆", "18L", "桶", "白色", "默认货架", "260", "380", "12", 2, "上海"},
        {"paint", "10040003", "油漆刷", "2寸", "把", "", "默认货架", "3.5", "6", "90", 20, "江苏"},
        {"safe", "10050001", "劳保手套", "棉纱", "付", "白色", "A区02", "1.8", "3", "500", 100, "河北"},
        {"safe", "10050002", "安全帽", "ABS", "个", "", "A区02", "16", "28", "45", 10, "江苏"},
        {"safe", "10050003", "防尘口罩", "KN95", "个", "白色", "A区02", "2.2", "4", "0", 50, "湖北仙桃"},
    };
    for (const DemoGoods &g : goods) {
        GoodsInput in;
        // A key that is not in the map would give 0 here instead of an error, so a new key in the
        // table needs an entry in classes as well.
        in.classCid = classes.value(QString::fromUtf8(g.klass));
        in.code = QString::fromUtf8(g.code);
        in.name = QString::fromUtf8(g.name);
        in.spec = QString::fromUtf8(g.spec);
        in.unit = QString::fromUtf8(g.unit);
        in.color = QString::fromUtf8(g.colour);
        in.shelf = QString::fromUtf8(g.shelf);
        in.priceIn = Decimal::of(g.priceIn);
        in.priceOut = Decimal::of(g.priceOut);
        in.opening = Decimal::of(g.opening);
        // fromUnits counts in the smallest step of Decimal, Scale of them making one: a minimum of
        // 10 is passed as 10 * Scale. The cast makes the product 64 bits wide before it is taken.
        in.minStock = Decimal::fromUnits(qint64(g.minStock) * Decimal::Scale);
        in.maker = QString::fromUtf8(g.maker);
        GoodsEditor::create(ctx, in);
    }

    // A kit sold as one: a bolt with two washers.
    GoodsKit::add(ctx, GoodsKit::placeholderCode, u"10020002"_s, Decimal::of("1"));
    // Both parts are filed under placeholderCode because the kit itself is created only further
    // down; nothing in this function hands them to create directly.
    GoodsKit::add(ctx, GoodsKit::placeholderCode, u"10020003"_s, Decimal::of("2"));
    GoodsInput kit;
    kit.classCid = fasteners;
    kit.code = u"10020005"_s;
    kit.name = u"螺栓垫片套装"_s;
    kit.spec = u"M8"_s;
    kit.unit = u"套"_s;
    // Slightly above the parts bought singly, 0.85 + 2 * 0.08 = 1.01. The sale price of 2 likewise
    // compares with 1.5 + 2 * 0.15 = 1.8.
    kit.priceIn = Decimal::of("1.05");
    kit.priceOut = Decimal::of("2");
    // Marks the goods as a kit. No opening quantity is set for it, unlike the goods around it.
    kit.kit = true;
    GoodsEditor::create(ctx, kit);

    // The goods for the picture of disabled goods. It is created like the others, with an opening
    // stock of 2, and switched off afterwards, because setDisabled works on the code of an
    // existing goods.
    GoodsInput old;
    old.classCid = hand;
    old.code = u"10010006"_s;
    old.name = u"老式手摇钻"_s;
    old.unit = u"把"_s;
    old.priceIn = Decimal::of("35");
    old.priceOut = Decimal::of("50");
    old.opening = Decimal::of("2");
    GoodsEditor::create(ctx, old);
    GoodsEditor::setDisabled(ctx, old.code, true);
}

// The dialogs that take a code are given goods from fillGoodsDemo, so these pictures depend on
// that fill. Where an entry has a second function, it receives the widget the first one made, and
// its cast must name that type.
QList<Shot> goodsShots()
{
    return {
        {u"TF_Spxxgl"_s, [](Context &ctx) {
             auto *w = new TF_Spxxgl(ctx);
             w->resize(1150, 620);
             return w;
         }},
        {u"TF_Spxxgl_禁用商品"_s, [](Context &ctx) {
             // Same window and size as the picture before; the difference is the box ticked in the
             // step below, which brings in the disabled goods.
             auto *w = new TF_Spxxgl(ctx);
             w->resize(1150, 620);
             return w;
         },
         [](QWidget *w) { static_cast<TF_Spxxgl *>(w)->showDisabledBox()->setChecked(true); }},
        {u"TF_Spxxgl_Add"_s, [](Context &ctx) { return new TF_Spxxgl_Add(ctx); },
         [](QWidget *w) {
             auto *d = static_cast<TF_Spxxgl_Add *>(w);
             // The class is chosen first and the fields are typed afterwards, so the code shown is
             // the one set here even if confirming the class fills one in.
             d->showClassPanel();
             d->confirmClass();
             // Follows 10010006, the last code the fill uses in this class. The fields are found
             // by object name; findChild returns null for an unknown name, so renaming a field in
             // the dialog means changing it here too.
             d->findChild<QLineEdit *>(u"g_sn"_s)->setText(u"10010007"_s);
             d->findChild<QLineEdit *>(u"g_name"_s)->setText(u"内六角扳手"_s);
             d->findChild<QLineEdit *>(u"gg_name"_s)->setText(u"9件套"_s);
             auto *unit = d->findChild<QComboBox *>(u"ComDw"_s);
             // findText gives -1 when the list lacks the unit, and the box then has nothing
             // selected.
             unit->setCurrentIndex(unit->findText(u"套"_s));
         }},
        {u"TF_Spxxgl_Add_类别"_s, [](Context &ctx) { return new TF_Spxxgl_Add(ctx); },
         [](QWidget *w) { static_cast<TF_Spxxgl_Add *>(w)->showClassPanel(); }},
        {u"TF_Spxxgl_Add_选择配料"_s, [](Context &ctx) { return new TF_Spxxgl_Add(ctx); },
         [](QWidget *w) { static_cast<TF_Spxxgl_Add *>(w)->showPicker(u"螺"_s); }},
        {u"TF_Cgjh_Goods_Add"_s, [](Context &ctx) { return new TF_Cgjh_Goods_Add(ctx); }},
        {u"TF_Spxxgl_Modi"_s, [](Context &ctx) {
             auto *d = new TF_Spxxgl_Modi(ctx);
             // The kit made by the fill, so the dialog is pictured with a goods that has parts.
             d->setGoods(u"10020005"_s);
             return d;
         }},
        {u"TF_Spxxgl_JmModi"_s, [](Context &ctx) {
             auto *d = new TF_Spxxgl_JmModi(ctx);
             d->setGoods(u"10010001"_s);
             return d;
         }},
        {u"TF_Spxxgl_Pic"_s, [](Context &ctx) {
             auto *d = new TF_Spxxgl_Pic(ctx);
             d->setGoods(u"10010001"_s);
             return d;
         }},
        {u"TF_Spxxgl_Sele"_s, [](Context &ctx) {
             auto *d = new TF_Spxxgl_Sele(ctx);
             // Uses the placeholder code as the fill does for a kit not yet created, with the bolt
             // as the part being added.
             d->setAdding(GoodsKit::placeholderCode, u"10020002"_s);
             return d;
         }},
    };
}

// Ties the demo master data and the pictures together in one registration, made during static
// initialisation.
static GalleryRegistration reg({10, fillGoodsDemo, goodsShots});

} // namespace
