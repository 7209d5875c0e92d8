#pragma once
#include <QObject>
#include <QString>

// The stock row the user has chosen in the stock view. Forms opened from the view (the stocktake
// dialog) find the open view in the FormRegistry ("kc_frm") and read the row through this, never
// through its widgets.
class StockRowSource {
public:
    virtual ~StockRowSource() = default;
    // Product code (spbianhao) of the current row; empty when no row is chosen.
    virtual QString productCode() const = 0;
    // Warehouse code (ckbianhao) of the current row; empty when no row is chosen.
    virtual QString warehouseCode() const = 0;
    // Stock quantity (sl) of the current row as shown; 0 when no row is chosen.
    virtual double quantity() const = 0;
};

inline StockRowSource* stockRowSourceOf(QObject* form) { return dynamic_cast<StockRowSource*>(form); }
