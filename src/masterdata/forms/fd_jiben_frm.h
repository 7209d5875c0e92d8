#pragma once
#include "PartyList.h"

// Branches. The list picks nothing.
class Tfd_jiben_frm : public PartyList {
    Q_OBJECT
public:
    explicit Tfd_jiben_frm(QWidget* parent = nullptr);

protected:
    PartyDialog* makeDialog(Mode mode, const QString& code) override;
};
