#pragma once

// The kinds of document by id alone, for code that names a kind without reading its descriptor
// (documents/DocumentKinds.h, which brings the posting and settlement headers with it).
namespace Documents {

enum class KindId {
    Sale,             // 销售单 yewuzhu / yewuc
    CustomerReturn,   // 客户退货 th / thc
    Purchase,         // 进货单 jh / jhc
    SupplierReturn,   // 退货给供货商 gsth / gsthc
    PurchaseOrder,    // 公司预定 gsydjh / gsydc
    CustomerOrder,    // 客户预定 khyd / khydc
    Transfer,         // 调拨单 diaoboz / diaoboc
    AfterSalesRepair,     // 售后维修 spwx (parts in spwxc, shared by both repair kinds)
    ProfessionalRepair,   // 专业维修 wlspwx
    // The loan documents: rows of khjiehuo by bianhao, no header table of their own; the three
    // share that table and are told apart by jh / wc (stock/LoanLedger).
    Lend,             // 客户借货 khjiehuo jh "j"
    GiveBack,         // 客户还货 khjiehuo jh "h", wc "否"
    LoanConversion,   // 借货转销售 khjiehuo jh "h", wc "是借货转销售", and a sale under the same number
};

}
