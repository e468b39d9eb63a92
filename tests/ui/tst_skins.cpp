#include "TestHome.h"

#include "core/Errors.h"
#include "maintenance/SkinStore.h"
#include "ui/common/Prompter.h"
#include "ui/shell/Skins.h"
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
#include <QVBoxLayout>
#include <QtTest>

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
