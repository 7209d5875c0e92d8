#pragma once
#include <QString>
#include <QStringList>

// The serials a document line lists in its ch1: one per line. Every posting, delete and draft
// reads a stored list through split(), so a serial holding a blank is one serial everywhere.
namespace SerialList {

// Split at CR and LF only; each piece trimmed (inner blanks kept), empty pieces dropped, order
// kept.
QStringList split(const QString& ch1);

// Whether the list holds the serial, regardless of case.
bool contains(const QStringList& serials, const QString& serial);
}
