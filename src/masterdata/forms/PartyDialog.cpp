/*
 * Edits one party record through a page whose controls are found by column name. pageReady()
 * prepares the controls and, on modify, loads the record; values() collects the columns again and
 * confirm() passes them to MasterRecords::save. The salesperson is kept in two parts: the ywyxm
 * edit shows the name, while m_salesperson holds the code that is saved as jbywyxm. Only load()
 * and setParty() change that code, so text put into the edit in another way does not reach the
 * record.
 */
#include "PartyDialog.h"

#include "core/DateUtil.h"
#include "core/SharedRoutines.h"
#include "core/SlotGuard.h"
#include "core/TdmLookups.h"
#include "framework/ComboFillers.h"
#include "framework/DecimalValidator.h"
#include "framework/FieldLengths.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

PartyDialog::PartyDialog(PartyKind kind, Mode mode, const QString& code, QWidget* parent)
    : Tb_caozuo_frm(parent), m_kind(kind), m_mode(mode), m_code(code)
{
}

// Empty until the forms are registered, so eventFilter() tests it before calling.
std::function<void()>& PartyDialog::openSalespersonList()
{
    static std::function<void()> open;
    return open;
}

// Finds the control by object name, ignoring case, at any depth of the page. Only line edits,
// combo boxes and date edits count, so a label with the same name is passed over. Returns null
// when the page has no control for the column, and callers must expect that.
QWidget* PartyDialog::field(const QString& column) const
{
    const auto widgets = findChildren<QWidget*>();
    for (QWidget* w : widgets)
        if (w->objectName().compare(column, Qt::CaseInsensitive) == 0
            && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QDateEdit*>(w)))
            return w;
    return nullptr;
}

// The order matters: defaults are set first and the record is loaded last, so stored values
// replace the defaults. A stored date that is invalid leaves today's date standing.
void PartyDialog::pageReady()
{
    const RecordKind& kind = PartyKinds::of(m_kind);
    applyLabelCaptions(kind.captionSection);
    for (const QString& name : kind.offeredColumns)
        if (auto* combo = qobject_cast<QComboBox*>(field(name))) {
            FillComboFromColumn(combo, kind.table);
            // Filling may leave the first entry selected; a new record should start without one.
            // setEditText() has an effect only on an editable combo box.
            combo->setCurrentIndex(-1);
            combo->setEditText(QString());
        }
    for (QDateEdit* d : findChildren<QDateEdit*>())
        d->setDate(QDate::currentDate());
    for (const QString& f : kind.moneyColumns + kind.numberColumns)
        if (auto* e = qobject_cast<QLineEdit*>(field(f)))
            e->setValidator(new DecimalValidator(e));
    // Lengths before a record is loaded, so that a long stored text is shown whole.
    FieldLengths::limitNamed(this, kind.table);

    for (const RecordKind::Required& r : kind.required)
        if (QWidget* w = field(r.column))
            markRequired(w, r.column);

    // The initials are recomputed when editing of the name ends, replacing what the pinyin edit
    // held. setText() does not emit editingFinished, so loading a record keeps its stored pinyin.
    if (auto* name = qobject_cast<QLineEdit*>(field(QStringLiteral("mingcheng"))))
        if (auto* pinyin = qobject_cast<QLineEdit*>(field(QStringLiteral("pinyin"))))
            connect(name, &QLineEdit::editingFinished, this, [name, pinyin] { pinyin->setText(PinyinInitials(name->text())); });
    // Makes the edit act as a button: eventFilter() sees its mouse events. Pages without a ywyxm
    // control skip this.
    if (QWidget* s = field(QStringLiteral("ywyxm"))) {
        s->installEventFilter(this);
        s->setCursor(Qt::PointingHandCursor);
    }
    if (m_mode == Mode::Modify)
        load();
}

namespace {
// The layout that holds a widget directly, searched from a layout downwards.
QLayout* holderOf(QLayout* layout, QWidget* w)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(w) >= 0)
        return layout;
    // An item that is a widget or a spacer has no layout; the null passed on ends the search in
    // that branch.
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* found = holderOf(layout->itemAt(i)->layout(), w))
            return found;
    return nullptr;
}
}

// The star's place depends on the layout holding the field. A box layout takes it right after the
// field; in a grid the field's cell is given to a small row holding both.
void PartyDialog::markRequired(QWidget* w, const QString& column)
{
    // a red "*" right of the field: what the save refuses to leave blank
    auto* star = new QLabel(QStringLiteral("*"), w->parentWidget());
    star->setObjectName(QStringLiteral("required_") + column);
    star->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    star->setToolTip(QStringLiteral("必填项"));
    QLayout* holder = w->parentWidget() ? holderOf(w->parentWidget()->layout(), w) : nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(holder)) {
        box->insertWidget(box->indexOf(w) + 1, star);
    } else if (auto* grid = qobject_cast<QGridLayout*>(holder)) {
        int row = 0, col = 0, rows = 1, cols = 1;
        // The position must be read before removeWidget(), which takes the field's item out of the
        // grid. The pair then gets the same cell and spans: a field at row 2, column 1 over 3
        // columns is replaced by a pair at row 2, column 1 over 3 columns.
        grid->getItemPosition(grid->indexOf(w), &row, &col, &rows, &cols);
        grid->removeWidget(w);
        auto* pair = new QHBoxLayout;
        pair->setSpacing(2);
        pair->addWidget(w, 1);
        pair->addWidget(star);
        grid->addLayout(pair, row, col, rows, cols);
    } else {
        // In another kind of layout, or in none, the star would have no place and would lie loose
        // on the parent.
        delete star;
    }
}

void PartyDialog::setFieldValue(QWidget* w, const QVariant& value)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(value.isNull() ? QString() : value.toString());
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        const QString text = value.toString();
        if (c->isEditable()) {
            c->setEditText(text);
        } else {
            // a stored value the list does not offer stays as it is
            if (c->findText(text) < 0 && !text.isEmpty())
                c->addItem(text);
            // Searched again because the entry may just have been added. An empty text that is not
            // in the list gives -1, which clears the selection.
            c->setCurrentIndex(c->findText(text));
        }
    } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
        const QDate date = DateUtil::dateFromDb(value);
        if (date.isValid())
            d->setDate(date);
    }
}

// Columns of the record without a control on the page are skipped.
void PartyDialog::load()
{
    const RecordKind& kind = PartyKinds::of(m_kind);
    const MasterRecords::Record r = MasterRecords::load(kind, m_code);
    for (auto it = r.cbegin(); it != r.cend(); ++it)
        if (QWidget* w = field(it.key()))
            setFieldValue(w, it.value());
    // Done after the loop, so the name looked up from the stored code replaces whatever the loop
    // may have put into this edit.
    if (auto* e = qobject_cast<QLineEdit*>(field(QStringLiteral("ywyxm")))) {
        m_salesperson = r.value(QStringLiteral("jbywyxm")).toString();
        e->setText(dm().lookupName(TdmLookups::Lookup::Salesperson, m_salesperson));
        e->setToolTip(m_salesperson);
    }
    if (MasterRecords::balancesLocked(kind, m_code))
        for (const QString& c : kind.balanceColumns)
            if (QWidget* w = field(c))
                w->setEnabled(false);
}

MasterRecords::Record PartyDialog::values() const
{
    MasterRecords::Record r;
    for (const QString& c : PartyKinds::of(m_kind).columns) {
        if (c == QLatin1String("jbywyxm")) {
            r[c] = m_salesperson;
            continue;
        }
        // If the page has no control for the column, all three casts give null and the column is
        // left out of the record instead of being sent empty.
        QWidget* w = field(c);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            r[c] = e->text();
        else if (auto* cb = qobject_cast<QComboBox*>(w))
            r[c] = cb->currentText();
        else if (auto* d = qobject_cast<QDateEdit*>(w))
            r[c] = d->date();
    }
    return r;
}

// On a refusal the dialog stays open. On success the code is stored and saved() is emitted before
// accept(), so PartyList::openDialog() has the code by the time its modal run returns.
void PartyDialog::confirm()
{
    const MasterRecords::Saved s = MasterRecords::save(PartyKinds::of(m_kind), m_mode, m_code, values());
    if (!s.ok()) {
        Prompt::show(s.refusal);
        return;
    }
    m_code = s.code;
    emit saved(s.code);
    accept();
}

void PartyDialog::setParty(PartyKind kind, const QString& edit, const QString& code, const QString& name,
                           const PartyExtra&)
{
    // Picks of another party kind or for another edit are ignored without a message.
    if (kind != PartyKind::Salesperson || edit != QLatin1String("ywyxm"))
        return;
    if (auto* e = qobject_cast<QLineEdit*>(field(edit))) {
        e->setText(name);
        e->setToolTip(code);
        m_salesperson = code;
    }
}

QString PartyDialog::partyCode(const QString& edit) const
{
    return edit == QLatin1String("ywyxm") ? m_salesperson : QString();
}

bool PartyDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The release of any mouse button opens the list. The event then still goes to the base class,
    // so it is not swallowed here.
    if (event->type() == QEvent::MouseButtonRelease && watched == field(QStringLiteral("ywyxm"))
        && openSalespersonList())
        guarded([&] { openSalespersonList()(); });
    return Tb_caozuo_frm::eventFilter(watched, event);
}
