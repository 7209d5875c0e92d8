#include "xs_ckxx_frm.h"

#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "core/forms/DataGrid.h"
#include "sales/SaleViewOpeners.h"
#include "sales/SalesQueries.h"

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
        GridColumn("danjia", "单价", 80, F::Money),
        GridColumn("zhekou", "折扣", 60, F::Number),
        GridColumn("shuliang", "数量", 60, F::Number).sum(),
        GridColumn("xjjine", "小计金额", 90, F::Money).sum(),
        GridColumn("sfpf", caption("xs", "name", "销售方式"), 70),
        GridColumn("ch1", FieldCaptions::serialWord(), 160),
    };
}
}

Txs_ckxx_frm::Txs_ckxx_frm(QWidget* parent) : TB_xx_frm(parent)
{
    setObjectName(QStringLiteral("xs_ckxx_frm"));
    setWindowTitle(QStringLiteral("销售单查看"));
    setBannerTitle(QStringLiteral("-----销售单详细信息-----"));
    setCaptionOf(QStringLiteral("ghshang"), QStringLiteral("客户："));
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
    setHeaderAliases({{"czkh", "czkhmc"}, {"czck", "czckmc"}, {"czywy", "czywymc"}});
    lines->setColumns(lineColumns());
    setReportTemplate(QStringLiteral("提货单.fr3"));
    open(numberFromOpeners());
}

QString Txs_ckxx_frm::numberFromOpeners()
{
    // independent tests: every open opener in turn, the last one wins
    QString number;
    for (const QString& name : FormRegistry::everyOpen(SaleViewOpeners::order(), FormRegistry::openNames()))
        if (auto* source = dynamic_cast<SaleNumberSource*>(FormRegistry::find(name)))
            number = source->currentSaleNumber();
    return number;
}

void Txs_ckxx_frm::open(const QString& number)
{
    if (number.isEmpty()) {
        Prompt::show(QStringLiteral("没有选中要查看的销售单"));
        return;
    }
    const SalesQueries::Sale sale = SalesQueries::loadSale(number);
    if (!sale.found) {
        Prompt::show(QStringLiteral("销售单%1不存在").arg(number));
        return;
    }
    m_number = number;
    m_fields = sale.headerFields;
    showHeader(sale.header, m_fields);
    gscc->setText(sale.accountText);
    differenceIsDiscount->setChecked(sale.header.value(QStringLiteral("chae")).toString() == QStringLiteral("优惠"));
    bz->setReadOnly(false);
    lines->loadRows(sale.lines.sql, sale.lines.binds);
}

ReportVariables Txs_ckxx_frm::reportVariables() const
{
    ReportVariables v = TB_xx_frm::reportVariables();
    const ReportVariables document = documentReportVariables(Money::fromVariant(header().value(QStringLiteral("sfjine"))),
                                                             Money::fromVariant(header().value(QStringLiteral("yfjine"))));
    for (auto it = document.begin(); it != document.end(); ++it)
        v.insert(it.key(), it.value());
    return v;
}

void Txs_ckxx_frm::print()
{
    // a changed remark is stored before the note is printed; closing otherwise drops it
    if (!m_number.isEmpty() && bz->text() != header().value(QStringLiteral("beizhu")).toString()) {
        SalesQueries::updateSaleRemark(m_number, bz->text());
        QVariantMap h = header();
        h.insert(QStringLiteral("beizhu"), bz->text());
        showHeader(h, m_fields);
    }
    TB_xx_frm::print();
}
