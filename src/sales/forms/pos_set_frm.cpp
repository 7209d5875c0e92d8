/*
 * Edits the receipt settings and the list of receipt columns in one dialog. The constructor loads
 * both and appendRow builds a grid row for each column; from then on the grid itself is the
 * working copy. Deleted rows that were already stored are remembered in m_removed. On confirm,
 * rows() turns the grid back into columns, and the settings, the columns and the removed ids are
 * written.
 */
#include "pos_set_frm.h"

#include "core/TypedNumber.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "core/TypedNumber.h"
#include "platform/RawPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Grid column positions. Index and Title hold table items, while Field, Width and Align hold cell
// widgets, so they must be read through cellWidget rather than item.
enum Column { Index, Title, Field, Width, Align };
}

Tpos_set_frm::Tpos_set_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("pos_set_frm"));
    setWindowTitle(QStringLiteral("pos_set_frm"));
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    auto* banner = new QLabel(QStringLiteral("-----小票打印设置-----"), this);
    banner->setAlignment(Qt::AlignCenter);
    QFont f = banner->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    banner->setFont(f);
    layout->addWidget(banner);

    auto* form = new QFormLayout;
    title1 = new QLineEdit(this);
    title1->setObjectName(QStringLiteral("title1"));
    end1 = new QLineEdit(this);
    end1->setObjectName(QStringLiteral("end1"));
    printerBox = new QComboBox(this);
    printerBox->setObjectName(QStringLiteral("RzComboBox1"));
    printerBox->setEditable(true);
    printBox = new QCheckBox(QStringLiteral("是否打印小票"), this);
    printBox->setObjectName(QStringLiteral("RzCheckBox1"));
    form->addRow(QStringLiteral("打印开头："), title1);
    form->addRow(QStringLiteral("打印结尾："), end1);
    form->addRow(QStringLiteral("小票打印机："), printerBox);
    form->addRow(printBox);
    layout->addLayout(form);

    grid = new QTableWidget(0, 5, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("位置"), QStringLiteral("标题"), QStringLiteral("字段"),
                                     QStringLiteral("宽度"), QStringLiteral("对齐")});
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(Field, 140);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(grid, 1);
    footer = new QLabel(this);
    layout->addWidget(footer);

    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("添加"), this);
    auto* del = new QPushButton(QStringLiteral("删除"), this);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    for (QPushButton* b : {add, del, ok, cancel}) {
        // Push buttons in a QDialog are auto-default, so Enter in a text field would otherwise
        // press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    const PosLayout::Settings s = PosLayout::Settings::read(dm().settings());
    // The list is filled before the stored name is set, since adding items to an empty combo box
    // selects the first. The box is editable, so a stored printer that is not in the list still
    // shows.
    printerBox->addItems(RawPrinter::create()->destinations());
    printerBox->setCurrentText(s.printer);
    title1->setText(s.head);
    end1->setText(s.foot);
    printBox->setChecked(s.printReceipts);
    for (const ReceiptColumn& c : PosLayout::load())
        appendRow(c);
    updateFooter();

    // Connected after the rows are loaded, so loading does not recount the footer for each cell.
    // Cell widgets do not raise itemChanged; appendRow therefore connects the width box itself.
    connect(grid, &QTableWidget::itemChanged, this, [this] { updateFooter(); });
    connect(add, &QPushButton::clicked, this, [this] { guarded([&] { addRow(); }); });
    connect(del, &QPushButton::clicked, this, [this] { guarded([&] { deleteRow(); }); });
    connect(ok, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void Tpos_set_frm::appendRow(const ReceiptColumn& c)
{
    const int r = grid->rowCount();
    grid->insertRow(r);
    // Up to 15 significant digits without trailing zeros: 3 shows as "3" and 2.5 as "2.5".
    auto* index = new QTableWidgetItem(QString::number(c.colIndex, 'g', 15));
    // The row's stored id travels on the index item, out of sight; rows() and deleteRow() read it
    // back from there.
    index->setData(Qt::UserRole, c.id);
    grid->setItem(r, Index, index);
    grid->setItem(r, Title, new QTableWidgetItem(c.title));
    auto* field = new QComboBox(grid);
    field->setEditable(true);
    field->addItems(PosLayout::fieldNames());
    field->setMaxVisibleItems(15);
    field->view()->setMinimumWidth(100);
    field->setCurrentText(c.field);
    grid->setCellWidget(r, Field, field);
    auto* width = new QSpinBox(grid);
    // QSpinBox clamps to its range, so a stored width of 1200 would show, and be saved, as 999.
    width->setRange(0, 999);
    width->setValue(c.width.toInt());
    connect(width, &QSpinBox::valueChanged, this, [this] { updateFooter(); });
    grid->setCellWidget(r, Width, width);
    auto* align = new QComboBox(grid);
    align->addItems({QStringLiteral("左对齐"), QStringLiteral("右对齐")});
    // An alignment other than 1 falls back to the left entry. rows() saves the combo index, so the
    // order of the two entries is part of the stored format.
    align->setCurrentIndex(c.align == 1 ? 1 : 0);
    grid->setCellWidget(r, Align, align);
}

// Reads the grid in row order; the order on paper is carried by the typed index, not by the row
// position. The static casts rely on appendRow having put exactly these widget types into the
// cells.
QList<ReceiptColumn> Tpos_set_frm::rows() const
{
    QList<ReceiptColumn> out;
    for (int r = 0; r < grid->rowCount(); ++r) {
        ReceiptColumn c;
        c.id = grid->item(r, Index)->data(Qt::UserRole).toLongLong();
        c.colIndex = TypedNumber::number(grid->item(r, Index)->text());   // no number: nothing is saved
        c.title = grid->item(r, Title) ? grid->item(r, Title)->text() : QString();
        c.field = static_cast<QComboBox*>(grid->cellWidget(r, Field))->currentText().trimmed();
        c.width = static_cast<QSpinBox*>(grid->cellWidget(r, Width))->value();
        c.align = static_cast<QComboBox*>(grid->cellWidget(r, Align))->currentIndex();
        out.append(c);
    }
    return out;
}

void Tpos_set_frm::updateFooter()
{
    int width = 0;
    // A row being added reports its first item before its width box exists; the null cast skips
    // it, and addRow() updates the footer again once the row is complete.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (auto* w = qobject_cast<QSpinBox*>(grid->cellWidget(r, Width)))
            width += w->value();
    footer->setText(QStringLiteral("合计：%1 列    宽度 %2").arg(grid->rowCount()).arg(width));
}

void Tpos_set_frm::addRow()
{
    ReceiptColumn c;
    // The count is taken before the row is added, so with four rows the new one gets index 4. The
    // user can still change it.
    c.colIndex = grid->rowCount();
    c.width = 8;
    appendRow(c);
    grid->setCurrentCell(grid->rowCount() - 1, Title);
    updateFooter();
}

void Tpos_set_frm::deleteRow()
{
    const int r = grid->currentRow();
    if (r < 0)
        return;
    // The id must be read before removeRow, which destroys the item holding it. An id of 0 marks a
    // row that was never stored, so there is nothing to delete later.
    const qint64 id = grid->item(r, Index)->data(Qt::UserRole).toLongLong();
    if (id != 0)
        m_removed.append(id);
    grid->removeRow(r);
    updateFooter();
}

// Everything is read from the widgets before the first write. An exception at any step skips
// accept(), so the dialog does not close as confirmed.
void Tpos_set_frm::confirm()
{
    // A cell still being edited counts.
    grid->setCurrentIndex(QModelIndex());
    const QList<ReceiptColumn> columns = rows();   // an index that is no number stops here, nothing written
    PosLayout::Settings s;
    s.head = title1->text();
    s.foot = end1->text();
    s.printer = printerBox->currentText().trimmed();
    s.printReceipts = printBox->isChecked();
    s.write(dm().settings());
    PosLayout::save(columns, m_removed);
    accept();
}
