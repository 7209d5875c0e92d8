#pragma once
#include "core/GridColumn.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

// Products from the first worksheet of an Excel 97-2003 workbook (.xls, read with FreeXL), all
// into one category. The first row of the sheet names the columns; every further row becomes
// one product. The workbook is read from a timestamped copy in the program's folder.
namespace ProductImport {

// The product fields offered for mapping, in their fixed order, and which of them are numbers.
const QStringList& fields();
bool isNumberField(const QString& field);
// The caption of each field (field caption setting of section sp, the field name by default):
// what the user maps by.
QStringList captions();

// A cell as read: null, a number (qlonglong or double) or text (dates come as text).
// Its text: numbers without exponent and without a ".0" (barcodes stay whole).
QString cellText(const QVariant& cell);
// Its number: numbers as they are, text that is a number, else 0.
double cellNumber(const QVariant& cell);

struct Sheet {
    QString copyPath;               // the workbook copy read
    QStringList headers;            // column names; an empty header cell is named F<n>
    QList<QVariantList> rows;       // the rows below the header, every column present

    // The preview of the sheet: one text column per sheet column (fields c0, c1 ...).
    GridColumns previewColumns() const;
    QList<QVariantMap> previewRows() const;
};

struct Opened {
    QString refusal;   // shown; nothing was kept
    Sheet sheet;
    bool ok() const { return refusal.isEmpty(); }
};

// The copy's name: "yyyy-MM-dd-HH-mm-ss.xls".
QString copyName(const QDateTime& when);
// Step 1: checks the chosen file (exists, ".xls"), copies it into the program's folder under
// the timestamped name (replacing a file of that name) and reads the copy's first worksheet. A
// workbook that cannot be read leaves no copy behind.
Opened open(const QString& path, const QDateTime& now = QDateTime::currentDateTime());
// Reads the first worksheet of a .xls file as it stands.
Opened readWorkbook(const QString& path);

// Step 3: mapping = for each sheet column the caption chosen for it, or empty. The refusal when
// the name's caption is missing or one caption is chosen twice, empty when the mapping is good.
QString mappingRefusal(const QStringList& mapping);

struct Imported {
    QString refusal;
    int count = 0;
};
using Progress = std::function<void(int done, int total)>;
// Step 4: one product per sheet row, in one transaction: a failure rolls every row back and
// throws DbError. New codes "SP" + shared counter (no branch code); stock-tracked, no bundle.
Imported run(const Sheet& sheet, const QStringList& mapping, const QString& categoryKey,
             const QString& categoryName, const Progress& progress = {});
}
