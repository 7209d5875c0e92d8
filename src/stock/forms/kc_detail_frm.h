#pragma once
#include <QDialog>

class DataGrid;
class GridList;
class QPushButton;

// "库存详细": the special-model rows (floor) of the stock view's current product that lie in a
// warehouse. A product without a head row (one without a warehouse) has none: the dialog says so
// and closes at its first paint.
class Tkc_detail_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tkc_detail_frm(QWidget* parent = nullptr);

    DataGrid* grid;             // DBGridEh1
    GridList* list;
    QPushButton* addButton;     // "新增" (does nothing)
    QPushButton* deleteButton;  // "删除" (does nothing)
    QPushButton* quitButton;    // "退出" (does nothing)
    QPushButton* backButton;    // "返回"

    bool hasRows() const { return m_hasHead; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_hasHead = false;
    bool m_told = false;
};
