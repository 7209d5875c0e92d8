#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;

// "钱箱设置": port, printer family and whether the checkout opens the drawer.
class TfrmCashBoxSetting : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCashBoxSetting(QWidget* parent = nullptr);

    QComboBox* cbPort;
    QComboBox* cbPrint;
    QCheckBox* ckCashBoxAvaiable;

    void confirm();   // "确定": writes the three settings
};
