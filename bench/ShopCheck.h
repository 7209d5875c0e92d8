#pragma once
#include "core/Money.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>

// What a generated shop must hold after anything, a kill included: an intact file; every
// document whole or absent; the stock rule: per product and warehouse (a product a bundle
// definition names: over all its warehouses) the stock equals what moved it, the documents'
// quantities, the stocktakes' differences, the opening stock and the bundles' counts made, and
// for goods kept by serial their units in stock less the units the documents moved; no unit of a
// product marked as a bundle or named by a definition; each unit as the last document that moved
// it left it (its history), each lend row's units on loan from it; loan balances equal to their
// rows; every account at its opening balance plus its journal, without exception (a journal row
// without an account moves no money); each customer's and supplier's arrears less credit equal to
// its opening balances plus what its ledger rows raised, neither negative; each sale's open
// arrears (djzhuangtai), in fen, its own ledger row's arrears less the repayments its history
// names, and each customer's repayment rows what those histories name. The kinds are read from
// their descriptors (Documents::all()). Compares by SQL over tables of the connection's temporary
// database, so its memory stays bounded whatever the shop's size. Returns the problems found,
// empty when the shop is sound.
namespace ShopCheck {

// What a shop held before its documents, which the file keeps nowhere: each account's opening
// balance, the opening stock the opening-stock dialog wrote as bare stock rows, and the opening
// balances typed into a customer's or supplier's dialog (a balance column written without a
// ledger row). A party without one opens at nothing.
struct Openings {
    struct Stock {
        QString product;
        QString warehouse;
        double quantity = 0;
    };
    struct Party {
        QString table;    // khinfo (a customer) or gy (a supplier)
        QString code;
        QString column;   // the balance column the dialog wrote: qiankuanje (arrears) or yucunje (credit)
        Money amount;
    };
    QHash<QString, Money> accounts;   // by account code
    QList<Stock> stock;
    QList<Party> parties;
};

QStringList problems(const QSqlDatabase& db, const Openings& openings);
}
