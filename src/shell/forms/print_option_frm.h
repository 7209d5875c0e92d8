#pragma once
#include <QDialog>

#include <memory>

class QButtonGroup;
namespace Ui {
class print_option_frm;
}

// The print settings ("打印设置"): chooses a paper style by unpacking its template pack over
// the templates in the report folder, optionally followed by the receipt-style sales pack.
// The choice is kept in section print_option_frm (myindex, myxs).
class Tprint_option_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tprint_option_frm(QWidget* parent = nullptr);
    ~Tprint_option_frm() override;

    // The archives of the styles, in the order of the radio group, and the receipt pack.
    static QStringList styleArchives();
    static QString receiptArchive();

    int selectedStyle() const;   // -1 when none is chosen
    void setSelectedStyle(int index);
    bool receiptStyle() const;
    void setReceiptStyle(bool on);

public slots:
    void RzBitBtn1Click();   // 确定
    void RzBitBtn2Click();   // 取消

private:
    std::unique_ptr<Ui::print_option_frm> ui;
    QButtonGroup* m_styles = nullptr;
};
