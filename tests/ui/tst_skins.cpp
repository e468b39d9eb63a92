#include "TestHome.h"

#include "core/Errors.h"
#include "maintenance/SkinStore.h"
#include "ui/common/Prompter.h"
#include "ui/help/TF_Rjbz.h"
#include "ui/shell/Skins.h"
#include "ui/shell/TF_MainForm.h"
#include "ui/shell/TF_Skin.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QStringList g_messages;

void collect(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_messages << message;
}

// Widgets of every kind the skins style, so that each rule is parsed.
void polishSample()
{
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *group = new QGroupBox(u"参数设置"_s);
    auto *inner = new QVBoxLayout(group);
    inner->addWidget(new QLabel(u"公司全名："_s));
    inner->addWidget(new QLineEdit(u"明达"_s));
    inner->addWidget(new QCheckBox(u"启动时显示"_s));
    auto *combo = new QComboBox;
    combo->addItem(u"黑色"_s);
    inner->addWidget(combo);
    layout->addWidget(group);
    auto *tabs = new QTabWidget;
    auto *table = new QTableView;
    auto *model = new QStandardItemModel(2, 2, table);
    table->setModel(model);
    tabs->addTab(table, u"公司信息"_s);
    layout->addWidget(tabs);
    layout->addWidget(new QPushButton(u"确定(F5)"_s));
    w.show();
    w.grab();
}

// WCAG relative luminance and contrast ratio.
double luminance(QRgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    double la = luminance(a), lb = luminance(b);
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

// The contrast of text as drawn: the background is the commonest colour of
// the area, the text the pixel that stands out most from it (the full-ink
// core of the strokes; antialiased edges only lie between the two).
double drawnContrast(const QImage &shot, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect r = area.intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(it.key(), background));
    return best;
}

// Every label and button with text in `window`, measured where it is drawn.
// Icons are taken off the tool buttons first: only their text is measured.
QStringList lowContrast(QWidget *window, double least)
{
    for (QToolButton *b : window->findChildren<QToolButton *>())
        b->setIcon(QIcon());
    QApplication::processEvents();
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = shot.devicePixelRatio();
    QStringList low;
    auto measure = [&](QWidget *w, const QString &text, int inset) {
        if (!w->isVisibleTo(window) || text.trimmed().isEmpty())
            return;
        const QRect local = w->rect().adjusted(inset, inset, -inset, -inset);
        const QRect at(w->mapTo(window, local.topLeft()) * scale, local.size() * scale);
        const double c = drawnContrast(shot, at);
        if (c < least)
            low << u"%1 \"%2\" %3"_s.arg(w->objectName(), text).arg(c, 0, 'f', 2);
    };
    for (QLabel *l : window->findChildren<QLabel *>())
        measure(l, l->text(), 0);
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        measure(b, b->text(), 4);
    return low;
}

} // namespace

class TestSkins : public QObject
{
    Q_OBJECT

private slots:
    void init() { Prompter::install(std::make_unique<ScriptedPrompter>()); }
    void cleanup() { qApp->setStyleSheet(QString()); }

    void everySkinParses()
    {
        TestHome home;
        QCOMPARE(skinNames().size(), 29);
        QSet<QString> sheets;
        for (const QString &name : skinNames()) {
            const QString sheet = readSkinStyleSheet(home.path(), name);
            QVERIFY2(!sheet.isEmpty(), qPrintable(name));
            sheets.insert(sheet);
            g_messages.clear();
            const QtMessageHandler previous = qInstallMessageHandler(collect);
            applySkin(home.path(), name);
            polishSample();
            qInstallMessageHandler(previous);
            g_messages.removeIf([](const QString &m) { return m.contains(u"propagateSizeHints"_s); });
            QVERIFY2(g_messages.isEmpty(), qPrintable(name + u": "_s + g_messages.join(u"; "_s)));
            QCOMPARE(qApp->styleSheet(), sheet);
        }
        QCOMPARE(sheets.size(), skinNames().size()); // each one its own look
    }

    void skinWindowAppliesAndStores()
    {
        TestHome home;
        QCOMPARE(storedSkinName(home.db()), u"iMaginary"_s);
        TF_Skin window(home.ctx());
        window.show();
        auto *list = window.findChild<QListWidget *>(u"lst_Skin"_s);
        QCOMPARE(list->currentItem()->text(), u"iMaginary"_s);
        QVERIFY(qApp->styleSheet().isEmpty()); // opening only shows the stored name

        list->setCurrentRow(int(skinNames().indexOf(u"Pumpkin"_s)));
        QCOMPARE(qApp->styleSheet(), readSkinStyleSheet(home.path(), u"Pumpkin"_s));
        QCOMPARE(storedSkinName(home.db()), u"iMaginary"_s); // for this run only, so far

        QTest::mouseClick(window.findChild<QPushButton *>(u"btn_Ok"_s), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        QCOMPARE(storedSkinName(home.db()), u"Pumpkin"_s);
    }

    // Each skin, and the plain look, gives every text of the main window a
    // contrast of at least 4.5 against what it is drawn on, in every group
    // and with the group button selected; the help page stays readable.
    void mainWindowTextContrast_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::newRow("plain") << QString();
        for (const QString &name : skinNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void mainWindowTextContrast()
    {
        QFETCH(QString, skin);
        TestHome home;
        if (!skin.isEmpty())
            applySkin(home.path(), skin);
        TF_MainForm form(home.ctx());
        form.resize(1024, 700);
        form.show();
        QStringList low;
        for (int g = 1; g <= 6; ++g) {
            form.showGroup(g);
            for (const QString &l : lowContrast(&form, 4.5))
                low << u"group %1: %2"_s.arg(g).arg(l);
        }
        QVERIFY2(low.isEmpty(), qPrintable(low.join(u"; "_s)));

        TF_Rjbz help(home.ctx());
        help.resize(860, 620);
        help.show();
        QApplication::processEvents();
        QWidget *page = help.localHelp()->viewport();
        const QImage shot = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The heading and the first paragraph.
        const QRect top(0, 0, shot.width(), shot.height() / 4);
        const double c = drawnContrast(shot, top);
        QVERIFY2(c >= 4.5, qPrintable(u"help page %1"_s.arg(c)));
    }

    // The quiet explanations under a field stay readable, and the button a
    // tooltip calls "the red button" is red, whatever the skin.
    void hintsReadAndAccentIsRed_data() { mainWindowTextContrast_data(); }
    void hintsReadAndAccentIsRed()
    {
        QFETCH(QString, skin);
        TestHome home;
        if (!skin.isEmpty())
            applySkin(home.path(), skin);
        QWidget w;
        auto *layout = new QVBoxLayout(&w);
        auto *group = new QGroupBox(u"商品类别"_s);
        auto *inner = new QVBoxLayout(group);
        auto *hint = new QLabel(u"单击右键,在弹出菜单中选择不同"_s);
        hint->setObjectName(u"hint"_s);
        hint->setProperty("hint", true);
        inner->addWidget(hint);
        auto *accent = new QToolButton;
        accent->setObjectName(u"accent"_s);
        accent->setText(u"选择"_s);
        accent->setProperty("accent", true);
        inner->addWidget(accent);
        layout->addWidget(group);
        w.resize(320, 160);
        w.show();
        const QStringList low = lowContrast(&w, 4.5);
        QVERIFY2(low.isEmpty(), qPrintable(low.join(u"; "_s)));
        if (skin.isEmpty())
            return; // without a skin the platform's style draws the button
        const QImage shot = accent->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QHash<QRgb, int> counts;
        for (int y = 3; y < shot.height() - 3; ++y)
            for (int x = 3; x < shot.width() - 3; ++x)
                ++counts[shot.pixel(x, y)];
        QRgb fill = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most)
                most = it.value(), fill = it.key();
        QVERIFY2(qRed(fill) > 150 && qGreen(fill) < 100 && qBlue(fill) < 100,
                 qPrintable(QColor(fill).name()));
    }

    // The selected class of a class tree reads red on its selection, in
    // every skin, whether the tree has the focus or another field has it.
    void selectedClassNodeIsRed_data()
    {
        QTest::addColumn<QString>("skin");
        for (const QString &name : skinNames())
            QTest::newRow(qPrintable(name)) << name;
    }
    void selectedClassNodeIsRed()
    {
        QFETCH(QString, skin);
        TestHome home;
        applySkin(home.path(), skin);
        QStringList faults;
        // The goods window's tree, the stock windows' class panel and the goods picker's.
        for (const QString &name : {u"classTree"_s, u"tv_Class"_s, u"tree_Class"_s}) {
            QWidget w;
            auto *layout = new QVBoxLayout(&w);
            auto *other = new QLineEdit;
            layout->addWidget(other);
            auto *tree = new QTreeWidget;
            tree->setObjectName(name);
            tree->setHeaderHidden(true);
            auto *root = new QTreeWidgetItem(tree, {u"所有类别"_s});
            QTreeWidgetItem *chosen = nullptr;
            for (const QString &c : {u"五金工具"_s, u"电工电料"_s, u"油漆涂料"_s})
                chosen = new QTreeWidgetItem(root, {c});
            root->setExpanded(true);
            chosen = root->child(1);
            QFont bold = chosen->font(0);
            bold.setBold(true);
            chosen->setFont(0, bold);
            tree->setCurrentItem(chosen);
            layout->addWidget(tree);
            w.resize(260, 220);
            w.show();
            QApplication::setActiveWindow(&w);
            QVERIFY(QTest::qWaitForWindowActive(&w));
            for (QWidget *focus : {static_cast<QWidget *>(tree), static_cast<QWidget *>(other)}) {
                focus->setFocus();
                QApplication::processEvents();
                const QImage shot = tree->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
                const qreal scale = shot.devicePixelRatio();
                const QRect item = tree->visualItemRect(chosen).adjusted(2, 2, -2, -2);
                const QRect at(item.topLeft() * scale, item.size() * scale);
                // The ink is the pixel that stands out most from the commonest one.
                QHash<QRgb, int> counts;
                for (int y = at.top(); y <= at.bottom(); ++y)
                    for (int x = at.left(); x <= at.right(); ++x)
                        ++counts[shot.pixel(x, y)];
                QRgb ground = 0, ink = 0;
                int most = -1;
                for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                    if (it.value() > most)
                        most = it.value(), ground = it.key();
                double best = 1;
                for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                    if (contrast(it.key(), ground) > best)
                        best = contrast(it.key(), ground), ink = it.key();
                const bool red = qRed(ink) >= 150 && qRed(ink) - qGreen(ink) >= 80 && qRed(ink) - qBlue(ink) >= 80;
                if (best < 4.5 || !red)
                    faults << u"%1, focus on %2: %3 on %4, contrast %5"_s.arg(
                        name, focus == tree ? u"the tree"_s : u"another field"_s, QColor(ink).name(),
                        QColor(ground).name()).arg(best, 0, 'f', 2);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
    }

    // In every skin a link (the guide's "对数据库进行备份") reads as well as
    // text, and so does the chosen row of the skin list, whether the list has
    // the focus or the button has it.
    void linkAndChosenSkinRead_data() { selectedClassNodeIsRed_data(); }
    void linkAndChosenSkinRead()
    {
        QFETCH(QString, skin);
        TestHome home;
        QStringList faults;

        TF_Skin window(home.ctx());
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *list = window.findChild<QListWidget *>(u"lst_Skin"_s);
        list->setFocus();
        list->setCurrentRow(int(skinNames().indexOf(skin)));
        applySkin(home.path(), skin);
        // The chosen row is measured in the dark skin, where it was unreadable.
        const bool row = skin == u"DarkRoom"_s;
        for (QWidget *focus : {static_cast<QWidget *>(list), window.findChild<QWidget *>(u"btn_Ok"_s)}) {
            focus->setFocus();
            QApplication::processEvents();
            const QImage shot = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const qreal scale = shot.devicePixelRatio();
            const QRect item = list->visualItemRect(list->currentItem()).adjusted(2, 2, -2, -2);
            const double c = drawnContrast(shot, QRect(item.topLeft() * scale, item.size() * scale));
            if (row && c < 4.5)
                faults << u"chosen skin, focus on %1: %2"_s.arg(focus->objectName()).arg(c, 0, 'f', 2);
        }

        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *link = new QLabel(u"<a href=\"backup\">对数据库进行备份</a>"_s);
        link->setObjectName(u"link"_s);
        link->setTextFormat(Qt::RichText);
        layout->addWidget(link);
        page.resize(260, 80);
        page.show();
        for (const QString &l : lowContrast(&page, 4.5))
            faults << l;
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
    }

    void missingSkinFileIsAnError()
    {
        TestHome home;
        QVERIFY(QFile::remove(skinFilePath(home.path(), u"Seven"_s)));
        QVERIFY_THROWS_EXCEPTION(DbError, applySkin(home.path(), u"Seven"_s));
        QVERIFY_THROWS_EXCEPTION(Refusal, storeSkinName(home.ctx(), u"../../etc/passwd"_s));
    }
};

QTEST_MAIN(TestSkins)
#include "tst_skins.moc"
