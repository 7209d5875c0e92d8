#pragma once
#include "core/DocumentQuery.h"
#include "core/FormDeclarations.h"
#include "finance/MoneyLedger.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The read side of the money rows: a party's ledger, the company account journal and the finance
// query over the journal, each one bound SELECT for the windowed list (names by sub-selects, so
// the list's COUNT and footer read the rows alone), and the finance query's trees.
namespace FinanceQueries {
using Select = DocumentQuery::Select;

// A date range, both end days included; a reversed range lists nothing.
struct Days {
    QDate from;
    QDate to;
};

// The ledger rows of one party (khhk / gyhk), newest first (by id), every date or one range;
// columns id, khmc (the party's name), riqi, jine, leixing, ywymc, beizhu, caozuo, zhanghao.
Select partyLedger(MoneyLedger::Party party, const QString& code, const std::optional<Days>& days = {});

// The journal's "查找" and "全部": an account and a salesperson (each empty: any), and the date
// condition of "过滤" when on. Columns 编号, czlx, czkh, jine, mx, khmc, czywy, rq, kahao,
// ywybianhao, gl, lsh; newest first.
struct JournalFilter {
    QString account;
    QString salesperson;
    std::optional<Days> days;
};
Select journal(const JournalFilter& filter);

// The finance query: the journal rows of a range narrowed to a node of one page. A party is
// matched by its name (khmc), as the rows carry no party code; an empty node code is "全部".
enum class Page { Accounts, Parties, Salespeople };
Select financeQuery(Page page, const QString& nodeCode, const QString& nodeText, const Days& days);

// One node of a tree under "全部".
struct Node {
    QString code;
    QString text;
    bool supplier = false;   // drawn in red
};
// Accounts (leixing + kahao), customers then suppliers (name), salespeople (name), each in
// stored order.
QList<Node> treeNodes(Page page);

// A view that opens the document behind its money rows, declared where the view is registered
// (the money rows name no form above the ledgers):
//   catalog.add<Txs_ckxx_frm>("xs_ckxx_frm").declare(FinanceQueries::DrillDown{
//       .journalSource = "yewuzhu", .ledgerWord = "销售"});
// The view takes the row's number from the open journal or ledger (DocumentNumberSource).
struct DrillDown {
    QString journalSource{};   // gsccmx.gl of the document's journal rows
    QString ledgerWord{};      // beizhu of its party-ledger rows
};
using DrillDowns = QList<FormDeclarations::Declared<DrillDown>>;

// The view a journal row opens by its source word gl, and the one a ledger row opens by its
// beizhu when it has a document number; empty: the row opens nothing (payments, repayments,
// other income and expense, repairs). Read from the program's declarations, or from the given
// ones.
QString viewOfJournalSource(const QString& gl);
QString viewOfLedgerRow(const QString& beizhu, const QString& documentNo);
QString viewOfJournalSource(const QString& gl, const DrillDowns& declared);
QString viewOfLedgerRow(const QString& beizhu, const QString& documentNo, const DrillDowns& declared);
}
