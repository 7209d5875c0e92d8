#include "jinhuo_ck_frm.h"
#include "ui_jinhuo_ck_frm.h"

#include "core/AppError.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/forms/ComboFillers.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormCatalog.h"
#include "core/forms/PartyEdit.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/PurchaseQueries.h"

#include <QAction>
#include <QComboBox>
#include <QToolButton>

namespace {
using F = GridColumn::Format;

GridColumns listColumns()
{
    return {
        GridColumn("liushuihao", "流水号", 150).text(QStringLiteral("合计：")),
        GridColumn("riqi", "日期", 90, F::Date),
        GridColumn("czkh", "供货商名称", 120),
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

Tjinhuo_ck_frm::Tjinhuo_ck_frm(QWidget* parent) : TB_ck_frm(parent), ui(new Ui::jinhuo_ck_frm)
{
    setObjectName(QStringLiteral("jinhuo_ck_frm"));
    setWindowTitle(QStringLiteral("进货列表"));
    setBannerTitle(QStringLiteral("进货列表"));

    auto* filters = new QWidget(this);
    ui->setupUi(filters);
    filterLayout()->addWidget(filters);
    ghshang = ui->ghshang;
    pickSupplier = ui->SpeedButton1;
    clearSupplier = ui->SpeedButton2;
    warehouse = ui->RzComboBox1;

    list->setColumns(listColumns());
    setReportTemplate(QStringLiteral("进货列表.fr3"));
    setPrintDesignVisible(true);

    connect(pickSupplier, &QToolButton::clicked, this,
            [this] { guarded([] { FormCatalog::open(QStringLiteral("ghs_jiben_frm")); }); });
    connect(clearSupplier, &QToolButton::clicked, this, [this] { ghshang->clearParty(); });
}

Tjinhuo_ck_frm::~Tjinhuo_ck_frm() { delete ui; }

void Tjinhuo_ck_frm::FormCreate()
{
    TB_ck_frm::FormCreate();
    FillWarehouseCombo(warehouse);
    query();
}

void Tjinhuo_ck_frm::query()
{
    PurchaseQueries::ListFilter f;
    f.period = period();
    f.supplierCode = ghshang->code();
    if (warehouse->currentIndex() > 0)
        f.warehouseCode = warehouse->currentData().toString();
    const auto s = PurchaseQueries::listPurchases(f);
    list->setQuery(s.sql, s.binds);
}

void Tjinhuo_ck_frm::showAll()
{
    PurchaseQueries::ListFilter f;
    f.allDates = true;
    const auto s = PurchaseQueries::listPurchases(f);
    list->setQuery(s.sql, s.binds);
}

void Tjinhuo_ck_frm::viewDocument()
{
    if (!list->isEmpty())
        FormCatalog::open(QStringLiteral("xiangxijh_frm"));
}

void Tjinhuo_ck_frm::deleteDocument()
{
    if (list->isEmpty())
        return;
    const QString number = currentDocumentNumber({});
    if (!Prompt::confirm(QStringLiteral("确实要删除所选中的数据么?"), QStringLiteral("提示框")))
        return;
    try {
        PurchasePosting::remove(number);
    } catch (const AppError& e) {
        Prompt::show(QStringLiteral("删除失败") + QLatin1Char('\n') + e.message());
    }
    list->reload();
}

QString Tjinhuo_ck_frm::currentDocumentNumber(const QString&) const
{
    return list->currentValue(QStringLiteral("liushuihao")).toString();
}

void Tjinhuo_ck_frm::setParty(PartyKind, const QString& edit, const QString& code, const QString& name,
                              const PartyExtra&)
{
    if (edit == QLatin1String("ghshang"))
        ghshang->setParty(code, name);
}

QString Tjinhuo_ck_frm::partyCode(const QString& edit) const
{
    return edit == QLatin1String("ghshang") ? ghshang->code() : QString();
}
