#include "khth_ck_frm.h"

#include "core/forms/FormCatalog.h"
#include "sales/ReturnQueries.h"
#include "sales/ReturnReversal.h"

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
        GridColumn("yfjine", "应付金额", 90, F::Money).sum(),
        GridColumn("sfjine", "实付金额", 90, F::Money).sum(),
        GridColumn("qkjine", "单据原始欠款", 90, F::Money).sum(),
        GridColumn("zshuliang", "数量", 60, F::Number).sum(),
        GridColumn("zddanjuhao", "自定义编号", 100),
        GridColumn("qita", "其它费用", 80, F::Money).sum(),
    };
}
}

Tkhth_ck_frm::Tkhth_ck_frm(QWidget* parent) : TCustomerDocList(parent)
{
    setObjectName(QStringLiteral("khth_ck_frm"));
    setWindowTitle(QStringLiteral("客户退货查看"));
    setBannerTitle(QStringLiteral("客户退货列表"));
    list->setColumns(listColumns());
    setReportTemplate(QStringLiteral("客户退货列表.fr3"));
}

SalesQueries::Select Tkhth_ck_frm::listOf(const SalesQueries::ListFilter& filter) const
{
    return ReturnQueries::listReturns(filter);
}

void Tkhth_ck_frm::viewDocument()
{
    if (!list->isEmpty())
        FormCatalog::open(QStringLiteral("khth_xx_frm"));
}

void Tkhth_ck_frm::deleteDocument()
{
    if (!list->isEmpty())
        confirmAndDelete(&ReturnReversal::deleteReturn);
}

QString Tkhth_ck_frm::currentDocumentNumber(const QString&) const { return currentNumber(); }
