#pragma once
#include "RepairWindow.h"

#include <memory>

namespace Ui { class wlspwx_frm; }

class QDateEdit;

// The professional repair window ("专业维修"): outside goods. Its first page "外来商品" is the
// register of outside goods (date search, add, modify, delete, the caption dialog), laid out in
// wlspwx_frm.ui.
class Twlspwx_frm : public TRepairWindow {
    Q_OBJECT
public:
    explicit Twlspwx_frm(QWidget* parent = nullptr);
    ~Twlspwx_frm() override;

    QDateEdit* registerFrom;   // DateTimePicker1 "从："
    QDateEdit* registerTo;     // DateTimePicker2 "到:"
    DataGrid* registerGrid;    // DBGridEh1
    GridList* goods;

    void searchGoods();        // "查找": registered in the days, both ends kept
    void showAllGoods();       // "全部"
    void addGood();
    void modifyGood();
    void removeGood();
    // The register's current good; empty without one.
    QString currentGood() const;
    // After a save of the good dialog: the register again, on that good.
    void goodSaved(const QString& code);
    Q_INVOKABLE void retitleColumns();

private:
    // The good's dialog, told to show the saved good in the register.
    void openGood(int editMode, const QString& code);

    std::unique_ptr<Ui::wlspwx_frm> registerUi;
};
