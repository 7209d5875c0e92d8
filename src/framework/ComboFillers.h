#pragma once
#include <QString>

class QComboBox;

// Fillers of combo boxes from the database. Each replaces the box's items; the box's signals
// stay quiet while it is filled (callers refresh their own views afterwards).

// The distinct values of a column, sorted. Column and table must be plain names
// (letters, digits, underscore); anything else is refused with AppError.
void FillComboDistinct(QComboBox* combo, const QString& column, const QString& table);
// The same with the combo's own object name as the column (a combo named kehulx lists
// the distinct kehulx values).
void FillComboFromColumn(QComboBox* combo, const QString& table);

// "全部" with the value "all" (no restriction in the callers' filters), then every warehouse
// (text mingcheng, value bianhao); the first item is selected.
void FillWarehouseCombo(QComboBox* combo);
// The same over the company accounts, with the text leixing immediately followed by kahao.
void FillAccountCombo(QComboBox* combo);
