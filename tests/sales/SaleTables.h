#pragma once
#include "support/TableRows.h"

// Every table a sale writes, row by row.
inline QStringList saleRows()
{
    return tableRows({"yewuzhu", "yewuc", "kc", "spch", "khinfo", "gscc", "gsccmx", "khhk", "jfmx"});
}
