#pragma once
#include <QStringList>

// Every row of the given tables in rowid order, one text line per row ("table|v1|v2|..."), so that
// a test can compare the database before and after a posting and its reversal.
QStringList tableRows(const QStringList& tables);
