#pragma once
#include "documents/DocumentPosting.h"
#include "documents/KindId.h"
#include "documents/DocumentMoney.h"
#include "masterdata/RecordInUse.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Every kind of document the shop posts, defined once: its tables, number prefix, money, journal
// word, which master codes it holds (for the in-use tests), where its lines carry serials, its
// print template and print-mode key, and the forms that list and show it. The lists that must know
// every kind (in-use probes, the serial trace, the shop checker, the clearing) are derived from
// all(); adding a kind is one descriptor here plus its posting.
namespace Documents {

// A master record whose code a document may hold (the master data's own list).
using Master = MasterInUse::Master;

// The table of a master's records (sp, ck, yewuyuan, khinfo, gy, gscc), keyed by bianhao.
QString masterTable(Master master);
// What the shop calls one of its records in a refusal (商品, 仓库, 业务员, 客户, 供应商, 账号).
QString masterWord(Master master);

// One column of the header or of the lines that holds a master code.
struct CodeColumn {
    Master master;
    QString column;
};

struct Kind {
    KindId id;
    QString name;              // the document's name as the shop says it ("销售单")
    QString headerTable;       // one row per document, keyed by numberColumn
    QString lineTable;         // its lines, keyed by the same number; empty: a document without lines
    QString numberColumn = QStringLiteral("liushuihao");
    QString prefix;            // document numbers: prefix + the shared counter
    bool branchNumbered = false;   // the current branch's code before the prefix (repairs)
    const DocumentMoney::Kind* money = nullptr;   // how it settles with its party; null: no money
    QString journalSource;     // gsccmx.gl of its journal rows; empty: it writes none
    bool pointsRows = false;   // jfmx rows under its number
    bool mayHaveNoLines = false;   // a header without lines is whole (an order saved before its lines)
    // The master codes that keep a master record from being deleted while a document holds
    // them, in its header and in its lines (a line's khbianhao is the customer on sales lines,
    // the supplier on purchase lines). An order holds none: deleting what it names is allowed.
    QList<CodeColumn> headerCodes;
    QList<CodeColumn> lineCodes;
    // Lines that several kinds share under their numbers (the repairs' parts in spwxc) and the
    // codes they hold in use; empty: none.
    QString sharedLineTable;
    QList<CodeColumn> sharedLineCodes;
    // Header columns that name a master record without holding it in use (a paying document's
    // header repeats the party, warehouse and salesperson of its lines; a give-back or
    // conversion row repeats its lend row's codes, its warehouse chosen anew). A posting checks
    // that every record these and the codes above name exists (postingTables().named).
    QList<CodeColumn> headerNames;
    QString serialColumn;      // the line column listing the units moved (line breaks); empty: none
    // The serial trace shows a tab of its lines (a kind with a serial column and a party; the
    // transfer's units are found where they lie, its lines name no party).
    bool serialTraceTab = false;
    bool movesStock = false;   // its posting moves kc
    QString printTemplate;     // the document print ("提货单.fr3"); empty: none
    QString printModeKey;      // section printshow key of its entry form ("xs_xs_pas")
    QString entryForm, listForm, viewForm;   // object names of its forms (empty: none yet)
    // A condition on the header (fixed text) under which it has settled and holds its journal
    // row; empty: every header does (a repair settles only when collected).
    QString settledWhen;

    // The line column holding the given master's code; empty when the lines hold none.
    QString lineColumnOf(Master master) const;
};

// Every kind, in the order the goods flow (the serial trace shows its tabs in this order):
// purchase, sale, return to a supplier, customer return, purchase order, customer order, transfer.
const QList<const Kind*>& all();
const Kind& of(KindId id);

// Where the posting skeleton writes a kind, from the descriptor (built once per kind): its
// prefix, header table, number column and the lines deleted with it (its line table, or the
// lines it shares with another kind; none for the loans, whose rows are all in the header table).
const DocumentPosting::Tables& postingTables(KindId id);

// How the paying kinds settle with their party (DocumentMoney::settle / reverse).
const DocumentMoney::Kind& saleMoney();
const DocumentMoney::Kind& customerReturnMoney();
const DocumentMoney::Kind& purchaseMoney();
const DocumentMoney::Kind& supplierReturnMoney();
const DocumentMoney::Kind& repairMoney();
const DocumentMoney::Kind& professionalRepairMoney();

// A table of the schema that holds document rows (or rows under a document's number) and
// belongs to no kind, with the reason. The schema test fails on any other unowned table whose
// rows are documents or their lines.
struct OwnedElsewhere {
    QString table;
    QString reason;
};
const QList<OwnedElsewhere>& tablesOwnedElsewhere();

// Every table of documents or of rows under their numbers: the kinds' headers, lines and shared
// lines, then the tables owned elsewhere. What the clearings of business data empty.
QStringList documentTables();
// Hands them to the data clearing (installLayerHooks, at start).
void installClearingTables();

// A stored document read through its kind: the header row and its lines in stored order, each as
// column -> value. An unknown number gives an empty header.
struct Stored {
    QVariantMap header;
    QList<QVariantMap> lines;
    bool found() const { return !header.isEmpty(); }
};
Stored load(const Kind& kind, const QString& number);
}
