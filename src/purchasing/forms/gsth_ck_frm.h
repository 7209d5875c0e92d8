#pragma once
#include "core/PartyTarget.h"
#include "core/forms/B_ck_frm.h"
#include "core/DocumentNumberSource.h"

class PartyEdit;
class QComboBox;
class QToolButton;

// "公司退货列表": stored returns to suppliers over a period, optionally of one supplier and one
// warehouse; prints the list (and opens its template in the designer), opens a return in the
// view and deletes a return (its exact reversal) after the question.
class Tgsth_ck_frm : public TB_ck_frm, public PartyTarget, public DocumentNumberSource {
    Q_OBJECT
public:
    explicit Tgsth_ck_frm(QWidget* parent = nullptr);

    PartyEdit* ghshang;            // ghshang "供货商：" (name, code kept)
    QToolButton* pickSupplier;     // SpeedButton1
    QToolButton* clearSupplier;    // SpeedButton2 "清除"
    QComboBox* warehouse;          // RzComboBox1 "仓库："

    // PartyTarget: the supplier picker writes ghshang.
    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;

    // DocumentNumberSource (it serves one view): the current row's number; empty on an empty list.
    QString currentDocumentNumber(const QString& view) const override;

protected:
    void FormCreate() override;
    void query() override;
    void showAll() override;
    void viewDocument() override;
    void deleteDocument() override;
};
