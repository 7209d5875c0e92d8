#pragma once
#include "core/PartyTarget.h"
#include "core/forms/B_ck_frm.h"
#include "core/DocumentNumberSource.h"

class PartyEdit;
class QComboBox;
class QToolButton;
namespace Ui { class jinhuo_ck_frm; }

// The purchase list "进货列表": stored purchases over a period, optionally of one supplier and
// one warehouse; prints the list (and opens its template in the designer), opens a purchase in
// the view and deletes a purchase (its exact reversal).
class Tjinhuo_ck_frm : public TB_ck_frm, public PartyTarget, public DocumentNumberSource {
    Q_OBJECT
public:
    explicit Tjinhuo_ck_frm(QWidget* parent = nullptr);
    ~Tjinhuo_ck_frm() override;

    PartyEdit* ghshang;            // ghshang "供货商：" (name, code kept)
    QToolButton* pickSupplier;     // SpeedButton1
    QToolButton* clearSupplier;    // SpeedButton2 "清除"
    QComboBox* warehouse;          // RzComboBox1 "仓库："

    // PartyTarget: the supplier picker writes ghshang.
    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;

    // DocumentNumberSource (it serves one view): the current row's number.
    QString currentDocumentNumber(const QString& view) const override;

protected:
    void FormCreate() override;
    void query() override;
    void showAll() override;
    void viewDocument() override;
    void deleteDocument() override;

private:
    Ui::jinhuo_ck_frm* ui;
};
