#pragma once
#include "core/Money.h"

#include <QDialog>

#include <memory>

namespace Ui { class Form1; }

class QLineEdit;
class QPushButton;

// "修改零售价格": the retail price of a bundle, started with its current lsjia. "确定" writes
// the typed amount (BundleService::setRetailPrice); what is no amount or negative is refused and
// the dialog stays open.
class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QLineEdit* priceEdit;       // RzEdit1 "修改零售价："
    QPushButton* okButton;      // RzBitBtn1 "确定"
    QPushButton* cancelButton;  // RzBitBtn2 "取消"

    Money RetailPricePreset;    // shown first
    void setBundle(const QString& bundleCode);
    // "确定": true when written (the dialog is then accepted).
    bool confirm();

private:
    std::unique_ptr<Ui::Form1> ui;
    QString m_bundle;
};
