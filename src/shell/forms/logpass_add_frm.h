#pragma once
#include "core/PartyTarget.h"

#include <QDialog>

namespace Ui {
class logpass_add_frm;
}
class Tlogpass_frm;

// What the add and modify dialogs of a login user share: the four edits, Enter moving to
// the next field, and the salesperson edit (text = name, the code kept beside it).
class LogpassDialog : public QDialog, public PartyTarget {
    Q_OBJECT
public:
    explicit LogpassDialog(QWidget* parent = nullptr);
    ~LogpassDialog() override;

    void setSalesperson(const QString& code, const QString& name);
    QString salespersonCode() const { return m_salespersonCode; }

    // The salesperson picker writes its choice into the edit ywybh.
    void setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                  const PartyExtra& extra) override;
    QString partyCode(const QString& edit) const override;

    // Catalog key of the salesperson picker; while it is not in the catalog the edit stays disabled.
    static QString pickerForm() { return QStringLiteral("ywy_jiben_frm1"); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    Tlogpass_frm* userWindow() const;

    Ui::logpass_add_frm* ui;

private:
    void ywybhClick();
    QString m_salespersonCode;
};

class Tlogpass_add_frm : public LogpassDialog {
    Q_OBJECT
public:
    explicit Tlogpass_add_frm(QWidget* parent = nullptr);

protected:
    void done(int r) override;

private:
    void RzBitBtn1Click();
    void reloadUserWindow();
};
