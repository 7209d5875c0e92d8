#pragma once
#include "documents/DocumentPosting.h"
#include "core/Money.h"

#include <QDate>
#include <QString>
#include <optional>

// A sale's header (a yewuzhu row) as every seller of goods fills it: the sales desk, the till
// (both through SalePosting) and the loan conversion. What a kind does not decide keeps the
// value every sale stores (an empty order number, no repayments yet); the three columns a
// conversion has no figure for stay NULL for it.
struct SaleHeader {
    QString branchCode{};        // fdbianhao
    QString number{};            // liushuihao
    QString paperNumber{};       // zddanjuhao
    QDate date{};                // riqi
    QString customerCode{};      // khbianhao
    QString warehouseCode{};     // ckbianhao
    QString salespersonCode{};   // jbywybianhao
    Money total{};               // zjine: the lines' total
    double discount = 1;       // zhekou
    Money due{};                 // yfjine
    Money paid{};                // sfjine
    Money arrears{};             // qkjine
    double quantity = 0;       // zshuliang
    Money otherCharges{};        // qita
    QString remark{};            // beizhu
    QString accountCode{};       // gscc
    std::optional<Money> discountAmount{};    // zdyouhui
    std::optional<QString> differenceWord{};  // chae
    QString saleMode{};          // sfpf
    std::optional<double> points{};   // jifen
    Money open{};                // djzhuangtai: what is still open of the sale, set at posting
    QString orderNumber{};       // yddh: the customer order it delivers; empty: none

    // The row the posting stores (repayments, sfshangchuan, empty at posting).
    DocumentPosting::Row row() const;
};
