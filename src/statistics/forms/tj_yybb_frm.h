#pragma once
#include "core/ReportData.h"
#include "statistics/Facts.h"

#include <QDialog>

class DataGrid;
class GridList;
class QComboBox;
class QDateEdit;
class QPushButton;

// "营业报表": per product, purchases, returns to suppliers, sales and customer returns of a
// period, for all warehouses or one, beside the stock now.
class Ttj_yybb_frm : public QDialog {
    Q_OBJECT
public:
    explicit Ttj_yybb_frm(QWidget* parent = nullptr);

    QComboBox* warehouseCombo;   // "仓库：" (values: "quanbu", then warehouse codes)
    QDateEdit* fromDate;         // 从
    QDateEdit* toDate;           // 到
    QPushButton* queryButton;    // 查询 (RzBitBtn1)
    QPushButton* printButton;    // 打印 (RzBitBtn2)
    QPushButton* designButton;   // 打印设计 (RzBitBtn3)
    DataGrid* grid;              // DBGridEh1
    GridList* list;

    void query();
    // The printout's rows ("frxDBDataset1"), handed to the file's work table first, and variables.
    ReportDataset reportRows();
    ReportVariables reportVariables() const;
    void print(bool design);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_created = false;
};
