#pragma once
#include "CrmListing.h"
#include "core/GridColumn.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The seven kinds of CRM records a customer carries (business contacts, contact persons,
// quotations, follow-up calls, complaints, the customer's products, task reminders). One
// descriptor per kind says everything the record panel and the one record dialog need; table
// and column names come only from these descriptors.
namespace CrmRecords {
enum class Kind { BusinessContact, ContactPerson, Quotation, FollowUp, Complaint, CustomerProduct, TaskReminder };

// How the dialog edits a column, and how the column is stored.
enum class Control {
    Date,       // date picker; stored as date-time text at the day's start
    Time,       // time picker; stored "HH:mm:ss"
    Edit,       // one-line text
    Price,      // one-line text of digits and points (stored as typed)
    FilePath,   // one-line text with "..." and "打开" beside it
    Combo,      // free text, offered the distinct values already stored in the column
    Memo,       // multi-line text
    Check,      // check box; stored 1 / 0, listed "是" / "否"
    EntryDate   // read-only date text (the entry date of a reminder); stored as date-time text
};

struct Field {
    QString column;
    Control control;
    QString label;
};

struct Descriptor {
    Kind kind;
    QString caption;         // tree caption, title label and layout section ("联 系 人")
    QString table;
    QString objectName;      // the dialog's object name ("lxr_frm")
    QString dialogCaption;   // the dialog's window caption ("联系人")
    QString panelCaption;    // the dialog's panel caption
    QList<Field> fields;     // in the dialog's tab order
    QString requiredColumn;  // checked only when adding
    QString requiredMessage;
    GridColumns gridColumns; // the record grid's columns and titles
    QString memoColumn;      // shown beside the grid; empty: no memo
    QStringList comboColumns;
    bool hasOpenFilter = false;   // reminders: 改为已办, 显示全部, 显示未办
};

// The seven kinds in the order of the kind tree.
const QList<Descriptor>& descriptors();
const Descriptor& descriptor(Kind kind);
const Descriptor* byCaption(const QString& caption);
const Descriptor* byObjectName(const QString& objectName);

// The record grid: its name in the layout keys, and the layout file (code/sys1.ini) section of a
// kind, which is the kind's caption.
inline QString gridName() { return QStringLiteral("DBGridEh2"); }
inline QString layoutSection(Kind kind) { return descriptor(kind).caption; }

// The records of one customer; openOnly keeps the reminders not yet done ("未办").
CrmListing listing(Kind kind, const QString& customerCode, bool openOnly = false);

enum class Mode { Add = 0, Modify = 1 };
using Record = QVariantMap;   // column -> control value (QDate, QTime, bool or text)

struct Saved {
    QString refusal;   // shown to the user; nothing was written
    qint64 id = 0;     // the record written
    bool ok() const { return refusal.isEmpty(); }
};

// One record as stored (every column of the table); empty when there is none.
Record load(Kind kind, qint64 id);

// Adds a record for the customer, or modifies record `id` (which then belongs to the customer).
// Only the descriptor's columns are written; the required column is checked only when adding.
Saved save(Kind kind, Mode mode, qint64 id, const QString& customerCode, const Record& values);

// Deletes a record; false when there was none.
bool remove(Kind kind, qint64 id);

// Marks a task reminder done ("已办"); false when there was none.
bool markDone(qint64 id);

// "打开" of a quotation: the refusal "路径下不存在该文件" when no file is at the path, or empty.
QString quotationFileRefusal(const QString& path);
}
