#pragma once
#include "PartyList.h"

// Salespeople, grouped by department; its double-click fills the salesperson of an open
// customer or supplier dialog.
class Tywy_jiben_frm : public PartyList {
    Q_OBJECT
public:
    explicit Tywy_jiben_frm(QWidget* parent = nullptr);

protected:
    PartyDialog* makeDialog(Mode mode, const QString& code) override;
    void rowChosen() override;
};
