#pragma once
#include <QDialog>

class QButtonGroup;
class QLabel;
class QGroupBox;
class QPushButton;
namespace Ui { class printshow_frm; }

// "打印选项": edits the print mode of one document form (section printshow, key = the form's
// module name). The caller sets the title and the key, then runs it modally
// (PrintMode::openOptions does all three).
class Tprintshow_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tprintshow_frm(QWidget* parent = nullptr);
    ~Tprintshow_frm() override;

    QLabel* RzLabel3;          // title
    QGroupBox* RzRadioGroup1;  // "打印选择框" 0, "直接打印" 1, "不打印" 2
    QPushButton* RzBitBtn1;    // "确定"
    QPushButton* RzBitBtn2;    // "取消"

    void setTitle(const QString& title);
    void setKey(const QString& key) { m_key = key; }
    QString key() const { return m_key; }

    int itemIndex() const;          // -1 when no item is marked
    void setItemIndex(int index);   // outside 0..2 marks none

protected:
    void showEvent(QShowEvent* event) override;
    virtual void FormShow();
    virtual void RzBitBtn1Click();

private:
    Ui::printshow_frm* ui;
    QButtonGroup* m_items;
    QString m_key;
};
