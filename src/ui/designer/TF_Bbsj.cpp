/*
 * Fills a dialog with a grid of buttons, one per printable form, and runs the designer for the one
 * clicked. A click hands the form's base name to design(), which gets the window from
 * makeDesigner(), reports an unreadable template before anything is shown, and then runs the
 * designer modally.
 */
#include "TF_Bbsj.h"

#include "ReportDesigner.h"
#include "reports/ReportTemplate.h"
#include "ui/common/Prompter.h"

#include <QGridLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

TF_Bbsj::TF_Bbsj(Context &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(u"TF_Bbsj"_s);
    setWindowTitle(u"报表设计"_s);
    struct Form { const char16_t *caption; const char16_t *name; const char16_t *base; };
    static const Form forms[] = {
        {u"采购入库单", u"btnCgjh", u"cgjh"},  {u"采购退货单", u"btnCgth", u"cgth"},
        {u"生产入库单", u"btnScrk", u"scrkd"}, {u"次品返工单", u"btnCpfg", u"sctkd"},
        {u"商品销售单", u"btnSpxs", u"spxs"},  {u"顾客退货单", u"btnXsth", u"xsth"},
        {u"部门退回单", u"btnBmth", u"bmthd"}, {u"库存盘点单", u"btnKcpd", u"kcpdd"},
        {u"部门领用单", u"btnBmly", u"bmlyd"}, {u"条码标签", u"btnTmbq", u"barcode"},
    };
    auto *grid = new QGridLayout(this);
    int i = 0;
    for (const Form &f : forms) {
        auto *b = new QPushButton(QString::fromUtf16(f.caption));
        b->setObjectName(QString::fromUtf16(f.name));
        b->setMinimumSize(130, 48);
        // Captured by value below, because the click comes long after this loop's variables are
        // gone.
        const QString base = QString::fromUtf16(f.base);
        connect(b, &QPushButton::clicked, this, [this, base] { design(base); });
        // Three buttons to a row: the fifth form, i = 4, lands in row 1, column 1.
        grid->addWidget(b, i / 3, i % 3);
        ++i;
    }
}

ReportDesigner *TF_Bbsj::makeDesigner(const QString &baseName)
{
    return new ReportDesigner(m_ctx, baseName, this);
}

void TF_Bbsj::design(const QString &baseName)
{
    ReportDesigner *d = makeDesigner(baseName);
    if (!d->loadProblem().isEmpty())
        Prompter::instance().info(this, u"报表模板文件已损坏，无法读取，设计器已打开内置格式。保存后将替换损坏的文件。\n"_s
                                            + d->loadProblem());
    // With this attribute the designer is deleted once exec() ends, so d must not be used after
    // that call.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->exec();
}
