#pragma once
#include "core/GridColumn.h"
#include "core/PartyTarget.h"
#include "sales/SaleDraft.h"

#include <QList>
#include <QVariantMap>

class DataGrid;
class Txs_ts_frm;
namespace EntryFooter { struct Edits; }
class QCheckBox;
class QLabel;
class QLineEdit;
class TB_xs_frm;

// What the sales desk, the customer return and the POS till share on screen: the twelve line
// columns, the grid rows of a draft, the header read from the form and the points column rule.
namespace SaleFormParts {

QList<GridColumn> lineColumns();
// The draft's lines with the product's name, spec, model and colour and the line points.
QList<QVariantMap> lineRows(const SaleDraft& draft);

// The draft's header as the form's edits show it (the base's header reader and the footer's).
void readHeader(SaleDraft::Header& h, const TB_xs_frm& form, const EntryFooter::Edits& amounts);
// The payment prompt (Txs_ts_frm on its prompt page, or a descendant) over the footer: shows
// the lines' total and the footer's amounts and, when accepted, writes the chosen ones back.
// False when it was cancelled.
bool askPayment(Txs_ts_frm* prompt, const EntryFooter::Edits& footer, const Money& linesTotal);
// The line points column shows only while points are counted per product.
void showPointsColumn(DataGrid& grid);

// The member line of the sales desk and the till, written by the customer picker: the member
// text on a status pane, the points and the level (the card number as its hint) on two hidden
// labels; the line dialogs take the level from there.
struct MemberLine {
    QLabel* pane = nullptr;     // RzStatusPane5
    QLabel* points = nullptr;   // RzLabel16
    QLabel* level = nullptr;    // RzLabel17
    // Creates the two labels hidden under `parent` and takes the pane.
    MemberLine(QLabel* statusPane, QWidget* parent);
    void show(const MemberDetails& member) const;
};
}
