#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
namespace SerialTrace { class UnitSource; }

// "修改串号": gives a unit in stock a new serial. The unit comes from its caller, found in the
// registry in this order: the unit-serial list, then the serial trace.
class Tspch_xg : public QDialog {
    Q_OBJECT
public:
    explicit Tspch_xg(QWidget* parent = nullptr);

    QLineEdit* oldSerial;      // "原串号：" (read-only)
    QLineEdit* newSerial;      // "修改后串号："
    QPushButton* okButton;     // "确定"
    QPushButton* backButton;   // "返回"

    static const QStringList& callers();
    void confirm();

private:
    SerialTrace::UnitSource* caller() const;
};
