#pragma once
#include "sales/pos/PosLayout.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

// The receipt settings: head and foot texts, printer queue, the on/off switch and the item
// columns (Pos_Setting rows). Nothing is written before "确定", which writes the settings and
// then every row change in one transaction; "取消" drops them.
class Tpos_set_frm : public QDialog {
    Q_OBJECT
public:
    explicit Tpos_set_frm(QWidget* parent = nullptr);

    QLineEdit* title1;
    QLineEdit* end1;
    QComboBox* printerBox;    // RzComboBox1, editable
    QCheckBox* printBox;      // RzCheckBox1 "是否打印小票"
    QTableWidget* grid;       // 位置 标题 字段 宽度 对齐
    QLabel* footer;           // row count and the summed widths

    void addRow();       // "添加"
    void deleteRow();    // "删除"
    void confirm();      // "确定"

    // The rows as they stand in the grid; an index that is no number throws AppError.
    QList<ReceiptColumn> rows() const;

private:
    void appendRow(const ReceiptColumn& c);
    void updateFooter();
    QList<qint64> m_removed;
};
