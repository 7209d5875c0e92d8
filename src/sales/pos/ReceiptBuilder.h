#pragma once
#include "PosLayout.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

// The text receipt of a posted till sale, as GBK bytes.
namespace ReceiptBuilder {

QByteArray gbk(const QString& text);
// A cell of exactly width bytes: longer text is cut to width - 1 bytes (a cut may split a
// two-byte character), shorter text padded with blanks. A width that is no number, 0 or
// negative gives an empty cell.
QByteArray fittedCell(const QString& text, const QVariant& width);
// A field value as the receipt writes it: numbers in the general format, the rest as text.
QString fieldText(const QVariant& value);

struct Data {
    QString head;              // title1
    QString number;            // the stored document number
    QString salesperson;       // the salesperson code
    QDateTime printedAt;
    QList<QVariantMap> lines;  // one map per sale line with the layout's fields
    QString checkoutLine;
    QString foot;              // end1
};

// The sale's lines as stored, with every field a layout can name (PosLayout::fieldNames).
QList<QVariantMap> storedLines(const QString& number);

// The receipt's lines in order. Throws AppError when a column names a field the lines lack.
QList<QByteArray> build(const QList<ReceiptColumn>& layout, const Data& data);
// The lines each followed by CR LF: what the cashier is shown and what is printed.
QByteArray text(const QList<QByteArray>& lines);
// One raw job on the printer holding text and one LF. Throws AppError with the printer message.
void print(const QString& printer, const QByteArray& text);
}
