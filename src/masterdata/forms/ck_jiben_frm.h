#pragma once
#include "PartyList.h"

// Warehouses; also the warehouse picker of the document, stock and repair forms.
class Tck_jiben_frm : public PartyList {
    Q_OBJECT
public:
    explicit Tck_jiben_frm(QWidget* parent = nullptr);

protected:
    PartyDialog* makeDialog(Mode mode, const QString& code) override;
    void rowChosen() override;
};
