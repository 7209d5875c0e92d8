#pragma once
#include "DateUtil.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// Reading stored documents (sales, returns, purchases, returns to suppliers) for their date-range
// lists and their views. Each kind keeps its own SELECT; the filter and the reading are shared.
// A header SELECT names its table z, with the columns liushuihao, riqi, khbianhao (the party),
// ckbianhao and gscc. Every value is bound; dates as half-open day ranges.
namespace DocumentQuery {

// One SELECT with its bound values.
struct Select {
    QString sql;
    QVariantList binds;
};

// A list's choice: a period, optionally one party (customer or supplier) and one warehouse;
// allDates lists every document and ignores the rest ("全部").
struct ListFilter {
    DateUtil::Range period;
    QString partyCode;       // empty: every party
    QString warehouseCode;   // empty: every warehouse
    bool allDates = false;
};

// The choice applied to a header SELECT; newest first (date, then number). A condition of the
// list's own (`always`, with its bound values) holds whatever the choice, "全部" included.
Select filtered(const QString& headerSelect, const ListFilter& filter, const QString& always = {},
                const QVariantList& alwaysBinds = {});

// One stored document for a view.
struct Document {
    bool found = false;
    QVariantMap header;          // header fields with the joined names
    QStringList headerFields;    // in the order of the header's fields
    QString accountText;         // leixing followed by kahao; empty without an account row
    Select lines;                // line rows of the number (linesSelect with the number bound)
};

// Reads the header of a number and its account's text; the lines are linesSelect (one value:
// the number) for the caller to run.
Document loadDocument(const QString& headerSelect, const QString& linesSelect, const QString& number);
}
