#pragma once
#include <QDialog>
#include <functional>

namespace Ui {
class logpass_add_frm;
}
class Tlogpass_frm;

// What the add and modify dialogs of a login user share: the four edits, Enter moving to
// the next field, and the salesperson edit (text = name, the code kept beside it).
class LogpassDialog : public QDialog {
    Q_OBJECT
public:
    explicit LogpassDialog(QWidget* parent = nullptr);
    ~LogpassDialog() override;

    // Written by the salesperson picker.
    void setSalesperson(const QString& code, const QString& name);
    QString salespersonCode() const { return m_salespersonCode; }

    // Opens the salesperson picker for the dialog that is open; while none is installed the
    // salesperson edit stays disabled.
    using PickerOpener = std::function<void()>;
    static void setSalespersonPicker(PickerOpener opener);
    static bool hasSalespersonPicker();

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
