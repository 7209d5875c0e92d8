#pragma once
#include "stock/SerialTrace.h"

#include <QDialog>

class DataGrid;
class GridList;
class QLabel;
class QPushButton;

// "库存商品串号": the units in stock behind the stock view's current row; a double-click opens
// the serial edit on the chosen unit.
class Tkc_spch_frm : public QDialog, public SerialTrace::UnitSource {
    Q_OBJECT
public:
    explicit Tkc_spch_frm(QWidget* parent = nullptr);

    QLabel* productName;       // beside "商品名称："
    DataGrid* grid;            // DBGridEh1
    GridList* list;
    QPushButton* closeButton;  // "取消"

    qint64 currentUnitRowId() const override;
    QString currentUnitSerial() const override;
    void unitRenamed(const QString& newSerial) override;

    void editSerial();   // double-click
};
