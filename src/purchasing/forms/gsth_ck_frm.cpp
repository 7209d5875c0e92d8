#include "gsth_ck_frm.h"

#include "core/AppError.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "core/forms/ComboFillers.h"
#include "core/forms/FormCatalog.h"
#include "core/forms/PartyEdit.h"
#include "purchasing/SupplierReturnPosting.h"
#include "purchasing/SupplierReturnQueries.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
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
        GridColumn("yfjine", "应收金额", 90, F::Money).sum(),
        GridColumn("sfjine", "实收金额", 90, F::Money).sum(),
        GridColumn("qkjine", "单据原始欠款", 90, F::Money).sum(),
        GridColumn("zshuliang", "数量", 60, F::Number).sum(),
        GridColumn("zddanjuhao", "自定义编号", 100),
        GridColumn("qita", "其它费用", 80, F::Money).sum(),
    };
}
}

Tgsth_ck_frm::Tgsth_ck_frm(QWidget* parent) : TB_ck_frm(parent)
{
    setObjectName(QStringLiteral("gsth_ck_frm"));
    setWindowTitle(QStringLiteral("公司退货列表"));
    setBannerTitle(QStringLiteral("公司退货列表"));

    auto* supplierLabel = new QLabel(QStringLiteral("供货商："));
    supplierLabel->setObjectName(QStringLiteral("lblghshang"));
    ghshang = new PartyEdit;
    ghshang->setObjectName(QStringLiteral("ghshang"));
    ghshang->setReadOnly(true);
    ghshang->setMinimumWidth(160);
    pickSupplier = new QToolButton;
    pickSupplier->setObjectName(QStringLiteral("SpeedButton1"));
    pickSupplier->setText(QStringLiteral("..."));
    clearSupplier = new QToolButton;
    clearSupplier->setObjectName(QStringLiteral("SpeedButton2"));
    clearSupplier->setText(QStringLiteral("清除"));
    auto* warehouseLabel = new QLabel(QStringLiteral("仓库："));
    warehouseLabel->setObjectName(QStringLiteral("lblck"));
    warehouse = new QComboBox;
    warehouse->setObjectName(QStringLiteral("RzComboBox1"));
    warehouse->setMinimumWidth(140);
    QHBoxLayout* filters = filterLayout();
    filters->addSpacing(12);
    for (QWidget* w : std::initializer_list<QWidget*>{supplierLabel, ghshang, pickSupplier, clearSupplier})
        filters->addWidget(w);
    filters->addSpacing(12);
    filters->addWidget(warehouseLabel);
    filters->addWidget(warehouse);

    list->setColumns(listColumns());
    setReportTemplate(QStringLiteral("公司退货列表.fr3"));
    setPrintDesignVisible(true);

    connect(pickSupplier, &QToolButton::clicked, this,
            [this] { guarded([] { FormCatalog::open(QStringLiteral("ghs_jiben_frm")); }); });
    connect(clearSupplier, &QToolButton::clicked, this, [this] { ghshang->clearParty(); });
}

void Tgsth_ck_frm::FormCreate()
{
    TB_ck_frm::FormCreate();
    FillWarehouseCombo(warehouse);
    query();
}

void Tgsth_ck_frm::query()
{
    SupplierReturnQueries::ListFilter f;
    f.period = period();
    f.supplierCode = ghshang->code();
    if (warehouse->currentIndex() > 0)
        f.warehouseCode = warehouse->currentData().toString();
    const auto s = SupplierReturnQueries::listReturns(f);
    list->setQuery(s.sql, s.binds);
}

void Tgsth_ck_frm::showAll()
{
    SupplierReturnQueries::ListFilter f;
    f.allDates = true;
    const auto s = SupplierReturnQueries::listReturns(f);
    list->setQuery(s.sql, s.binds);
}

void Tgsth_ck_frm::viewDocument()
{
    if (!list->isEmpty())
        FormCatalog::open(QStringLiteral("gsth_xx_frm"));
}

void Tgsth_ck_frm::deleteDocument()
{
    if (list->isEmpty())
        return;
    if (!Prompt::confirm(QStringLiteral("确实要删除所选中的数据么?"), QStringLiteral("提示框")))
        return;
    try {
        SupplierReturnPosting::remove(currentDocumentNumber({}));
    } catch (const AppError& e) {
        Prompt::show(QStringLiteral("删除失败：") + e.message());
    }
    list->reload();
}

QString Tgsth_ck_frm::currentDocumentNumber(const QString&) const
{
    return list->isEmpty() ? QString() : list->currentValue(QStringLiteral("liushuihao")).toString();
}

void Tgsth_ck_frm::setParty(PartyKind, const QString& edit, const QString& code, const QString& name,
                            const PartyExtra&)
{
    if (edit == QLatin1String("ghshang"))
        ghshang->setParty(code, name);
}

QString Tgsth_ck_frm::partyCode(const QString& edit) const
{
    return edit == QLatin1String("ghshang") ? ghshang->code() : QString();
}
