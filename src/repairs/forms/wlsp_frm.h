#pragma once
#include "core/FieldCaptions.h"
#include "core/PartyTarget.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui { class wlsp_frm; }

class PartyEdit;
class QDateEdit;
class QLineEdit;

// The outside good's dialog ("专业维修商品添加", wlsp_frm.ui): EditMode 0 adds, 1 modifies the register's
// good. The customer picker writes into sxlxr; the stored customer stays unless another one is
// chosen. The opener hands over what follows a save (saved), so the dialog knows no window.
class Twlsp_frm : public QDialog, public PartyTarget {
    Q_OBJECT
public:
    explicit Twlsp_frm(int editMode = 0, const QString& code = {}, QWidget* parent = nullptr);
    ~Twlsp_frm() override;

    int EditMode = 0;
    // Called with the good's code after a save, before the dialog closes (the register shows it).
    std::function<void(const QString& code)> saved;
    QLineEdit *serialEdit, *ownCodeEdit, *nameEdit, *pinyinEdit, *warrantyEdit, *specEdit, *modelEdit, *unitEdit,
        *colourEdit, *remarkEdit;   // spch zbianhao mingcheng pinyin bxsj guige xinghao danwei yanse bz
    QDateEdit* dateEdit;            // djrq
    PartyEdit* customerEdit;        // sxlxr

    void confirm();

    // The caption area of the outside goods (section wxsp) for the caption dialog wlsp_zd_frm.
    static const FieldCaptions::Area& captionArea();
    // That caption dialog, each edit starting with the caption in use (stored, else built in), so
    // that "确定" without a change keeps every caption.
    static QDialog* newCaptionDialog();

    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_code;
    std::unique_ptr<Ui::wlsp_frm> ui;
    bool m_customerChosen = false;
};
