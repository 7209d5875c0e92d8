#include "gsth_xx_frm.h"

#include "gsth_xs_frm.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/forms/DataGrid.h"
#include "purchasing/SupplierReturnQueries.h"
#include "purchasing/SupplierReturnViewOpeners.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

Tgsth_xx_frm::Tgsth_xx_frm(QWidget* parent) : TB_xx_frm(parent)
{
    setObjectName(QStringLiteral("gsth_xx_frm"));
    setWindowTitle(QStringLiteral("公司退货单查看"));
    setBannerTitle(QStringLiteral("-----公司退货单查看-----"));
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
    lines->setColumns(Tgsth_xs_frm::lineColumns());
    setReportTemplate(QStringLiteral("进货退货单.fr3"));
    exportButton->setVisible(false);   // the view prints; it has no export
    open(numberFromOpeners());
}

QString Tgsth_xx_frm::numberFromOpeners()
{
    // independent tests: every open opener in turn, the last one wins
    QString number;
    for (const QString& name : FormRegistry::everyOpen(SupplierReturnViewOpeners::order(), FormRegistry::openNames()))
        if (auto* source = dynamic_cast<SupplierReturnNumberSource*>(FormRegistry::find(name)))
            number = source->currentSupplierReturnNumber();
    return number;
}

void Tgsth_xx_frm::open(const QString& number)
{
    if (number.isEmpty()) {
        Prompt::show(QStringLiteral("没有选中要查看的公司退货单"));
        return;
    }
    const SupplierReturnQueries::StoredReturn r = SupplierReturnQueries::loadReturn(number);
    if (!r.found) {
        Prompt::show(QStringLiteral("公司退货单%1不存在").arg(number));
        return;
    }
    m_number = number;
    showHeader(r.header);
    gscc->setText(r.accountText);
    differenceIsDiscount->setChecked(r.header.value(QStringLiteral("chae")).toString() == QStringLiteral("优惠"));
    lines->loadRows(r.lines.sql, r.lines.binds);
}

QList<ReportDataset> Tgsth_xx_frm::reportDatasets() const
{
    return SupplierReturnQueries::returnNote(m_number).datasets;
}

ReportVariables Tgsth_xx_frm::reportVariables() const
{
    return SupplierReturnQueries::returnNote(m_number).variables;
}
