#pragma once
#include "repairs/RepairKinds.h"

#include <QDialog>

#include <memory>

namespace Ui { class RepairView; }

class DataGrid;
class GridList;
class QLineEdit;

// The read-only view of a collected repair (RepairView.ui), opened from the repair query on its
// current row: the unit, the fees and the collection, the parts with their sums; "打印" / "设计"
// the collection note, "返回" closes.
class TRepairView : public QDialog {
    Q_OBJECT
public:
    TRepairView(Repairs::RepairKind kind, QWidget* parent = nullptr);
    ~TRepairView() override;

    QString number() const { return m_number; }
    DataGrid* headerGrid;   // DBGridEh2
    DataGrid* partsGrid;    // DBGridEh1
    GridList* header;
    GridList* parts;
    QList<QLineEdit*> edits;

    void print();
    void design();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_banner = nullptr;
    Repairs::RepairKind m_kind;
    std::unique_ptr<Ui::RepairView> ui;
    QString m_number;
};

class Twxcx_xx_frm : public TRepairView {
    Q_OBJECT
public:
    explicit Twxcx_xx_frm(QWidget* parent = nullptr);
};
class Twlspwx_xx_frm : public TRepairView {
    Q_OBJECT
public:
    explicit Twlspwx_xx_frm(QWidget* parent = nullptr);
};
