#include "xs_ck_frm.h"
#include "ui_xs_ck_frm.h"

#include "core/AppError.h"
#include "core/Prompt.h"
#include "core/forms/ComboFillers.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormCatalog.h"
#include "core/forms/PartyEdit.h"
#include "core/SlotGuard.h"
#include "sales/SalePosting.h"
#include "sales/SalesQueries.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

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

Txs_ck_frm::Txs_ck_frm(QWidget* parent) : TB_ck_frm(parent), ui(new Ui::xs_ck_frm)
{
    setObjectName(QStringLiteral("xs_ck_frm"));
    setWindowTitle(QStringLiteral("销售列表"));
    setBannerTitle(QStringLiteral("销售列表"));

    auto* filters = new QWidget(this);
    ui->setupUi(filters);
    filterLayout()->addWidget(filters);
    ghshang = ui->ghshang;
    pickCustomer = ui->SpeedButton1;
    clearCustomer = ui->SpeedButton2;
    warehouse = ui->RzComboBox1;

    list->setColumns(listColumns());
    setReportTemplate(QStringLiteral("销售列表.fr3"));

    showFilterAction = list->addPopupAction(QStringLiteral("N4"), QStringLiteral("显示过滤"),
                                            [this] { grid->setFilterRowVisible(true); });
    clearFilterAction = list->addPopupAction(QStringLiteral("N7"), QStringLiteral("取消过滤"),
                                             [this] { grid->clearFilterRow(); });
    list->addPopupSeparator();
    repaymentAction = list->addPopupAction(QStringLiteral("N6"), QStringLiteral("按单据还款"));
    repaymentAction->setEnabled(false);

    connect(pickCustomer, &QToolButton::clicked, this,
            [this] { guarded([] { FormCatalog::open(QStringLiteral("kh_jiben_frm")); }); });
    connect(clearCustomer, &QToolButton::clicked, this, [this] { ghshang->clearParty(); });
}

Txs_ck_frm::~Txs_ck_frm() { delete ui; }

void Txs_ck_frm::FormCreate()
{
    TB_ck_frm::FormCreate();
    FillWarehouseCombo(warehouse);
    query();
}

void Txs_ck_frm::query()
{
    SalesQueries::ListFilter f;
    f.period = period();
    f.customerCode = ghshang->code();
    if (warehouse->currentIndex() > 0)
        f.warehouseCode = warehouse->currentData().toString();
    const auto s = SalesQueries::listSales(f);
    list->setQuery(s.sql, s.binds);
}

void Txs_ck_frm::showAll()
{
    SalesQueries::ListFilter f;
    f.allDates = true;
    const auto s = SalesQueries::listSales(f);
    list->setQuery(s.sql, s.binds);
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
    const QString number = currentSaleNumber();
    const QString refusal = SalePosting::removeRefusal(number);
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    if (!Prompt::confirm(QStringLiteral("确实要删除所选中的数据么?"), QStringLiteral("提示框")))
        return;
    try {
        SalePosting::remove(number);
    } catch (const AppError& e) {
        Prompt::show(QStringLiteral("删除失败") + QLatin1Char('\n') + e.message());
    }
    list->reload();
}

QString Txs_ck_frm::currentSaleNumber() const { return list->currentValue(QStringLiteral("liushuihao")).toString(); }

void Txs_ck_frm::setParty(PartyKind, const QString& edit, const QString& code, const QString& name, const PartyExtra&)
{
    if (edit == QLatin1String("ghshang"))
        ghshang->setParty(code, name);
}

QString Txs_ck_frm::partyCode(const QString& edit) const
{
    return edit == QLatin1String("ghshang") ? ghshang->code() : QString();
}
