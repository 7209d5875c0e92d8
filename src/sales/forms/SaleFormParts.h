#pragma once
#include "core/GridColumn.h"
#include "sales/SaleDraft.h"

#include <QList>
#include <QVariantMap>

class QCheckBox;
class QLineEdit;
class TB_xs_frm;

// What the sales desk and the POS till share on screen: the twelve line columns, the grid rows
// of a draft, and the header read from the form.
namespace SaleFormParts {

QList<GridColumn> lineColumns();
// The draft's lines with the product's name, spec, model and colour and the line points.
QList<QVariantMap> lineRows(const SaleDraft& draft);

struct AmountEdits {
    QLineEdit* zk;
    QLineEdit* yfjine;
    QLineEdit* sfjine;
    QLineEdit* qita;
    QCheckBox* discountBox;
};
// The draft's header as the form's edits show it.
void readHeader(SaleDraft::Header& h, const TB_xs_frm& form, const AmountEdits& amounts);
}
