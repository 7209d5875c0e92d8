#include "xiangxijh_frm.h"

#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Money.h"
#include "core/forms/DataGrid.h"
#include "purchasing/PurchaseQueries.h"
#include "purchasing/PurchaseViewOpeners.h"

#include <QCheckBox>
#include <QLineEdit>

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
        GridColumn("jinjia", "单价", 80, F::Money),
        GridColumn("zhekou", "折扣", 60, F::Number),
        GridColumn("shuliang", "数量", 60, F::Number).sum(),
        GridColumn("xjjine", "小计金额", 90, F::Money).sum(),
        GridColumn("ch1", FieldCaptions::serialWord(), 160),
    };
}
}

Txiangxijh_frm::Txiangxijh_frm(QWidget* parent) : TB_xx_frm(parent)
{
    setObjectName(QStringLiteral("xiangxijh_frm"));
    setWindowTitle(QStringLiteral("进货单查看"));
    setBannerTitle(QStringLiteral("-----进货单查看-----"));
    setCaptionOf(QStringLiteral("RzDBLabel1"), QStringLiteral("此单欠款："));
    setHeaderBindings({{"ck", "czck"},
                       {"ghshang", "czkh"},
                       {"bianhao", "liushuihao"},
                       {"zbianhao", "zddanjuhao"},
                       {"DateTimePicker2", "riqi"},
                       {"ywy", "czywy"},
                       {"bz", "beizhu"},
                       {"yfjine", "yfjine"},
                       {"zk", "zhekou"},
                       {"sfjine", "sfjine"},
                       {"RzDBLabel1", "qkjine"},
                       {"qita", "qita"}});
    lines->setColumns(lineColumns());
    setReportTemplate(QStringLiteral("进货单.fr3"));
    open(numberFromOpeners());
}

QString Txiangxijh_frm::numberFromOpeners()
{
    // independent tests: every open opener in turn, the last one wins
    QString number;
    for (const QString& name : FormRegistry::everyOpen(PurchaseViewOpeners::order(), FormRegistry::openNames()))
        if (auto* source = dynamic_cast<PurchaseNumberSource*>(FormRegistry::find(name)))
            number = source->currentPurchaseNumber();
    return number;
}

void Txiangxijh_frm::open(const QString& number)
{
    // an unknown number shows an empty view
    const PurchaseQueries::Purchase p = PurchaseQueries::loadPurchase(number);
    m_number = p.found ? number : QString();
    showHeader(p.header, p.headerFields);
    gscc->setText(p.accountText);
    differenceIsDiscount->setChecked(p.header.value(QStringLiteral("chae")).toString() == QStringLiteral("优惠"));
    lines->loadRows(p.lines.sql, p.lines.binds);
}

ReportVariables Txiangxijh_frm::reportVariables() const
{
    return documentReportVariables(Money::fromVariant(header().value(QStringLiteral("sfjine"))),
                                   Money::fromVariant(header().value(QStringLiteral("yfjine"))));
}
