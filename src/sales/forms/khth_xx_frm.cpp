#include "khth_xx_frm.h"

#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "core/SharedRoutines.h"
#include "core/forms/DataGrid.h"
#include "sales/ReturnQueries.h"
#include "sales/ReturnViewOpeners.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
using F = GridColumn::Format;

GridColumns lineColumns()
{
    using FieldCaptions::caption;
    return {
        GridColumn("spmingcheng", caption("sp", "mingcheng", "商品名称"), 140).text(QStringLiteral("合计：")),
        GridColumn("spguige", caption("sp", "guige", "商品规格"), 90),
        GridColumn("spxinghao", caption("sp", "xinghao", "商品型号"), 90),
        GridColumn("spyanse", caption("sp", "yanse", "商品颜色"), 70),
        GridColumn("danjia", "单价", 80, F::Money),
        GridColumn("zhekou", "折扣", 60, F::Number),
        GridColumn("shuliang", "数量", 60, F::Number).sum(),
        GridColumn("xjjine", "小计金额", 90, F::Money).sum(),
        GridColumn("ch1", FieldCaptions::serialWord(), 160),
    };
}
}

Tkhth_xx_frm::Tkhth_xx_frm(QWidget* parent) : TB_xx_frm(parent)
{
    setObjectName(QStringLiteral("khth_xx_frm"));
    setWindowTitle(QStringLiteral("客户退货单查看"));
    setBannerTitle(QStringLiteral("-----客户退货单查看-----"));
    // the party keeps the base caption "供货商："
    setCaptionOf(QStringLiteral("RzDBLabel1"), QStringLiteral("此单欠款："));
    setHeaderBindings({{"ck", "czck"},
                       {"bianhao", "liushuihao"},
                       {"zbianhao", "zddanjuhao"},
                       {"ghshang", "czkh"},
                       {"ywy", "czywy"},
                       {"yfjine", "yfjine"},
                       {"zk", "zhekou"},
                       {"sfjine", "sfjine"},
                       {"qita", "qita"},
                       {"bz", "beizhu"},
                       {"RzDBLabel1", "qkjine"},
                       {"DateTimePicker2", "riqi"}});
    setHeaderAliases({{"czkh", "czkhmc"}, {"czck", "czckmc"}});
    lines->setColumns(lineColumns());
    setReportTemplate(QStringLiteral("提货退货单.fr3"));
    exportButton->setVisible(false);
    open(numberFromOpeners());
}

QString Tkhth_xx_frm::numberFromOpeners()
{
    // independent tests: every open opener in turn, the last one wins
    QString number;
    for (const QString& name : FormRegistry::everyOpen(ReturnViewOpeners::order(), FormRegistry::openNames()))
        if (auto* source = dynamic_cast<ReturnNumberSource*>(FormRegistry::find(name)))
            number = source->currentReturnNumber();
    return number;
}

void Tkhth_xx_frm::open(const QString& number)
{
    if (number.isEmpty()) {
        Prompt::show(QStringLiteral("没有选中要查看的客户退货单"));
        return;
    }
    const SalesQueries::Document doc = ReturnQueries::loadReturn(number);
    if (!doc.found) {
        Prompt::show(QStringLiteral("客户退货单%1不存在").arg(number));
        return;
    }
    m_number = number;
    showHeader(doc.header, doc.headerFields);
    gscc->setText(doc.accountText);
    differenceIsDiscount->setChecked(doc.header.value(QStringLiteral("chae")).toString() == QStringLiteral("优惠"));
    lines->loadRows(doc.lines.sql, doc.lines.binds);
}

ReportVariables Tkhth_xx_frm::reportVariables() const
{
    using FieldCaptions::caption;
    ReportVariables v = TB_xx_frm::reportVariables();
    v.insert(QStringLiteral("商品名称"), caption("sp", "mingcheng", "商品名称"));
    v.insert(QStringLiteral("条形码"), caption("sp", "tiaoxingma", "条形码"));
    v.insert(QStringLiteral("型号"), caption("sp", "xinghao", "商品型号"));
    v.insert(QStringLiteral("规格"), caption("sp", "guige", "商品规格"));
    v.insert(QStringLiteral("自编号"), caption("sp", "zbianhao", "自编号"));
    v.insert(QStringLiteral("兑付金额大写"),
             AmountToChineseCapital(Money::fromVariant(header().value(QStringLiteral("sfjine")))));
    v.insert(QStringLiteral("金额大写"), AmountToChineseCapital(Money::fromVariant(header().value(QStringLiteral("yfjine")))));
    return v;
}
