#pragma once
#include <QSet>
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

// A serial as the serial columns compare it (ASCII letters regardless of case).
QString foldedSerial(const QString& serial);

// The serials (foldedSerial) that lend lines of the product still list as out.
QSet<QString> lentSerials(const QString& productCode);
}
