#pragma once
#include <QList>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace Ui { class SerialPicker; }

// The serial choice of the line dialogs: the chosen serials on the left, the candidates with
// check boxes on the right, so that "<<" between them points the way it moves. A serial is
// typed (Enter), moved checked ("<<") or moved back (double-click). Every move reports the
// number of chosen serials.
class SerialPicker : public QWidget {
    Q_OBJECT
public:
    struct Unit {
        qint64 rowId = 0;   // spch rowid
        QString serial;
    };

    explicit SerialPicker(QWidget* parent = nullptr);
    ~SerialPicker() override;

    QLineEdit* entry;         // RzEdit5
    QListWidget* candidates;  // RzCheckList1
    QCheckBox* allBox;        // RzCheckBox1 "全选"
    QPushButton* moveButton;  // RzBitBtn3 "<<"
    QListWidget* chosenList;  // RzListBox1

    void setCandidates(const QList<Unit>& units);
    void setChosen(const QList<Unit>& units);
    QList<Unit> chosen() const;

    // Enter in the entry: the typed serial, in its one form, must be one line (core/SerialText) and
    // a candidate, regardless of case or form ("这种商品无此编号").
    void typeSerial();
    void moveChecked();            // "<<"
    void checkAll(bool on);        // "全选"
    void moveBack();               // double-click in the chosen list

signals:
    void chosenCountChanged(int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::SerialPicker* ui;
};

// The lower part of a line dialog that takes units: the picker, then 确定 and 取消 at the right.
// After each move the quantity edit shows the number of chosen units (it may still be typed over).
struct SerialLineParts {
    SerialPicker* serials;
    QPushButton* okButton;
    QPushButton* cancelButton;
};
SerialLineParts addSerialLineParts(QWidget* dialog, QBoxLayout* layout, QLineEdit* quantityEdit);
