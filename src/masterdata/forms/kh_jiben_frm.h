#pragma once
#include "PartyList.h"

// Customers and members, grouped by region and price class; also the customer picker of the
// sales, return, order, loan, repair and points forms.
class Tkh_jiben_frm : public PartyList {
    Q_OBJECT
public:
    explicit Tkh_jiben_frm(QWidget* parent = nullptr);

    // Public for the customer dialog, which refreshes the groups after a save.
    void RefreshCustomerGroupTree() { RefreshGroupTree(); }

protected:
    PartyDialog* makeDialog(Mode mode, const QString& code) override;
    QString listSql() const override;
    void rowChosen() override;
};
