#pragma once
#include "core/PartyTarget.h"
#include "framework/b_caozuo_frm.h"
#include "masterdata/MasterRecords.h"
#include "masterdata/PartyKinds.h"

#include <functional>

class QLineEdit;

// The record dialog of the party lists. Every control of the page is named after the column
// it holds, so loading and saving walk the kind's column list; the save rule itself is
// MasterRecords::save, captions and offered values come from the kind's descriptor, lengths from the field sizes.
// The salesperson edit `ywyxm` (customers and suppliers) holds the name as text and the code
// beside it; the salesperson list writes it through PartyTarget.
//
// A party dialog is its page .ui on this frame:
//     class Tckcz_caozuo_frm : public RecordDialog<Ui::ckcz_caozuo_frm, PartyDialog> {
//         Q_OBJECT
//     public:
//         Tckcz_caozuo_frm(Mode mode, const QString& code, QWidget* parent = nullptr)
//             : RecordDialog(PartyKind::Warehouse, mode, code, parent) {}
//     };
class PartyDialog : public Tb_caozuo_frm, public PartyTarget {
    Q_OBJECT
public:
    using Mode = MasterRecords::Mode;

    PartyDialog(PartyKind kind, Mode mode, const QString& code, QWidget* parent = nullptr);

    PartyKind kind() const { return m_kind; }
    Mode mode() const { return m_mode; }
    QString code() const { return m_code; }   // after a successful add: the new code

    // The values the page holds, by column (what the save writes).
    MasterRecords::Record values() const;

    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;

    // Opens the salesperson list for the `ywyxm` edit; set by the forms registration.
    static std::function<void()>& openSalespersonList();

signals:
    void saved(const QString& code);

protected:
    // The page is in place: captions, offered values, lengths, defaults, the record on modify.
    void pageReady() override;
    void confirm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QWidget* field(const QString& column) const;

private:
    void load();
    void setFieldValue(QWidget* w, const QVariant& value);
    // The kind's required fields carry a red "*" (object name "required_<column>").
    void markRequired(QWidget* w, const QString& column);

    PartyKind m_kind;
    Mode m_mode;
    QString m_code;
    QString m_salesperson;   // code beside the ywyxm edit
};
