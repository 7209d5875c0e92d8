/*
 * Supplies the fixed texts, form names and report templates that set the two kinds of repair
 * apart. Callers fetch a descriptor by kind and reach the shared document data through it, so
 * shared rules need no branches of their own for these values.
 */
#include "RepairKinds.h"

#include "documents/DocumentKinds.h"

namespace Repairs {

// Goes through document(), so the money rules follow from documentKind and need no second entry
// here.
const DocumentMoney::Kind& Descriptor::money() const { return *document().money; }
const Documents::Kind& Descriptor::document() const { return Documents::of(documentKind); }

const Descriptor& of(RepairKind kind)
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const Descriptor afterSales{
        .kind = RepairKind::AfterSales,
        .documentKind = Documents::KindId::AfterSalesRepair,
        .kindText = QStringLiteral("是售后维修"),
        .uncollectedRefusal = QStringLiteral("维修的此产品尚未取走，不能重新添加"),
        .collectForm = QStringLiteral("spwx_qz_frm"),
        .addLineForm = QStringLiteral("spwx_xz_frm"),
        .modifyLineForm = QStringLiteral("spwx_xg_frm"),
        .collectPrintKey = QStringLiteral("spwx_qz_pas"),
        .collectTemplate = QStringLiteral("结账维修提货单.fr3"),
        .listTemplate = QStringLiteral("维修提货单列表.fr3")};
    static const Descriptor professional{
        .kind = RepairKind::Professional,
        .documentKind = Documents::KindId::ProfessionalRepair,
        .kindText = QStringLiteral("是专业维修"),
        .uncollectedRefusal = QStringLiteral("维修的此商品尚未取走，不能重新添加"),
        .collectForm = QStringLiteral("wlspwx_qz_frm"),
        .addLineForm = QStringLiteral("wlspwx_xz_frm"),
        .modifyLineForm = QStringLiteral("wlspwx_xg_frm"),
        .collectPrintKey = QStringLiteral("wlspwx_qz_pas"),
        .collectTemplate = QStringLiteral("结账外来维修提货单.fr3"),
        .listTemplate = QStringLiteral("外来维修提货单列表.fr3")};
    // Any value other than AfterSales gets the professional descriptor; a third kind would need
    // its own case here.
    return kind == RepairKind::AfterSales ? afterSales : professional;
}
}
