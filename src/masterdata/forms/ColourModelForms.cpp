/*
 * Builds the list dialog and the one-name add dialog from a ColourModelKind, so captions, object
 * names and the target column come from the descriptor. Button handlers run inside guarded and
 * pass to ColourModel, which reads and writes the stored rows; a non-empty refusal text is shown
 * and ends the step. The chosen names live in m_selection, and ListBox1 is refilled from it after
 * each change. When the list closes, done passes the current name to the product dialog if one is
 * found.
 */
#include "ColourModelForms.h"

#include "ProductDialog.h"

#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "framework/ModalRunner.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

namespace {
// Push buttons in a QDialog are auto-default by themselves, so Enter could press one of them
// unasked; turning that off leaves Enter to a button made default explicitly.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The full product dialog that the lists write into; the quick one keeps its boxes.
ProductDialog* productDialog()
{
    return FormRegistry::findAs<ProductDialog>(QStringLiteral("spcz_caozuo_frm"));
}
}

// The address of kind is kept, so the descriptor must outlive the dialog; a temporary would leave
// m_kind dangling.
ColourModelList::ColourModelList(const ColourModelKind& kind, QWidget* parent)
    : QDialog(parent), m_kind(&kind), m_selection(kind)
{
    setObjectName(kind.listForm);
    setWindowTitle(kind.listCaption);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(10, 10, 10, 4);
    auto* bar = new QHBoxLayout;
    addButton = makeButton(this, "RzToolButton1", QStringLiteral("新增"));
    deleteButton = makeButton(this, "RzToolButton2", QStringLiteral("删除"));
    exitButton = makeButton(this, "RzToolButton3", QStringLiteral("退出"));
    bar->addWidget(addButton);
    bar->addWidget(deleteButton);
    bar->addWidget(exitButton);
    bar->addStretch(1);
    box->addLayout(bar);

    auto* body = new QHBoxLayout;
    DBGridEh1 = new QTableWidget(0, 2, this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称")});
    DBGridEh1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGridEh1->verticalHeader()->hide();
    DBGridEh1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click is left out of the edit triggers because it adds the row to the selection list.
    // Editing starts with the edit key or a click on a cell already selected.
    DBGridEh1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    body->addWidget(DBGridEh1, 3);
    auto* middle = new QVBoxLayout;
    pickButton = makeButton(this, "RzBitBtn1", kind.addButton);
    okButton = makeButton(this, "RzBitBtn2", QStringLiteral("确定"));
    middle->addStretch(1);
    middle->addWidget(pickButton);
    middle->addWidget(okButton);
    middle->addStretch(1);
    body->addLayout(middle);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    body->addWidget(ListBox1, 2);
    box->addLayout(body, 1);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QStringLiteral("双击选择框删除"), status));
    box->addWidget(status);
    resize(520, 360);

    connect(addButton, &QPushButton::clicked, this, [this] { guarded([&] { addEntry(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { guarded([&] { deleteEntry(); }); });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(pickButton, &QPushButton::clicked, this, [this] { guarded([&] { pickCurrent(); }); });
    connect(okButton, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(DBGridEh1, &QTableWidget::cellDoubleClicked, this, [this] {
        guarded([&] {
            const QString name = currentName();
            // An id of 0 means there is no current row. This path uses addUnchecked and so shows
            // no refusal, unlike pickCurrent.
            if (currentId() > 0) {
                m_selection.addUnchecked(name);
                ListBox1->clear();
                ListBox1->addItems(m_selection.items());
            }
        });
    });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        guarded([&] {
            // The box row serves directly as the index into m_selection, which holds because the
            // box is always refilled whole from items(). The row must be read before clear()
            // deletes the item.
            if (m_selection.removeAt(ListBox1->row(item))) {
                ListBox1->clear();
                ListBox1->addItems(m_selection.items());
            }
        });
    });
    connect(DBGridEh1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // itemChanged also fires when reload fills the cells; without m_loading each loaded name
        // would be written back through rename. Column 0 holds the id and is never renamed.
        if (m_loading || item->column() != 1)
            return;
        guarded([&] {
            // The id comes from the row of the edited cell, not from the current row, which may be
            // another one by the time the editor commits.
            const int id = DBGridEh1->item(item->row(), 0)->text().toInt();
            ColourModel::rename(*m_kind, id, item->text());
        });
    });
    reload();
}

// Refills the grid from the stored rows and picks the current row: the one with selectId,
// otherwise the first, or none when there are no rows. With ids 3, 5, 8 and selectId 5, select
// starts at 0 and ends at 1.
void ColourModelList::reload(int selectId)
{
    m_loading = true;
    const QList<ColourModel::Row> rows = ColourModel::rows(*m_kind);
    DBGridEh1->setRowCount(int(rows.size()));
    int select = rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < rows.size(); ++r) {
        auto* id = new QTableWidgetItem(QString::number(rows.at(r).id));
        // The id cell is locked because rename, delete and the search for selectId all read the
        // record's identity from its text.
        id->setFlags(id->flags() & ~Qt::ItemIsEditable);
        DBGridEh1->setItem(r, 0, id);
        DBGridEh1->setItem(r, 1, new QTableWidgetItem(rows.at(r).name));
        if (rows.at(r).id == selectId)
            select = r;
    }
    if (select >= 0)
        DBGridEh1->setCurrentCell(select, 1);
    m_loading = false;
}

// Returns 0 when no row is current or its id cell is missing, so callers take a value above 0 as a
// real record.
int ColourModelList::currentId() const
{
    const int r = DBGridEh1->currentRow();
    return r >= 0 && DBGridEh1->item(r, 0) ? DBGridEh1->item(r, 0)->text().toInt() : 0;
}

QString ColourModelList::currentName() const
{
    const int r = DBGridEh1->currentRow();
    return r >= 0 && DBGridEh1->item(r, 1) ? DBGridEh1->item(r, 1)->text() : QString();
}

void ColourModelList::addEntry()
{
    auto* f = new ColourModelAdd(*m_kind);
    int added = 0;
    // The new id is fetched while accepted is being emitted, when the dialog surely still exists;
    // f is not touched after run. Cancelling leaves added at 0 and the grid as it was.
    connect(f, &QDialog::accepted, this, [f, &added] { added = f->addedId(); });
    ModalRunner::run(f);
    if (added > 0)
        reload(added);
}

void ColourModelList::deleteEntry()
{
    const int id = currentId();
    if (id <= 0)
        return;
    const QString refusal = ColourModel::remove(*m_kind, id);
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    // The row is noted before reload, which moves to the first row. Deleting the last of three
    // rows (row 2) leaves two, and qMin(2, 1) selects row 1.
    const int row = DBGridEh1->currentRow();
    reload();
    if (DBGridEh1->rowCount() > 0)
        DBGridEh1->setCurrentCell(qMin(row, DBGridEh1->rowCount() - 1), 1);
}

void ColourModelList::pickCurrent()
{
    if (currentId() <= 0)
        return;
    ProductDialog* d = productDialog();
    // The second argument is true only when a product dialog is found and its EditMode is 1; with
    // no such dialog it is false.
    const QString refusal = m_selection.add(currentName(), d && d->EditMode == 1);
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    ListBox1->clear();
    ListBox1->addItems(m_selection.items());
}

// Only this button asks confirmRefusal. A refusal keeps the dialog open, so done is not reached
// and no name is handed over; the exit button rejects without the check.
void ColourModelList::confirm()
{
    const QString refusal = m_selection.confirmRefusal();
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    accept();
}

// QDialog routes both accept and reject through done, so the name is passed on even after 退出. It
// happens before the base call, while the dialog is still open and the grid has its current row.
void ColourModelList::done(int result)
{
    // every way of closing hands the current name over
    if (ProductDialog* d = productDialog()) {
        // No value from closingValue leaves the product dialog as it is. The empty-grid flag is
        // passed separately because currentName() is also empty when rows exist but none is
        // current.
        if (const auto value = ColourModel::closingValue(DBGridEh1->rowCount() == 0, currentName())) {
            // A kind whose column is not yanse is taken for a model, so a further kind would need
            // its own branch here.
            if (m_kind->column == QLatin1String("yanse"))
                d->setColour(*value);
            else
                d->setModel(*value);
        }
    }
    QDialog::done(result);
}

int ColourModelList::open(const ColourModelKind& kind) { return ModalRunner::run(new ColourModelList(kind)); }

ColourModelAdd::ColourModelAdd(const ColourModelKind& kind, QWidget* parent) : QDialog(parent), m_kind(&kind)
{
    setObjectName(kind.addForm);
    setWindowTitle(kind.addCaption);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 10);
    auto* band = new QLabel(kind.addHeader, this);
    band->setObjectName(QStringLiteral("RzPanel1"));
    band->setMinimumHeight(36);
    band->setStyleSheet(QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f8fd, "
                                       "stop:1 #d9e5f3); font-weight: bold; padding-left: 12px; }"));
    box->addWidget(band);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 8, 16, 8);
    row->addWidget(new QLabel(kind.addLabel, this));
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(kind.column);
    nameEdit->setMaxLength(50);
    row->addWidget(nameEdit, 1);
    box->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 0);
    buttons->addStretch(1);
    QPushButton* ok = makeButton(this, "RzBitBtn1", QStringLiteral("确定"));
    // Makes Enter in the name box confirm, although makeButton has switched auto-default off.
    ok->setDefault(true);
    QPushButton* cancel = makeButton(this, "RzBitBtn2", QStringLiteral("取消"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    box->addLayout(buttons);
    resize(320, 140);
    connect(ok, &QPushButton::clicked, this, [this] { guarded([&] { confirm(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A refusal leaves the dialog open with the typed name, so it can be corrected and confirmed
// again.
void ColourModelAdd::confirm()
{
    const ColourModel::Added a = ColourModel::add(*m_kind, nameEdit->text());
    if (!a.refusal.isEmpty()) {
        Prompt::show(a.refusal);
        return;
    }
    // Must be set before accept(), whose accepted signal is where the list reads addedId().
    m_id = a.id;
    accept();
}
