/*
 * Leads the user through two pages of one dialog: picking a workbook, then looking over the judged
 * rows and importing them into an entry document. readFile turns the file into m_rows, fillGrid
 * copies them into a display-only model, and importRows writes from m_rows, not from the grid.
 * m_rows is thus the shared state: an import needs it filled, and going back to step one empties
 * it. The opener sets the entry number before running the dialog and reads the imported count once
 * it was accepted. The three subclasses differ just in the document kind they pass.
 */
#include "DocumentImportWindow.h"

#include "ImportParts.h"

#include "core/Context.h"
#include "core/Errors.h"
#include "documents/DocumentKind.h"
#include "ui/common/DataGrid.h"
#include "ui/common/Prompter.h"
#include "ui/settings/DialogButtons.h"
#include "ui/settings/GuardedAction.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The wording that differs between kinds; the purchase and sales initialisers leave count out, so
// it stays false for them.
struct Texts
{
    QString caption;
    QString verdictGroup;
    QString templateFile;
    bool count = false;
};

// The purchase texts are the fallback: Purchase and None leave the switch and reach the last
// return, as would a layout added without a case of its own.
Texts textsOf(const DocumentKind &kind)
{
    switch (kind.importLayout) {
    case ImportLayout::Sale:
        return {QStringLiteral("销售单数据导入"), QStringLiteral("选择要导入的 供货商"),
                QStringLiteral("商品销售单模板.xls")};
    case ImportLayout::Count:
        return {QStringLiteral("盘点数据导入"), QStringLiteral("选择要导入的 数据"), QStringLiteral("库存盘点模板.xls"),
                true};
    case ImportLayout::Purchase:
    case ImportLayout::None:
        break;
    }
    return {QStringLiteral("采购单据导入"), QStringLiteral("选择要导入的 商品"), QStringLiteral("采购进货单模板.xls")};
}

QLabel *line(const QString &text, QWidget *parent)
{
    return new QLabel(text, parent);
}

// The code must be one that findDocumentKind knows, since a reference cannot stand for "not
// found". The window keeps this reference, so the kind has to outlive it.
const DocumentKind &kindNamed(const char *code)
{
    const DocumentKind *k = findDocumentKind(QString::fromLatin1(code));
    Q_ASSERT(k);
    return *k;
}

} // namespace

DocumentImportWindow::DocumentImportWindow(Context &ctx, const DocumentKind &kind, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_kind(kind)
{
    const Texts texts = textsOf(kind);
    setWindowTitle(texts.caption);
    setObjectName(QStringLiteral("DocumentImportWindow"));
    resize(940, 520);

    auto *outer = new QHBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setProperty("panel", true);
    picture->setFixedWidth(120);
    outer->addWidget(picture);
    // Pages are addressed by number: step one is added first and becomes 0, the verdicts become 1.
    // showStepOne, showVerdicts and onVerdicts depend on that order.
    m_steps = new QStackedWidget(this);
    outer->addWidget(m_steps, 1);

    // Step one: what to do, and the file.
    auto *one = new QGroupBox(QStringLiteral("第一步：准备导入数据"), m_steps);
    auto *oneLayout = new QVBoxLayout(one);
    auto *first = line(QStringLiteral("操作说明："), one);
    first->setObjectName(QStringLiteral("importHowTo"));
    oneLayout->addWidget(first);
    auto *linkRow = new QHBoxLayout;
    linkRow->addWidget(line(QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和"), one));
    linkRow->addWidget(templateLink(ctx, texts.templateFile, one));
    linkRow->addWidget(line(QStringLiteral("中的数据格式一致。"), one));
    linkRow->addStretch();
    oneLayout->addLayout(linkRow);
    oneLayout->addWidget(line(QStringLiteral("否则，会导致导入操作失败。"), one));
    if (texts.count) {
        oneLayout->addWidget(line(QStringLiteral("注：只能导入商品编号准确的信息"), one));
    } else {
        for (const QString &t :
             {QStringLiteral("2、点击“打开文件”按钮，浏览打开整理好的Excel数据文件，点击“下一步”按钮，进入下个"),
              QStringLiteral("操作步骤的面板。"),
              QStringLiteral("3、在该面板上，每行数据第一列的符号，将标示出哪些数据记录可以导入，哪些是有问题的。"),
              QStringLiteral("此时，用户可以点击“上一步”按钮，返回本面板重新编辑数据文件，或者点击“导入”按钮"),
              QStringLiteral("导入正确的数据记录。"),
              QStringLiteral("4、导入操作完成。点击“完成”按钮，结束当前导入操作。")})
            oneLayout->addWidget(line(t, one));
    }
    oneLayout->addStretch();
    auto *oneButtons = new QHBoxLayout;
    // The buttons are picked by their place in this list, so the indexes below must follow it: 0
    // opens, 1 goes on, 2 cancels.
    const QList<QPushButton *> b1 = addButtonRow(oneButtons, one,
                                                 {{QStringLiteral("打开文件(F2)"), QStringLiteral("btnOpen")},
                                                  {QStringLiteral("下一步(&N)"), QStringLiteral("btnNext3")},
                                                  {QStringLiteral("取消(Esc)"), QStringLiteral("btnExit3")}});
    oneLayout->addLayout(oneButtons);
    m_next = b1[1];
    connect(b1[0], &QPushButton::clicked, this, &DocumentImportWindow::openFile);
    connect(m_next, &QPushButton::clicked, this, &DocumentImportWindow::showVerdicts);
    connect(b1[2], &QPushButton::clicked, this, &QDialog::reject);
    m_steps->addWidget(one);

    // Step two: the verdicts.
    auto *two = new QGroupBox(texts.verdictGroup, m_steps);
    auto *twoLayout = new QVBoxLayout(two);
    auto *legend = new QHBoxLayout;
    legend->addWidget(line(QStringLiteral("符号："), two));
    const QStringList legendTexts = {QStringLiteral("表示数据正确"), QStringLiteral("表示数据存在问题，但可导入"),
                                     QStringLiteral("表示不可导入")};
    // The legend asks statusIcon for 0, 1 and 2 in the same mode as fillGrid, so its pictures
    // match those in the rows; legendTexts must keep that order.
    for (int s = 0; s < 3; ++s) {
        auto *icon = new QLabel(two);
        icon->setPixmap(statusIcon(s, false).pixmap(16, 16));
        legend->addWidget(icon);
        legend->addWidget(line(legendTexts[s], two));
    }
    legend->addWidget(line(QStringLiteral("“提示信息”列有详细说明"), two));
    legend->addStretch();
    twoLayout->addLayout(legend);
    m_grid = new DataGrid(two);
    m_model = new QStandardItemModel(this);
    m_grid->setModel(m_model);
    // Edits would have no effect on the import, which takes its rows from m_rows and does not read
    // the model.
    m_grid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    twoLayout->addWidget(m_grid, 1);
    m_progress = new QProgressBar(two);
    m_progress->hide();
    twoLayout->addWidget(m_progress);
    auto *twoButtons = new QHBoxLayout;
    const QList<QPushButton *> b2 = addButtonRow(twoButtons, two,
                                                 {{QStringLiteral("上一步(&P)"), QStringLiteral("btnPrev4")},
                                                  {QStringLiteral("导入(F5)"), QStringLiteral("btnImport")},
                                                  {QStringLiteral("取消(Esc)"), QStringLiteral("btnExit4")}});
    twoLayout->addLayout(twoButtons);
    connect(b2[0], &QPushButton::clicked, this, &DocumentImportWindow::showStepOne);
    connect(b2[1], &QPushButton::clicked, this, &DocumentImportWindow::importRows);
    connect(b2[2], &QPushButton::clicked, this, &QDialog::reject);
    m_steps->addWidget(two);

    // The window's keys, on either step; N and P also while their button is off.
    auto key = [this](const QKeySequence &seq, auto slot) {
        connect(new QShortcut(seq, this), &QShortcut::activated, this, slot);
    };
    // F5 is not tied to step two: on step one it imports what was read, or reports that there is
    // no data.
    key(QKeySequence(Qt::Key_F5), [this] { importRows(); });
    key(QKeySequence(Qt::Key_F2), [this] { openFile(); });
    // The key asks for rows, while a successful reading is enough for the button. A sheet that
    // yields no rows can therefore be shown with the button but not with N.
    key(QKeySequence(Qt::Key_N), [this] {
        if (!m_rows.rows.isEmpty())
            showVerdicts();
    });
    key(QKeySequence(Qt::Key_P), [this] { showStepOne(); });
}

// Starts afresh at each showing, so an instance that is run again carries over no rows and no
// count. The count is cleared here and not on closing, because the opener reads it after exec()
// returns. The entry number is left alone, as it is set before the dialog shows.
void DocumentImportWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    showStepOne();
    m_imported = 0;
}

// The model keeps its old rows, but with m_next off and m_rows empty neither the button nor the N
// key leads to them.
void DocumentImportWindow::showStepOne()
{
    // Back on step one nothing is read: the next import needs a file again.
    m_rows = DocumentImportRows();
    m_steps->setCurrentIndex(0);
    m_next->setEnabled(false);
}

bool DocumentImportWindow::onVerdicts() const
{
    return m_steps->currentIndex() == 1;
}

void DocumentImportWindow::openFile()
{
    const QString path = chooseImportFile(this);
    if (!path.isEmpty())
        readFile(path);
}

bool DocumentImportWindow::readFile(const QString &path)
{
    // A refused reading leaves what an earlier one read.
    return runGuarded(this, [&] {
        DocumentImport import(m_ctx, m_kind);
        // Reading and judging fill a local; m_rows, the grid and the button are touched after both
        // have returned, so an exception from either skips all three.
        DocumentImportRows rows = import.judge(readImportSheet(path, SheetChoice::First));
        m_rows = std::move(rows);
        fillGrid();
        m_next->setEnabled(true);
    });
}

void DocumentImportWindow::showVerdicts()
{
    m_steps->setCurrentIndex(1);
}

// Rebuilds the model from m_rows. Headers and cells are put together separately and must stay in
// step: without countTotals there are 8 columns with the quantity at index 6; with it there are 9,
// as the discount takes index 6 and moves the quantity to 7.
void DocumentImportWindow::fillGrid()
{
    const bool count = m_kind.countTotals;
    QStringList headers = {QString(), QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                           QStringLiteral("规格型号"), QStringLiteral("单价")};
    if (count)
        headers << QStringLiteral("折扣");
    headers << QStringLiteral("数量") << QStringLiteral("提示信息");
    // clear() drops the header labels along with the rows, so they are set after it.
    m_model->clear();
    m_model->setHorizontalHeaderLabels(headers);
    for (const DocumentImportRow &r : m_rows.rows) {
        QList<QStandardItem *> items;
        auto *status = new QStandardItem(statusIcon(int(r.status), false), QString());
        // The cell shows a picture without text, so the verdict itself is kept as a number in
        // UserRole.
        status->setData(int(r.status), Qt::UserRole);
        // A missing price or quantity gives an empty cell, not a zero.
        items << status << new QStandardItem(r.code) << new QStandardItem(r.goods.name)
              << new QStandardItem(r.goods.unit) << new QStandardItem(r.goods.spec)
              << new QStandardItem(r.price ? r.price->toString() : QString());
        // The discount is a fixed 1 for display and does not come from the row.
        if (count)
            items << new QStandardItem(QStringLiteral("1"));
        items << new QStandardItem(r.quantity ? r.quantity->toString() : QString()) << new QStandardItem(r.message);
        m_model->appendRow(items);
    }
    m_grid->view()->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->view()->resizeColumnsToContents();
    m_grid->refreshFooter();
}

// A failed run returns false with the dialog open and m_rows kept, so the user can try again or go
// back. Acceptance does not depend on the count: a run that adds 0 lines closes with Accepted too.
bool DocumentImportWindow::importRows()
{
    if (m_rows.rows.isEmpty()) {
        Prompter::instance().info(this, QStringLiteral("模板中没有数据，不能进行导入操作！"));
        return false;
    }
    ImportSummary summary;
    const bool done = runWithProgress(this, m_progress, [&](const ProgressSink &progress) {
        summary = DocumentImport(m_ctx, m_kind).addLines(m_rows, m_number, progress);
    });
    if (!done)
        return false;
    m_imported = summary.imported;
    Prompter::instance().info(this, summaryMessage(summary, false));
    // Emptied so that a further call stops at the check for data and does not add the same lines
    // twice.
    m_rows = DocumentImportRows();
    accept();
    return true;
}

// Each class fixes its kind by code. The layout of that kind has to agree with the one
// runDocumentImport maps to the class name, because the opener's own kind is not passed in.
TF_Cgjh_Import::TF_Cgjh_Import(Context &ctx, QWidget *parent) : DocumentImportWindow(ctx, kindNamed("CJ"), parent) {}

TF_Spxs_Import::TF_Spxs_Import(Context &ctx, QWidget *parent) : DocumentImportWindow(ctx, kindNamed("XS"), parent) {}

TF_Kcpd_Import::TF_Kcpd_Import(Context &ctx, QWidget *parent) : DocumentImportWindow(ctx, kindNamed("PD"), parent) {}
