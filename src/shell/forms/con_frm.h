#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class con_frm;
}

// Records a database path in data/connection.ini and ends the program. Reached only from the
// main window's hidden entry "更改设置"; the program always opens the database of its own folder.
class Tcon_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tcon_frm(QWidget* parent = nullptr);
    ~Tcon_frm() override;

public slots:
    void RzButton1Click();

private:
    std::unique_ptr<Ui::con_frm> m_ui;
};
