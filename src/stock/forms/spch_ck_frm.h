#pragma once
#include "core/DocumentNumberSource.h"
#include "sales/SaleViewOpeners.h"
#include "stock/SerialTrace.h"

#include <QDialog>
#include <QList>

class DataGrid;
class GridList;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// "串号查询": the purchase, sale, return-to-supplier and customer-return lines whose serial list
// holds a serial, and the unit's status. A tab opens its document view by key; the views read
// the number of the tab's current row through the opener interfaces.
class Tspch_ck_frm : public QDialog,
                     public DocumentNumberSource,
                     public SaleNumberSource,
                     public SerialTrace::UnitSource {
    Q_OBJECT
public:
    explicit Tspch_ck_frm(QWidget* parent = nullptr);

    QLineEdit* serialEdit;        // Rzedtch
    QPushButton* traceButton;     // caption: the serial word
    QLabel* titleLabel;           // RzLabel1
    QLabel* serialCaption;        // "串号："
    QLabel* serialValue;          // clickable when the unit is in stock
    QLabel* warehouseValue;
    QLabel* statusValue;
    QTabWidget* tabs;             // RzPageControl1
    QList<DataGrid*> grids;       // DBGridEh1 .. DBGridEh4
    QList<GridList*> lists;
    QList<QPlainTextEdit*> memos;
    QPushButton* viewButton;      // "查看单据"
    QPushButton* closeButton;     // "关闭"

    // The document view each tab opens (catalogue keys), in tab order.
    static const QStringList& viewKeys();

    void trace();               // Enter or the button
    void viewDocument();        // "查看单据": the view of the active tab
    void openView(int tab);     // a grid's double-click
    void editSerial();          // click on the serial value
    SerialTrace::Result result() const { return m_result; }

    QString currentDocumentNumber(const QString& view) const override;
    QString currentSaleNumber() const override;
    qint64 currentUnitRowId() const override { return m_result.unitRowId; }
    QString currentUnitSerial() const override;
    void unitRenamed(const QString& newSerial) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showResult();
    void updateMemo(int tab);
    void updateViewButton();
    SerialTrace::Result m_result;
};
