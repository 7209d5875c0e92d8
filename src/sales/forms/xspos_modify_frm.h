#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;

// The till's one-value input (price or discount of a line). The caller sets caption, prompt
// and value and converts the text itself after OK. The edit takes typed numbers only; OK and
// Enter refuse a text that is no number (core/TypedNumber) and the dialog stays open.
// Ctrl+Break cancels; Esc in the edit does nothing.
class Txs_xspos_modify_frm : public QDialog {
    Q_OBJECT
public:
    explicit Txs_xspos_modify_frm(QWidget* parent = nullptr);

    QLabel* promptLabel;   // RzLabel1
    QLineEdit* valueEdit;  // RzEdit1

    void setUp(const QString& caption, const QString& prompt, const QString& value);
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
