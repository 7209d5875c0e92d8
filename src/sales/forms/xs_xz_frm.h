#pragma once
#include "framework/b_xz_frm.h"
#include "sales/SaleLineEntry.h"

#include <optional>

class DocumentEntry;
class SaleDraftHolder;
#include "documents/forms/SerialPicker.h"

// The line dialog of the sales form: opened by the product picker for its current product. It
// proposes the customer tier's price and the member discount, offers the product's units in
// stock in the document's warehouse that the draft has not taken, and on "确定" appends one line
// to the sales form and marks the chosen serials as taken in its draft.
class Txs_xz_frm : public Tb_xz_frm {
    Q_OBJECT
public:
    explicit Txs_xz_frm(QWidget* parent = nullptr);

    SerialPicker* serials;
    QPushButton* historyButton;   // RzRapidFireButton1 "历史价格"

    // Sets the dialog up for a product (the constructor does it for the picker's current one).
    void load(const QString& productCode);
    void showHistory();   // "历史价格"

protected:
    // The same dialog for another form editing a draft (by object name); the descendant loads
    // the picker's product once its own set-up is done.
    Txs_xz_frm(const QString& formName, QWidget* parent);
    void loadPickedProduct();
    void confirm() override;
    // The serial units offered for the product: in stock in the document's warehouse, less the
    // draft's marks.
    virtual QList<SerialPicker::Unit> candidateUnits(const QString& productCode);
    // Whether the quantity may be added: asks when the warehouse's stock falls short.
    virtual bool quantityAllowed(double quantity);
    SaleDraftHolder* holder() const { return m_holder; }
    DocumentEntry* entry() const { return m_entry; }

private:
    QObject* m_form = nullptr;
    DocumentEntry* m_entry = nullptr;
    SaleDraftHolder* m_holder = nullptr;
    std::optional<SaleLineEntry::Product> m_product;
};
