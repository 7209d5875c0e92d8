#pragma once
#include "PartyList.h"

// Company fund accounts; also the account picker. The built-in account shows only while a
// sales document is open.
class Tgscc_jiben_frm : public PartyList {
    Q_OBJECT
public:
    explicit Tgscc_jiben_frm(QWidget* parent = nullptr);

protected:
    PartyDialog* makeDialog(Mode mode, const QString& code) override;
    void openList() override;
    void FormShow() override;
    void rowChosen() override;
};
