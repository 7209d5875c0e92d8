#include "xs_ck_frm.h"

#include "core/Prompt.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormCatalog.h"
#include "sales/SalePosting.h"

#include <QAction>

namespace {
using F = GridColumn::Format;

GridColumns listColumns()
{
    return {
        GridColumn("liushuihao", "流水号", 150).text(QStringLiteral("合计：")),
        GridColumn("riqi", "日期", 90, F::Date),
        GridColumn("czkh", "客户名称", 120),
        GridColumn("czck", "仓库名称", 100),
        GridColumn("czywy", "经办业务员", 80),
        GridColumn("zjine", "总金额", 90, F::Money).sum(),
        GridColumn("zhekou", "折扣", 60, F::Number),
        GridColumn("yfjine", "应收金额", 90, F::Money).sum(),
        GridColumn("sfjine", "实收金额", 90, F::Money).sum(),
        GridColumn("qkjine", "单据原始欠款", 90, F::Money).sum(),
        GridColumn("zshuliang", "数量", 60, F::Number).sum(),
        GridColumn("zddanjuhao", "自定义编号", 100),
        GridColumn("qita", "其它费用", 80, F::Money).sum(),
        GridColumn("sfpf", "销售方式", 70),
        GridColumn("djzhuangtai", "欠款金额", 90, F::Money).sum(),
        GridColumn("sfshangchuan", "还款记录", 200),
    };
}
}

Txs_ck_frm::Txs_ck_frm(QWidget* parent) : TCustomerDocList(parent)
{
    setObjectName(QStringLiteral("xs_ck_frm"));
    setWindowTitle(QStringLiteral("销售列表"));
    setBannerTitle(QStringLiteral("销售列表"));

    list->setColumns(listColumns());
    setReportTemplate(QStringLiteral("销售列表.fr3"));

    showFilterAction = list->addPopupAction(QStringLiteral("N4"), QStringLiteral("显示过滤"),
                                            [this] { grid->setFilterRowVisible(true); });
    clearFilterAction = list->addPopupAction(QStringLiteral("N7"), QStringLiteral("取消过滤"),
                                             [this] { grid->clearFilterRow(); });
    list->addPopupSeparator();
    repaymentAction = list->addPopupAction(QStringLiteral("N6"), QStringLiteral("按单据还款"));
    repaymentAction->setEnabled(false);
}

SalesQueries::Select Txs_ck_frm::listOf(const SalesQueries::ListFilter& filter) const
{
    return SalesQueries::listSales(filter);
}

void Txs_ck_frm::viewDocument()
{
    if (!list->isEmpty())
        FormCatalog::open(QStringLiteral("xs_ckxx_frm"));
}

void Txs_ck_frm::deleteDocument()
{
    if (list->isEmpty())
        return;
    const QString refusal = SalePosting::removeRefusal(currentNumber());
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    confirmAndDelete(&SalePosting::remove);
}

QString Txs_ck_frm::currentDocumentNumber(const QString&) const { return currentNumber(); }
