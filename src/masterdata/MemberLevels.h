#pragma once
#include "CrmListing.h"
#include "core/GridColumn.h"

#include <QList>
#include <QString>

// Member levels (table djjf): a name and a points interval; upper bound -1 means none. The level
// of a member's points is found by CustomerRules::levelFor; this is where levels are kept sound:
// unique names, lower bound >= 0, upper above lower, and no two intervals overlapping.
namespace MemberLevels {
inline constexpr double NoUpperBound = -1;

struct Level {
    qint64 id = 0;
    QString name;       // hydj
    double lower = 0;   // jfxx
    double upper = NoUpperBound;   // jfsx
    bool open() const;  // no upper bound
};

// The refusal of a new level against the existing ones (in table order), or empty when it
// may be added. Texts as typed in the editor.
QString check(const QString& name, const QString& lowerText, const QString& upperText, const QList<Level>& existing);

// Every level in table order.
QList<Level> load();

// Checks and appends the level (name without surrounding blanks) in one transaction.
// Returns the refusal (nothing written) or empty.
QString add(const QString& name, const QString& lowerText, const QString& upperText);

// Deletes a level at once; schemes naming it simply never match again.
void remove(qint64 id);

// The editor's grid: every level in table order, and its columns.
CrmListing listing();
GridColumns columns();
}
