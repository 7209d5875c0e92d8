/*
 * Builds an entry dialog at run time from a record kind's descriptor, shows an existing record in
 * it and hands the entered values to save(). The constructor makes one control per descriptor
 * field and keeps it in m_controls under the column name. fill() and values() later walk the same
 * field list and cast each control back by its Control kind, so the three switches must agree on
 * the widget class behind each kind. confirm() closes the dialog only when the save reports no
 * refusal.
 */
#include "CrmRecordDialog.h"

#include "core/DateUtil.h"
#include "core/Prompt.h"
#include "core/SlotGuard.h"
#include "framework/ComboFillers.h"
#include "framework/DecimalValidator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QUrl>

using namespace CrmRecords;

// Returns a reference to one function object shared by every dialog, so assigning to it replaces
// the opener for all later calls.
std::function<void(const QString&)>& CrmRecordDialog::openFile()
{
    static std::function<void(const QString&)> f = [](const QString& path) {
        // The path must go through fromLocalFile: parsed as a plain URL, "C:/a.xls" would be taken
        // to have the scheme "c".
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    return f;
}

CrmRecordDialog::CrmRecordDialog(Kind kind, Mode mode, qint64 id, const QString& customerCode, QWidget* parent)
    : Tb_caozuo_frm(parent), m_kind(kind), m_mode(mode), m_id(id), m_customer(customerCode)
{
    const Descriptor& d = descriptor(kind);
    setObjectName(d.objectName);
    setWindowTitle(d.dialogCaption);
    // An empty panel caption falls back to the dialog caption.
    setTitle(d.panelCaption.isEmpty() ? d.dialogCaption : d.panelCaption);

    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto* form = new QFormLayout(page);
    for (const Field& f : d.fields) {
        QWidget* c = makeControl(f);
        // A check box carries its own caption, so its label cell stays empty.
        if (f.control == Control::Check) {
            form->addRow(QString(), c);
        } else {
            auto* label = new QLabel(f.label, page);
            label->setObjectName(QStringLiteral("Rz") + f.column);
            // The colour is only a mark. This class does not test the field itself; a refusal
            // comes back from save() in confirm().
            if (f.column == d.requiredColumn)
                label->setStyleSheet(QStringLiteral("color: #b00000;"));
            if (f.control == Control::FilePath) {
                auto* row = new QWidget(page);
                auto* h = new QHBoxLayout(row);
                h->setContentsMargins(0, 0, 0, 0);
                h->addWidget(c, 1);
                auto* browse = new QPushButton(QStringLiteral("..."), row);
                browse->setObjectName(QStringLiteral("RzButton1"));
                browse->setFixedWidth(32);
                auto* open = new QPushButton(QStringLiteral("打开"), row);
                open->setObjectName(QStringLiteral("RzButton2"));
                h->addWidget(browse);
                h->addWidget(open);
                connect(browse, &QPushButton::clicked, this, [this] { guarded([&] { browseFile(); }); });
                connect(open, &QPushButton::clicked, this, [this] { guarded([&] { openQuotation(); }); });
                form->addRow(label, row);
            } else {
                form->addRow(label, c);
            }
        }
    }
    setPageContent(page);
    // Height grows by 34 per field on a base of 90, but is at least 300: 6 fields give 294 and so
    // 300, 10 fields give 430.
    resize(520, qMax(300, 90 + 34 * int(d.fields.size())));

    // Comes last because fill() looks the controls up in m_controls. In add mode the defaults from
    // makeControl() stay.
    if (mode == Mode::Modify)
        fill(load(kind, id));
}

// Creates the control without a parent; the layout it is added to in the constructor gives it one.
// The defaults set here are what an add starts with, and what fill() leaves in place when a stored
// date or time cannot be read.
QWidget* CrmRecordDialog::makeControl(const Field& f)
{
    QWidget* w = nullptr;
    switch (f.control) {
    case Control::Date: {
        auto* e = new QDateEdit(QDate::currentDate());
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        w = e;
        break;
    }
    case Control::Time: {
        auto* e = new QTimeEdit(QTime::currentTime());
        e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        w = e;
        break;
    }
    case Control::Price: {
        auto* e = new QLineEdit;
        e->setValidator(new DecimalValidator(e, 4));
        w = e;
        break;
    }
    case Control::Combo: {
        auto* c = new QComboBox;
        c->setEditable(true);
        FillComboDistinct(c, f.column, descriptor(m_kind).table);
        // Filling a combo box selects its first entry, so selection and text are cleared
        // afterwards to let a new record start blank.
        c->setCurrentIndex(-1);
        c->setEditText(QString());
        w = c;
        break;
    }
    case Control::Memo: {
        auto* e = new QPlainTextEdit;
        // Tab moves on to the next control instead of being typed into the text.
        e->setTabChangesFocus(true);
        e->setMinimumHeight(60);
        w = e;
        break;
    }
    case Control::Check:
        w = new QCheckBox(f.label);
        break;
    case Control::EntryDate: {
        auto* e = new QLineEdit(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // Shown but not editable. values() returns it as text, unlike the Date kind, which returns
        // a QDate.
        e->setReadOnly(true);
        w = e;
        break;
    }
    case Control::FilePath:
        // Kept in a member as well, because browseFile() and openQuotation() work on it directly.
        // Their buttons are created only for a FilePath field, so the pointer is set before either
        // can run.
        m_pathEdit = new QLineEdit;
        w = m_pathEdit;
        break;
    case Control::Edit:
        w = new QLineEdit;
        break;
    }
    w->setObjectName(f.column);
    m_controls.insert(f.column, w);
    return w;
}

void CrmRecordDialog::fill(const Record& r)
{
    for (const Field& f : descriptor(m_kind).fields) {
        QWidget* w = m_controls.value(f.column);
        const QVariant v = r.value(f.column);
        switch (f.control) {
        case Control::Date: {
            // An invalid day is not applied: the control keeps the date makeControl() gave it, and
            // values() returns that date.
            const QDate day = DateUtil::dateFromDb(v.toString());
            if (day.isValid())
                static_cast<QDateEdit*>(w)->setDate(day);
            break;
        }
        case Control::Time: {
            // The text must match the format in full: "09:05:00" is taken, while "9:05" is invalid
            // and leaves the time as it was.
            const QTime t = QTime::fromString(v.toString().trimmed(), QStringLiteral("HH:mm:ss"));
            if (t.isValid())
                static_cast<QTimeEdit*>(w)->setTime(t);
            break;
        }
        case Control::EntryDate: {
            const QDate day = DateUtil::dateFromDb(v.toString());
            // Text that does not parse as a date is shown as stored, so it is handed back on save
            // rather than lost.
            static_cast<QLineEdit*>(w)->setText(day.isValid() ? day.toString(QStringLiteral("yyyy-MM-dd")) : v.toString());
            break;
        }
        case Control::Combo:
            static_cast<QComboBox*>(w)->setEditText(v.toString());
            break;
        case Control::Memo:
            static_cast<QPlainTextEdit*>(w)->setPlainText(v.toString());
            break;
        case Control::Check:
            // Null and non-numeric text convert to 0 and leave the box unchecked.
            static_cast<QCheckBox*>(w)->setChecked(v.toInt() != 0);
            break;
        default:
            static_cast<QLineEdit*>(w)->setText(v.toString());
        }
    }
}

// Dates, times and check boxes go out as QDate, QTime and bool. Everything else, prices included,
// goes out as the text in the control, neither trimmed nor converted.
Record CrmRecordDialog::values() const
{
    Record r;
    for (const Field& f : descriptor(m_kind).fields) {
        QWidget* w = m_controls.value(f.column);
        switch (f.control) {
        case Control::Date:
            r[f.column] = static_cast<QDateEdit*>(w)->date();
            break;
        case Control::Time:
            r[f.column] = static_cast<QTimeEdit*>(w)->time();
            break;
        case Control::Combo:
            r[f.column] = static_cast<QComboBox*>(w)->currentText();
            break;
        case Control::Memo:
            r[f.column] = static_cast<QPlainTextEdit*>(w)->toPlainText();
            break;
        case Control::Check:
            r[f.column] = static_cast<QCheckBox*>(w)->isChecked();
            break;
        default:
            r[f.column] = static_cast<QLineEdit*>(w)->text();
        }
    }
    return r;
}

// A refusal is shown and the dialog stays open with its entries, so the user can correct them.
// m_savedId is set before accept(), so it is ready when the caller regains control; until a save
// succeeds it stays 0.
void CrmRecordDialog::confirm()
{
    const Saved saved = save(m_kind, m_mode, m_id, m_customer, values());
    if (!saved.ok()) {
        Prompt::show(saved.refusal);
        return;
    }
    m_savedId = saved.id;
    accept();
}

void CrmRecordDialog::browseFile()
{
    const QString path = Prompt::current().openFileName(QStringLiteral("打开"), QString(), QStringLiteral("所有文件 (*)"));
    // An empty path means the file dialog was cancelled; the old path is kept.
    if (!path.isEmpty())
        m_pathEdit->setText(path);
}

void CrmRecordDialog::openQuotation()
{
    // Uses the path as it stands in the edit, saved or not. The opener runs only when
    // quotationFileRefusal() returns no text.
    const QString path = m_pathEdit->text().trimmed();
    const QString refusal = quotationFileRefusal(path);
    if (!refusal.isEmpty()) {
        Prompt::show(refusal);
        return;
    }
    openFile()(path);
}
