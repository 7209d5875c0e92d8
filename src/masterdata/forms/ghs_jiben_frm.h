#pragma once
#include "PartyList.h"

// Suppliers; also the supplier picker of the purchase-side forms.
class Tghs_jiben_frm : public PartyList {
    Q_OBJECT
public:
    explicit Tghs_jiben_frm(QWidget* parent = nullptr);

protected:
    PartyDialog* makeDialog(Mode mode, const QString& code) override;
    QString listSql() const override;
    void rowChosen() override;
};
