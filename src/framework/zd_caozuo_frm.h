#pragma once
#include "b_caozuo_frm.h"
#include "core/FieldCaptions.h"

#include <QList>

class QLabel;
class QLineEdit;

// The caption dialog of one table area ("修改显示列" of a master list): one label and one
// edit per column caption. Opening shows the stored captions; "确定" stores every edit (also an
// empty one) and re-titles the area's list if it is open; "取消" stores nothing.
// Its object name is the area's dialog name (spzd_caozuo_frm, ckzd_caozuo_frm ...).
//
// The lists open it with their area: Tzd_caozuo_frm::open(*FieldCaptions::areaBySection("ck")),
// or with an area of their own for tables outside the master data.
class Tzd_caozuo_frm : public Tb_caozuo_frm {
    Q_OBJECT
public:
    explicit Tzd_caozuo_frm(const FieldCaptions::Area& area, QWidget* parent = nullptr);

    const FieldCaptions::Area& area() const { return m_area; }
    QLineEdit* edit(const QString& key) const;     // by the key it writes
    QLabel* label(const QString& labelKey) const;  // by the key it reads

    // Creates the dialog and runs it modally; returns the dialog result.
    static int open(const FieldCaptions::Area& area);
    // The same for one of the seven master areas (sp, ck, gscc, ghshang, ywy, sjk, fd).
    static int openSection(const QString& section);

protected:
    void confirm() override;

private:
    void FormCreate();
    FieldCaptions::Area m_area;
    QList<QLineEdit*> m_edits;
};
