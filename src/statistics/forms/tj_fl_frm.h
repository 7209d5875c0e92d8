#pragma once
#include "core/ReportData.h"
#include "statistics/Summary.h"

#include <QDialog>

class DataGrid;
class GridList;
class QBarSeries;
class QButtonGroup;
class QChart;
class QChartView;
class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

// "统计销售汇总" / "进货汇总查询": the facts of a period (returns only with "减退货") copied into
// the work table and totalled by the key of "汇总方式：", with the ten leading keys as a bar
// chart by the measure of "图表选择". One class for both sides.
class Ttj_fl_frm : public QDialog {
    Q_OBJECT
public:
    explicit Ttj_fl_frm(const Statistics::FactSource& source = Statistics::sales(), QWidget* parent = nullptr);

    QLabel* banner;                      // Image1
    QDateEdit* fromDate;                 // DateTimePicker1
    QDateEdit* toDate;                   // DateTimePicker2
    QList<QRadioButton*> keyButtons;     // RzRadioGroup1: 按客户/按供货商, 按仓库, 按商品, 按业务员, 按日期
    QList<QRadioButton*> measureButtons; // RzRadioGroup2: 金额, 数量 (, 毛利)
    QCheckBox* withReturnsBox;           // "减退货"
    QPushButton* findButton;             // 查找 (RzBitBtn2)
    QPushButton* printButton;            // 打印 (RzBitBtn1), sales only
    QPushButton* designButton;           // 打印设计 menu, sales only
    DataGrid* grid;                      // DBGridEh1
    GridList* list;
    QChartView* chartView;               // DBChart1
    QChart* chart;
    QBarSeries* series;                  // Series1

    Summary::Key key() const;
    Summary::Measure measure() const;
    // 查找: refills the work table, then the grid of the chosen key and the chart.
    void search();
    // The chart over the facts in the work table (a measure click rebuilds only this).
    void buildChart();
    // The chart's bars as "label=value", for tests and screens.
    QStringList bars() const;

    int printedGrouping() const { return m_printedGrouping; }
    ReportVariables reportVariables() const;
    void print(int grouping, bool design);

protected:
    void showEvent(QShowEvent* event) override;

private:
    const Statistics::FactSource& m_source;
    QStringList m_bars;
    int m_printedGrouping = 0;
    Summary::Key m_searchedKey = Summary::Key::Party;
    bool m_created = false;
};

class Ttj_jhfl_frm : public Ttj_fl_frm {
    Q_OBJECT
public:
    explicit Ttj_jhfl_frm(QWidget* parent = nullptr) : Ttj_fl_frm(Statistics::purchases(), parent) {}
};
