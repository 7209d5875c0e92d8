#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The serial texts whose documents the upgrade of a file without the unit history could not put in
// an order that the dates alone decide and that leaves the units where they stand, and those whose
// rows the upgrade of a file that kept the history could not give back the text their documents
// wrote (spchwd, written by the upgrade's rebuild and fill, core/UnitHistoryRebuild). A rename leaves the texts the documents wrote, so such a text's documents may be two
// phones' or one phone's under several texts: an order against the dates that made them fit
// could make one phone two. Those documents get no history, and a delete that would read a unit
// by such a text (no history row of its own) cannot be decided from the file: it is refused,
// nothing written. A refused delete can be mended by hand; a doubled phone cannot.
namespace UndecidedSerials {

inline const QString Table = QStringLiteral("spchwd");

// Keeps a text as undecided (once, regardless of case).
void mark(const QSqlDatabase& db, const QString& text);
// Forgets every undecided text (the history is rebuilt, or a file set back to before it).
void clear(const QSqlDatabase& db);

// The refusal of a delete that reads its units by these texts (the line's serials without a
// history row of the document): empty when none of them is undecided, else the refusal naming the
// first that is. Regardless of case; no query for an empty list.
QString deleteRefusal(const QSqlDatabase& db, const QStringList& serials);

// The words of that refusal, %1 the serial.
inline const QString Refusal =
    QStringLiteral("串号%1在数据库升级时无法从单据确定其前后业务，不能删除此单据，请核对后手工处理");
}
