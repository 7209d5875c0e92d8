#pragma once
#include "documents/KindId.h"

#include <QList>
#include <QString>
#include <QVariantList>

// Where a unit is and which documents carried it, GUI-free: the serial trace's line lists
// and the unit's status, and the rename of a unit's serial.
namespace SerialTrace {

// The line tables the trace reads, one per kind of document that has a tab there
// (Documents::Kind::serialTraceTab), in the kinds' order: purchase, sale, return to a supplier,
// customer return.
using Lines = Documents::KindId;
const QList<Lines>& allLines();

struct Select {
    QString sql;
    QVariantList binds;
    static QString keyColumn() { return QStringLiteral("lineid"); }   // rowid of the line
};

// The lines of one kind whose serial list holds the text anywhere (% and _ match themselves), or
// the unit's text as stored where the unit was read in another form (status().serial), with party,
// product and salesperson names joined: lineid, liushuihao, czkh, shuliang, spmingcheng, spguige,
// spxinghao, spyanse, czywy, ch1 (the serial list), spbianhao, ckbianhao.
Select lines(Lines kind, const QString& serial, const QString& storedAs = {});

enum class Status { Missing, Sold, InStock, Lent };
QString statusText(Status status);   // "不存在", "已销售", "未销售", "已借出"

struct Result {
    QString serial;          // the text traced (trimmed); a unit's text as stored where the unit was
                             // read in another form (a file of an earlier version: "ＬＭ３" for LM3)
    Status status = Status::Missing;
    QString warehouseName;   // only for a unit in stock
    qint64 unitRowId = 0;    // spch rowid; 0 when missing
};
// The status of the serial's unit (StockLedger::unitOf: regardless of case, and in its one form).
// The serial is the trimmed entry; an empty one gives nothing to trace (callers check serialOf first).
Result status(const QString& serial);

// The entry as traced: cut at a NUL, blanks and line breaks around removed, full-width forms and
// blanks folded (SerialText::oneForm). A lookup only: a text that is not one line is still traced.
QString serialOf(const QString& typed);

// Gives the unit the new serial in its one form (core/SerialText: trimmed, full-width forms read as
// ASCII) in one transaction: refused when it is blank, when it is not one line (a line break, a tab,
// another control or a format character: SerialText::NotOneLineRefusal), when another unit already
// carries a text reading as it (in any case or form: "已经存在所写串号，不能保存"), and when the unit no longer carries oldSerial (the serial
// the edit shows) in stock: renamed, sold, lent or gone since ("此串号已不存在，不能修改",
// "串号<old>已不在库存中，不能修改"), and when a phone left under the new text (returned to the
// supplier, StockLedger::SerialWithHistoryRefusal). The history follows the unit by its row and
// keeps the texts the documents wrote, as do their lines. Returns the refusal, empty when renamed.
QString rename(qint64 unitRowId, const QString& oldSerial, const QString& newSerial);

// The unit the serial edit changes, as its caller holds it: the unit-serial list's current row
// or the trace's serial. The caller hears of the new text.
class UnitSource {
public:
    virtual ~UnitSource() = default;
    virtual qint64 currentUnitRowId() const = 0;
    virtual QString currentUnitSerial() const = 0;
    virtual void unitRenamed(const QString& newSerial) = 0;
};
}
