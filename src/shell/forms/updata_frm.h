#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class updata_frm;
}

// The database upgrade wizard: an introduction page, then the work page with the log.
class Tupdata_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tupdata_frm(QWidget* parent = nullptr);
    ~Tupdata_frm() override;

private slots:
    void btnNextClick();
    void btnStartClick();

private:
    std::unique_ptr<Ui::updata_frm> m_ui;
};
