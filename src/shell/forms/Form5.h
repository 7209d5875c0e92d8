#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class Form5;
}

// The login dialog. Accepted after a successful login; any other end (取消, Escape, the close
// box) is a rejection, on which the caller ends the program. 确定 does not wait for the whole-file
// check of the start (a write of the login waits for it); when it has already found the file
// damaged, the dialog ends with FileDamaged.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    enum { FileDamaged = 2 };

    explicit TForm5(QWidget* parent = nullptr);
    ~TForm5() override;

public slots:
    void RzBitBtn1Click();   // 确定

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::Form5> m_ui;
};
