#pragma once
#include "core/DateUtil.h"
#include "core/GridColumn.h"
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
class SqlListModel;
namespace Ui { class B_ck_frm; }

// Base of the lists of finished documents over a date range (sales, returns, purchases,
// orders, transfers): "从：" / "到：" with "查询" and "全部", a read-only grid with the popup
// "查看", "删除", "保存布局", the saved column layout (restored on every activation), and the
// window size 90 % x 85 % of the work area. With a report template it also prints the list
// ("打印": the shown rows as "frxDBDataset1" and the period variables).
//
// A derived list gives, in its constructor: object name, caption and banner title, its column
// table (setColumnTable) and its first query (setListQuery, usually over period()); and
// overrides RzButton1Click ("查询": its query), RzBitBtn1Click ("全部": every document),
// N1Click ("查看") and N2Click ("删除"). The base keeps the all-dates mark itself: "全部" sets
// it, "查询" clears it, before the derived handler runs.
class TB_ck_frm : public QDialog {
    Q_OBJECT
public:
    explicit TB_ck_frm(QWidget* parent = nullptr);
    ~TB_ck_frm() override;

    QLabel* Image1;               // banner picture (data/image/top.jpg)
    QLabel* bannerTitle;          // the list's title over the banner
    QDateEdit* DateTimePicker1;   // "从："
    QDateEdit* DateTimePicker2;   // "到："
    QPushButton* rzbtbtnrz;       // "查询" (shown)
    QPushButton* RzButton1;       // "查询" (hidden; same handler)
    QPushButton* RzBitBtn1;       // "全部"
    QPushButton* RzBitBtn2;       // "打印" (shown once a report template is set)
    DataGrid* DBGridEh1;
    SqlListModel* ADOQuery1;
    QStatusBar* RzStatusBar1;
    QAction* N1;   // "查看"
    QAction* N2;   // "删除"
    QAction* N3;   // "保存布局"

    // --- set-up by the derived list ---
    void setColumnTable(const GridColumns& columns);
    void setListQuery(const QString& selectSql, const QVariantList& binds = {},
                      const QString& keyColumn = QStringLiteral("liushuihao"));
    void setBannerTitle(const QString& title);
    // The derived list's own filters (customer, warehouse ...), placed after the dates.
    QHBoxLayout* filterLayout() const;
    // The list's template in the report folder ("销售列表.fr3"); shows "打印".
    void setReportTemplate(const QString& templateFile);
    QString reportTemplate() const { return m_template; }
    QAction* addPopupAction(const QString& objectName, const QString& text);
    QAction* addPopupSeparator();

    // --- use ---
    void ensureCreated();
    bool isEmpty() const;
    QVariant currentValue(const QString& field) const;
    QVariantMap currentRecord() const;
    // Re-reads with the current query (after a delete), keeping the position where possible.
    void reload();

    // The chosen days as a half-open range for a date or date-time column.
    DateUtil::Range period() const;
    QDate firstDay() const;
    QDate lastDay() const;
    // Whether "全部" was pressed last (the printout then says "全部日期").
    bool showsAllDates() const { return m_allDates; }

    // The printout's data: the rows shown, as "frxDBDataset1", and the variables.
    ReportDataset listDataset() const;
    virtual ReportVariables reportVariables() const;
    // Prints the list through the report module; false when it was not shown.
    bool printList();

protected:
    void showEvent(QShowEvent* event) override;

    virtual void FormCreate();      // layout section = object name
    virtual void FormShow();        // size and centre, banner picture
    virtual void FormActivate();    // restore the grid layout (section = object name)
    virtual void RzButton1Click() {}   // "查询": nothing in the base
    virtual void RzBitBtn1Click() {}   // "全部": the derived list shows every document
    virtual void RzBitBtn2Click();     // "打印": printList()
    virtual void N1Click() {}          // "查看"
    virtual void N2Click() {}          // "删除"
    virtual void N3Click();            // "保存布局"
    virtual void DBGridEh1DblClick() {}

private:
    Ui::B_ck_frm* ui;
    QString m_template;
    bool m_created = false;
    bool m_allDates = false;
};
