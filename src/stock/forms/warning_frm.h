#pragma once
#include "core/ReportData.h"
#include "stock/StockAlarm.h"

#include <QColor>
#include <QDialog>

class DataGrid;
class GridList;
class QLabel;
class QPushButton;

// "库存报警": the products whose total stock lies outside their limits, red above the upper
// limit and blue below the lower one, with the supplier of the latest purchase. The totals are
// rebuilt once when the form opens; the filter buttons only choose the side.
class Twarning_frm : public QDialog {
    Q_OBJECT
public:
    explicit Twarning_frm(QWidget* parent = nullptr);

    QLabel* banner;               // Image1 (data/image/top.jpg)
    QPushButton* allButton;       // "全部"
    QPushButton* upperButton;     // "仅上限"
    QPushButton* lowerButton;     // "仅下限"
    QPushButton* printButton;     // "打印"
    QPushButton* designButton;    // "打印设计"
    QPushButton* exportButton;    // "导出xls"
    QPushButton* closeButton;     // "退出"
    DataGrid* grid;               // DBGridEh1
    GridList* list;

    void showSide(StockAlarm::Side side);
    StockAlarm::Side side() const { return m_side; }

    // How a cell is drawn: the row's text colour (red above the upper limit, else blue) and the
    // background (#FFFFD2 for the selected cell, else white).
    QColor textColour(int row) const;
    QColor background(int row, int column) const;

    // The printout's rows and variable.
    ReportDataset reportRows() const;
    ReportVariables reportVariables() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void print(bool design);

    StockAlarm::Side m_side = StockAlarm::Side::Both;
    bool m_created = false;
};
