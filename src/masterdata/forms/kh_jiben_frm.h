#pragma once
#include "PartyList.h"

class CrmPanel;

// Customers and members, grouped by region and price class; also the customer picker of the
// sales, return, order, loan, repair and points forms.
class Tkh_jiben_frm : public PartyList {
    Q_OBJECT
public:
    explicit Tkh_jiben_frm(QWidget* parent = nullptr);

    // Public for the customer dialog, which refreshes the groups after a save.
    void RefreshCustomerGroupTree() { RefreshGroupTree(); }
    // "修改" on the current customer (the points history's "客户信息").
    void modifyCurrent();

    CrmPanel* recordPanel;   // RzSizePanel1

protected:
    PartyDialog* makeDialog(Mode mode, const QString& code) override;
    QString listSql() const override;
    void rowChosen() override;
};
