/*
 * Moves serials between a candidate list and a chosen list and reports the new count after a move.
 * An item carries its serial as text and its row id as data, so a Unit can be rebuilt from either
 * list. Typing, the move button and a double-click all take an item out of one list and add a
 * rebuilt one to the other. addSerialLineParts places the picker in a line dialog and ties the
 * count to the quantity edit.
 */
#include "SerialPicker.h"
#include "ui_SerialPicker.h"

#include "core/FieldCaptions.h"
#include "core/Prompt.h"
#include "core/SerialText.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QLineEdit>
#include <QHBoxLayout>

namespace {
constexpr int RowIdRole = Qt::UserRole;

QListWidgetItem* itemOf(const SerialPicker::Unit& u, bool checkable)
{
    // Created without a parent; the list it is added to takes ownership.
    auto* item = new QListWidgetItem(u.serial);
    item->setData(RowIdRole, u.rowId);
    if (checkable) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws the check box only once a check state is set, so the flag alone would not show
        // it.
        item->setCheckState(Qt::Unchecked);
    }
    return item;
}

SerialPicker::Unit unitOf(const QListWidgetItem* item) { return {item->data(RowIdRole).toLongLong(), item->text()}; }
}

SerialPicker::SerialPicker(QWidget* parent)
    : QWidget(parent), ui(new Ui::SerialPicker)
{
    ui->setupUi(this);
    entry = ui->RzEdit5;
    candidates = ui->RzCheckList1;
    allBox = ui->RzCheckBox1;
    moveButton = ui->RzBitBtn3;
    chosenList = ui->RzListBox1;
    ui->RzLabel6->setText(QStringLiteral("输入") + FieldCaptions::serialWord());
    // The filter sees Enter before the edit does, which lets eventFilter turn it into typeSerial.
    entry->installEventFilter(this);
    connect(moveButton, &QPushButton::clicked, this, &SerialPicker::moveChecked);
    connect(allBox, &QCheckBox::clicked, this, &SerialPicker::checkAll);
    connect(chosenList, &QListWidget::itemDoubleClicked, this, [this] { moveBack(); });
}

SerialPicker::~SerialPicker() { delete ui; }

// Replaces the list with every box unticked. Units already chosen are not filtered out, so the
// caller passes lists that do not overlap.
void SerialPicker::setCandidates(const QList<Unit>& units)
{
    candidates->clear();
    for (const Unit& u : units)
        candidates->addItem(itemOf(u, true));
}

// Emits no chosenCountChanged, so filling the list leaves a connected quantity edit as it was
// until the first move.
void SerialPicker::setChosen(const QList<Unit>& units)
{
    chosenList->clear();
    for (const Unit& u : units)
        chosenList->addItem(itemOf(u, false));
}

QList<SerialPicker::Unit> SerialPicker::chosen() const
{
    QList<Unit> out;
    for (int i = 0; i < chosenList->count(); ++i)
        out.append(unitOf(chosenList->item(i)));
    return out;
}

void SerialPicker::typeSerial()
{
    const SerialText::Read typed = SerialText::read(entry->text());
    if (!typed.ok()) {
        Prompt::show(typed.refusal);
        return;
    }
    // The candidate carrying the text as typed (regardless of case), else one reading as it in
    // another form (a file of an earlier version holds "ＬＭ３" for LM3).
    int found = -1;
    // The whole list is searched for the typed text before the looser pass starts. With "ＬＭ３" at 0
    // and "LM3" at 1, typing lm3 takes index 1.
    for (int i = 0; i < candidates->count() && found < 0; ++i)
        if (candidates->item(i)->text().compare(typed.serial, Qt::CaseInsensitive) == 0)
            found = i;
    for (int i = 0; i < candidates->count() && found < 0; ++i)
        if (SerialText::sameSerial(candidates->item(i)->text(), typed.serial))
            found = i;
    if (found < 0) {
        Prompt::show(QStringLiteral("这种商品无此编号"));
        return;
    }
    // takeItem hands the item to the caller, so it is deleted once its unit has been copied into a
    // new item without a check box.
    QListWidgetItem* item = candidates->takeItem(found);
    chosenList->addItem(itemOf(unitOf(item), false));
    delete item;
    // Cleared only after a move; a refused text stays in the edit for correction.
    entry->clear();
    emit chosenCountChanged(chosenList->count());
}

void SerialPicker::moveChecked()
{
    // The index advances only when nothing was taken: with A and B ticked, taking A at 0 brings B
    // to 0, and a step forward would skip it.
    for (int i = 0; i < candidates->count();) {
        if (candidates->item(i)->checkState() == Qt::Checked) {
            QListWidgetItem* item = candidates->takeItem(i);
            chosenList->addItem(itemOf(unitOf(item), false));
            delete item;
        } else {
            ++i;
        }
    }
    // One signal for the whole batch, sent even when nothing was ticked.
    emit chosenCountChanged(chosenList->count());
}

void SerialPicker::checkAll(bool on)
{
    for (int i = 0; i < candidates->count(); ++i)
        candidates->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void SerialPicker::moveBack()
{
    QListWidgetItem* current = chosenList->currentItem();
    // A list can keep a current item that is not selected, so both are checked before anything
    // moves.
    if (!current || !current->isSelected()) {
        Prompt::show(QStringLiteral("您应该选择一个节点"));
        return;
    }
    QListWidgetItem* item = chosenList->takeItem(chosenList->row(current));
    // The unit returns at the end of the candidates, unticked, not at its former place.
    candidates->addItem(itemOf(unitOf(item), true));
    delete item;
    emit chosenCountChanged(chosenList->count());
}

bool SerialPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == entry && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            typeSerial();
            // Consuming the key keeps Enter from reaching the dialog, where it could press a
            // default button.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

SerialLineParts addSerialLineParts(QWidget* dialog, QBoxLayout* layout, QLineEdit* quantityEdit)
{
    SerialLineParts parts;
    parts.serials = new SerialPicker(dialog);
    layout->addWidget(parts.serials, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    parts.okButton = new QPushButton(QStringLiteral("确定"), dialog);
    parts.cancelButton = new QPushButton(QStringLiteral("取消"), dialog);
    // Inside a QDialog push buttons are auto-default, and Enter in an edit could press one of
    // them.
    parts.okButton->setAutoDefault(false);
    parts.cancelButton->setAutoDefault(false);
    buttons->addWidget(parts.okButton);
    buttons->addWidget(parts.cancelButton);
    layout->addLayout(buttons);
    // The quantity edit is the context object, so the connection ends with it. Three chosen units
    // write "3" over whatever was typed.
    QObject::connect(parts.serials, &SerialPicker::chosenCountChanged, quantityEdit,
                     [quantityEdit](int count) { quantityEdit->setText(QString::number(count)); });
    return parts;
}
