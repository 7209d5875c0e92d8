#pragma once
#include <QList>

class QAction;
class RowsModel;

// The part of a product picker caller that lives in widgets: its lines, which the picker's
// lower grid mirrors, and its line popup, which the lower grid offers. The rest of the caller
// is ProductPickerCaller (GUI-free).
class ProductPickerHost {
public:
    virtual ~ProductPickerHost() = default;
    // The caller's lines, nullptr when it has none.
    virtual RowsModel* pickerLines() = 0;
    // The caller's own line popup entries (they act on the caller's current line).
    virtual QList<QAction*> pickerPopupActions() { return {}; }
    // Makes a line the caller's current one (the lower grid moves with the caller's lines).
    virtual void selectLine(int row) { (void)row; }
};
