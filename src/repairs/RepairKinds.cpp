#include "RepairKinds.h"

#include "documents/DocumentKinds.h"

namespace Repairs {

const DocumentMoney::Kind& Descriptor::money() const { return *document().money; }
const Documents::Kind& Descriptor::document() const { return Documents::of(documentKind); }

const Descriptor& of(RepairKind kind)
{
    static const Descriptor afterSales{
        .kind = RepairKind::AfterSales,
        .documentKind = Documents::KindId::AfterSalesRepair,
        .table = QStringLiteral("spwx"),
        .prefix = QStringLiteral("SHWX"),
        .kindText = QStringLiteral("是售后维修"),
        .uncollectedRefusal = QStringLiteral("维修的此产品尚未取走，不能重新添加"),
        .formName = QStringLiteral("spwx_frm"),
        .collectForm = QStringLiteral("spwx_qz_frm"),
        .addLineForm = QStringLiteral("spwx_xz_frm"),
        .modifyLineForm = QStringLiteral("spwx_xg_frm"),
        .viewForm = QStringLiteral("wxcx_xx_frm"),
        .recordPrintKey = QStringLiteral("spwx_pas"),
        .collectPrintKey = QStringLiteral("spwx_qz_pas"),
        .recordTemplate = QStringLiteral("维修提货单.fr3"),
        .collectTemplate = QStringLiteral("结账维修提货单.fr3"),
        .listTemplate = QStringLiteral("维修提货单列表.fr3")};
    static const Descriptor professional{
        .kind = RepairKind::Professional,
        .documentKind = Documents::KindId::ProfessionalRepair,
        .table = QStringLiteral("wlspwx"),
        .prefix = QStringLiteral("ZYWX"),
        .kindText = QStringLiteral("是专业维修"),
        .uncollectedRefusal = QStringLiteral("维修的此商品尚未取走，不能重新添加"),
        .formName = QStringLiteral("wlspwx_frm"),
        .collectForm = QStringLiteral("wlspwx_qz_frm"),
        .addLineForm = QStringLiteral("wlspwx_xz_frm"),
        .modifyLineForm = QStringLiteral("wlspwx_xg_frm"),
        .viewForm = QStringLiteral("wlspwx_xx_frm"),
        .recordPrintKey = QStringLiteral("wlspwx_pas"),
        .collectPrintKey = QStringLiteral("wlspwx_qz_pas"),
        .recordTemplate = QStringLiteral("外来维修提货单.fr3"),
        .collectTemplate = QStringLiteral("结账外来维修提货单.fr3"),
        .listTemplate = QStringLiteral("外来维修提货单列表.fr3")};
    return kind == RepairKind::AfterSales ? afterSales : professional;
}
}
