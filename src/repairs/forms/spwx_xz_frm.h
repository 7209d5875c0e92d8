#pragma once
#include "framework/b_xz_frm.h"
#include "repairs/RepairKinds.h"

#include <QString>

class RepairDraftHolder;

// The parts dialogs of both repair windows, on the line-entry frame: add a line for the product
// picker's product (closing itself and the picker) or change the window's current line (staying
// open). They write only into the window's draft.
class TRepairLineDialog : public Tb_xz_frm {
    Q_OBJECT
public:
    enum class Mode { Add, Modify };
    TRepairLineDialog(Repairs::RepairKind kind, Mode mode, QWidget* parent = nullptr);

protected:
    void confirm() override;
    void FormShow() override;

private:
    Repairs::RepairKind m_kind;
    Mode m_mode;
    RepairDraftHolder* m_holder = nullptr;
    QVariantMap m_product;   // the picker's product (add)
};

class Tspwx_xz_frm : public TRepairLineDialog {
    Q_OBJECT
public:
    explicit Tspwx_xz_frm(QWidget* parent = nullptr);
};
class Twlspwx_xz_frm : public TRepairLineDialog {
    Q_OBJECT
public:
    explicit Twlspwx_xz_frm(QWidget* parent = nullptr);
};
class Tspwx_xg_frm : public TRepairLineDialog {
    Q_OBJECT
public:
    explicit Tspwx_xg_frm(QWidget* parent = nullptr);
};
class Twlspwx_xg_frm : public TRepairLineDialog {
    Q_OBJECT
public:
    explicit Twlspwx_xg_frm(QWidget* parent = nullptr);
};
