#pragma once
#include "shell/forms/logpass_add_frm.h"

// Modifies the login user selected in the user window. An empty password keeps the old one.
class Tlogpass_modf_frm : public LogpassDialog {
    Q_OBJECT
public:
    explicit Tlogpass_modf_frm(QWidget* parent = nullptr);
    int editedUserId() const { return m_id; }

protected:
    void done(int r) override;

private:
    void RzBitBtn1Click();
    int m_id = 0;
};
