#pragma once
#include <QDialog>

#include <memory>

namespace Ui { class hytixing_frm; }
class DataGrid;
class GridList;
class QPlainTextEdit;
class QPushButton;

// Member reminders ("事件提醒"): those due today (on opening) or all of them, the text of the
// chosen one below the grid; adds and deletes reminders.
class Thytixing_frm : public QDialog {
    Q_OBJECT
public:
    explicit Thytixing_frm(QWidget* parent = nullptr);
    ~Thytixing_frm() override;

    QPushButton* todayButton;    // RzBitBtn1 "当日提醒"
    QPushButton* deleteButton;   // RzBitBtn2 "删除提醒"
    QPushButton* addButton;      // RzBitBtn3 "添加提醒"
    QPushButton* allButton;      // RzBitBtn4 "全部提醒"
    DataGrid* grid;              // DBGridEh1
    GridList* list;
    QPlainTextEdit* textMemo;    // DBMemo1: context of the chosen row

    void showToday();
    void showAllReminders();
    void removeCurrent();
    void addReminder();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showText();

    std::unique_ptr<Ui::hytixing_frm> ui;
};
