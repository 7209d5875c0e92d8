#pragma once
#include "GridList.h"
#include "core/DateUtil.h"
#include "core/ReportData.h"

#include <QDate>
#include <QDialog>

class DataGrid;
class QAction;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStatusBar;
namespace Ui { class B_ck_frm; }

// Base of the lists of finished documents over a date range (sales, returns, purchases,
// orders, transfers): "从：" / "到：" with "查询" and "全部", a read-only grid with the popup
// "查看", "删除", "保存布局", the saved column layout (restored on every activation), and the
// window size 90 % x 85 % of the work area. With a report template it also prints the list
// ("打印": the shown rows as "frxDBDataset1" and the period variables) and, where the list
// switches it on, opens that template in the report designer ("打印设置").
//
// A derived list gives, in its constructor: object name, caption and banner title, its columns
// (list->setColumns) and its first query (list->setQuery, usually over period()); and
// overrides query ("查询": its query), showAll ("全部": every document), viewDocument ("查看")
// and deleteDocument ("删除"). The base keeps the all-dates mark itself: "全部" sets it,
// "查询" clears it, before the derived hook runs.
class TB_ck_frm : public QDialog {
    Q_OBJECT
public:
    explicit TB_ck_frm(QWidget* parent = nullptr);
    ~TB_ck_frm() override;

    // Components (object names in comments).
    QLabel* banner;                  // Image1 (data/image/top.jpg)
    QLabel* bannerTitle;             // the list's title over the banner
    QDateEdit* fromDate;             // DateTimePicker1 "从："
    QDateEdit* toDate;               // DateTimePicker2 "到："
    QPushButton* queryButton;        // rzbtbtnrz "查询" (shown)
    QPushButton* hiddenQueryButton;  // RzButton1 "查询" (hidden; same hook)
    QPushButton* showAllButton;      // RzBitBtn1 "全部"
    QPushButton* printButton;        // RzBitBtn2 "打印" (shown once a report template is set)
    QPushButton* designButton;       // RzBitBtn3 "打印设置" (shown beside "打印" where the list asks)
    DataGrid* grid;                  // DBGridEh1
    GridList* list;                  // the grid's rows (an SQL list keyed by liushuihao)
    QStatusBar* statusBar;           // RzStatusBar1
    QAction* viewAction;             // N1 "查看"
    QAction* deleteAction;           // N2 "删除"
    QAction* saveLayoutAction;       // N3 "保存布局"

    // --- set-up by the derived list ---
    void setBannerTitle(const QString& title);
    // The derived list's own filters (customer, warehouse ...), placed after the dates.
    QHBoxLayout* filterLayout() const;
    // The list's template in the report folder ("销售列表.fr3"); shows "打印".
    void setReportTemplate(const QString& templateFile);
    QString reportTemplate() const { return m_template; }
    // Shows "打印设置" beside "打印": the same template in the report designer.
    void setPrintDesignVisible(bool on);

    // --- use ---
    void ensureCreated();

    // The chosen days as a half-open range for a date or date-time column.
    DateUtil::Range period() const;
    QDate firstDay() const;
    QDate lastDay() const;
    // Whether "全部" was pressed last (the printout then says "全部日期").
    bool showsAllDates() const { return m_allDates; }

    // The printout's variables: the period and the shop.
    virtual ReportVariables reportVariables() const;
    // Prints the shown rows through the report module; false when it was not shown.
    bool printList();
    // Opens the list's template in the report designer with the shown rows; false when it was not.
    bool designList();

protected:
    void showEvent(QShowEvent* event) override;

    virtual void FormCreate();      // layout section = object name
    virtual void FormShow();        // size and centre, banner picture
    virtual void FormActivate();    // restore the grid layout (section = object name)
    virtual void query() {}         // "查询": nothing in the base
    virtual void showAll() {}       // "全部": the derived list shows every document
    virtual void print();           // "打印": printList()
    virtual void design();          // "打印设置": designList()
    virtual void viewDocument() {}  // "查看"
    virtual void deleteDocument() {}   // "删除"
    virtual void saveLayout();      // "保存布局"
    virtual void rowChosen() {}     // double-click or Enter on a row

private:
    Ui::B_ck_frm* ui;
    QString m_template;
    bool m_created = false;
    bool m_allDates = false;
    bool m_designVisible = false;
};
