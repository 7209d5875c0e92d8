#pragma once
#include "core/ReportData.h"
#include "statistics/Facts.h"

#include <QDialog>

class DataGrid;
class GridList;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

// "实际销售报表" / "实际进货报表": the facts of one day (page 日报表) or of a range (月报表) with
// their sums. One class for both sides; the fact source decides tables, columns, templates and
// the default-page key (tj_frm/pageindex, tj_frm/tj_jh_frm).
class Ttj_frm : public QDialog {
    Q_OBJECT
public:
    explicit Ttj_frm(const Statistics::FactSource& source = Statistics::sales(), QWidget* parent = nullptr);

    QTabWidget* pages;                 // RzPageControl2 (sales) / RzPageControl1 (purchases)
    QDateEdit* dayDate;                // DateTimePicker1
    QDateEdit* fromDate;               // DateTimePicker2
    QDateEdit* toDate;                 // DateTimePicker3
    QPushButton* dayFindButton;        // 查找 of page 0
    QPushButton* monthFindButton;      // 查找 of page 1
    QLabel* dayDefaultLabel;           // "设置成默认" of page 0
    QLabel* monthDefaultLabel;         // "设置成默认" of page 1
    DataGrid* grid;                    // DBGridEh1
    GridList* list;

    // Runs the query of the page shown (the mode follows the page).
    void query();
    Statistics::ReportMode mode() const { return m_mode; }
    Statistics::Period period() const;
    // "设置成默认" of a page: stores it as the page to open on.
    void makeDefault(int page);
    // The printout's rows and variables ("frxDBDataset1").
    ReportDataset reportRows() const;
    ReportVariables reportVariables() const;
    void print(const QString& templateFile, bool design);
    QString listTemplate() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPage(int page);
    void FormCreate();

    const Statistics::FactSource& m_source;
    Statistics::ReportMode m_mode = Statistics::ReportMode::Day;
    QList<QLabel*> m_banners;
    bool m_created = false;
};

// The purchase twin, registered as "tj_jh_frm".
class Ttj_jh_frm : public Ttj_frm {
    Q_OBJECT
public:
    explicit Ttj_jh_frm(QWidget* parent = nullptr) : Ttj_frm(Statistics::purchases(), parent) {}
};
