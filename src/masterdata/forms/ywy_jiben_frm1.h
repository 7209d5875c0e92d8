#pragma once
#include "ywy_jiben_frm.h"

// The salesperson picker: the salesperson list without its toolbar, picking into the first
// open caller of its table (after the list's own step).
class Tywy_jiben_frm1 : public Tywy_jiben_frm {
    Q_OBJECT
public:
    explicit Tywy_jiben_frm1(QWidget* parent = nullptr);

protected:
    void rowChosen() override;
};
