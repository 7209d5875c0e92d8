/*
 * Reads and writes one row of whatever table a RecordKind describes: SQL text is built from the
 * descriptor's names, and row values travel as binds. save refuses missing and overlong input
 * first, then opens a transaction in which the values are normalised, tested for uniqueness in
 * their stored form and written. remove runs its in-use test and its delete in one transaction
 * too. Both refresh the kind's cached lookup only after the commit. A rule that refuses comes back
 * as text, while a vanished record or an unknown column throws AppError.
 */
#include "MasterRecords.h"

#include "core/AppError.h"
#include "core/DateUtil.h"
#include "core/FieldCaptions.h"
#include "core/FieldSizes.h"
#include "core/Money.h"
#include "core/Numbers.h"
#include "core/SharedRoutines.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace MasterRecords {
namespace {
const QString kCode = QStringLiteral("bianhao");

bool blank(const QVariant& v) { return v.toString().trimmed().isEmpty(); }

// The column as the descriptor writes it, or empty when the kind has no such column.
QString columnOf(const RecordKind& kind, const QString& name)
{
    // The match ignores case but returns the descriptor's spelling, so "email" becomes "Email" for
    // a supplier and two spellings of a column end up under one key.
    for (const QString& c : kind.columns)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

// A date control's value as stored: "yyyy-MM-dd"; the time of day is dropped.
QString dateText(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return DateUtil::toDb(v.toDate());
    if (v.metaType().id() == QMetaType::QDateTime)
        return DateUtil::toDb(v.toDateTime().date());
    // Any other type is parsed as a stored date. What gives no valid date becomes today, which is
    // how a new record without a date gets its entry date.
    const QDate d = DateUtil::dateFromDb(v);
    return d.isValid() ? DateUtil::toDb(d) : DateUtil::todayDb();
}

QString missingRequired(const RecordKind& kind, const Record& v)
{
    // A column absent from the map reads as blank, on Modify too, so even a partial update has to
    // carry the required columns.
    for (const RecordKind::Required& r : kind.required) {
        if (!blank(v.value(r.column)))
            continue;
        if (!r.refusal.isEmpty())
            return r.refusal;
        return FieldCaptions::caption(kind.captionSection, r.column, r.caption) + QStringLiteral("为必填项");
    }
    return {};
}

// The first text longer than its column takes, named by the field's caption.
QString tooLong(const RecordKind& kind, const Record& v)
{
    // The map runs in key order, so with several overlong fields the alphabetically first column
    // is reported, not the first one in the dialog.
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        if (!kind.columns.contains(it.key()) || FieldSizes::maxLength(kind.table, it.key()) <= 0)
            continue;
        const QString word = FieldCaptions::caption(kind.captionSection, it.key(), FieldSizes::caption(it.key()));
        if (QString text = FieldSizes::refusal(kind.table, it.key(), it.value(), word); !text.isEmpty())
            return text;
    }
    return {};
}

// The uniqueness refusal, or empty. `self` is the record being modified (empty on add).
QString duplicate(const RecordKind& kind, Mode mode, const QString& self, const Record& v)
{
    for (const RecordKind::Unique& u : kind.unique) {
        if (mode == Mode::Modify && !u.onModify)
            continue;
        QStringList where;
        QVariantList binds;
        // The columns of one rule are joined by AND: only the combination must be unique. An
        // account may repeat a leixing as long as its kahao differs.
        for (const QString& c : u.columns) {
            where << c + QStringLiteral(" = ?");
            binds << v.value(c).toString();
        }
        // The record's own row is left out, or saving it unchanged would collide with itself. IS
        // NOT, unlike <>, also keeps rows whose code is NULL in the comparison.
        if (mode == Mode::Modify) {
            where << kCode + QStringLiteral(" IS NOT ?");
            binds << self;
        }
        for (const QString& code : u.exempt) {
            where << kCode + QStringLiteral(" IS NOT ?");
            binds << code;
        }
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(kind.table, where.join(QStringLiteral(" AND ")));
        if (Sql::exists(dm().db(), sql, binds))
            return u.refusal;
    }
    return {};
}

// The values actually written: only the kind's columns, normalised to their stored form.
Record normalised(const RecordKind& kind, Mode mode, const QString& self, const Record& in)
{
    // Add starts from the defaults and lays the input over them. Modify starts empty, so a column
    // the caller did not pass stays out of the UPDATE and keeps its stored value.
    Record v;
    if (mode == Mode::Add)
        v = kind.defaults;
    for (auto it = in.cbegin(); it != in.cend(); ++it) {
        const QString c = columnOf(kind, it.key());
        if (!c.isEmpty())
            v[c] = it.value();
    }
    // On Add the typed columns are filled even when nobody passed them (a customer without jifen
    // gets 0). On Modify only the passed ones are converted, otherwise an absent amount would
    // overwrite the stored one.
    const auto present = [&](const QString& c) { return mode == Mode::Add || v.contains(c); };
    for (const QString& c : kind.moneyColumns)
        if (present(c))
            v[c] = Money::fromText(v.value(c).toString()).toDb();
    for (const QString& c : kind.dateColumns)
        if (present(c))
            v[c] = dateText(v.value(c));
    for (const QString& c : kind.numberColumns)
        if (present(c)) {
            // The whole text has to parse: "12" gives 12, while "12a" or a blank gives 0.
            bool ok = false;
            const double n = v.value(c).toString().trimmed().toDouble(&ok);
            v[c] = ok ? n : 0.0;
        }
    for (auto it = kind.emptyAs.cbegin(); it != kind.emptyAs.cend(); ++it)
        if (present(it.key()) && blank(v.value(it.key())))
            v[it.key()] = it.value();   // before the uniqueness test
    // An empty text is stored as empty text, never as NULL (a code kept beside an edit that
    // nobody filled starts out as a null string).
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.value().isNull() || (it.value().typeId() == QMetaType::QString && it.value().toString().isNull()))
            it.value() = QStringLiteral("");
    // The code follows the name: whenever mingcheng is passed, a pinyin value from the caller is
    // overwritten.
    if (kind.hasColumn(QStringLiteral("pinyin")) && v.contains(QStringLiteral("mingcheng")))
        v[QStringLiteral("pinyin")] = PinyinInitials(v.value(QStringLiteral("mingcheng")).toString());
    // Locked balances are dropped silently instead of refusing the save, so the other fields are
    // still written. This reads the database and therefore belongs inside the caller's
    // transaction.
    if (mode == Mode::Modify && !kind.balanceColumns.isEmpty() && balancesLocked(kind, self))
        for (const QString& c : kind.balanceColumns)
            v.remove(c);
    return v;
}

void refreshLookup(const RecordKind& kind)
{
    if (kind.lookup)
        dm().refreshLookups(*kind.lookup);
}
}

Record load(const RecordKind& kind, const QString& code)
{
    Record r;
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT * FROM %1 WHERE bianhao = ?").arg(kind.table), {code});
    if (q.next()) {
        const QSqlRecord rec = q.record();
        // Takes the columns of the table as they are, bianhao included. A loaded record can be
        // handed back to save, which drops keys outside the kind's list.
        for (int i = 0; i < rec.count(); ++i)
            r[rec.fieldName(i)] = q.value(i);
    }
    return r;
}

bool balancesLocked(const RecordKind& kind, const QString& code)
{
    if (kind.balanceColumns.isEmpty() || code.isEmpty())
        return false;
    // Each table listed in balancesLockedBy must have a khbianhao column, for suppliers as well as
    // customers. The wider in-use test is asked only when none of them names the code.
    for (const QString& table : kind.balancesLockedBy)
        if (Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM %1 WHERE khbianhao = ? LIMIT 1").arg(table), {code}))
            return true;
    return kind.inUse && kind.inUse(code);
}

Saved save(const RecordKind& kind, Mode mode, const QString& currentCode, const Record& values)
{
    Saved out;
    if (mode == Mode::Modify && currentCode.isEmpty()) {
        out.refusal = QStringLiteral("您没有选中记录");
        return out;
    }
    // Both input checks look at the caller's raw values, before defaults are merged in, so a
    // default cannot satisfy a required field.
    out.refusal = missingRequired(kind, values);
    if (!out.ok())
        return out;
    out.refusal = tooLong(kind, values);
    if (!out.ok())
        return out;

    // The transaction opens before normalising because the balance lock and the uniqueness test
    // both read the database, and their answers must still hold when the row is written.
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const Record v = normalised(kind, mode, currentCode, values);
    out.refusal = duplicate(kind, mode, currentCode, v);
    if (!out.ok())
        return out;

    QStringList cols;
    QVariantList binds;
    // Names and values are collected in one pass, so position i of cols belongs to position i of
    // binds; the placeholders depend on it.
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        cols << it.key();
        binds << it.value();
    }
    if (mode == Mode::Add) {
        // The code is drawn only now, so a cancelled dialog uses up no number.
        out.code = (kind.branchPrefix ? dm().CurrentBranchCode : QString())
            + NextRecordCode(kind.codePrefix);
        cols.prepend(kCode);
        binds.prepend(out.code);
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        Sql::exec(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(kind.table, cols.join(QLatin1Char(',')),
                                                                              marks.join(QLatin1Char(','))),
                  binds);
    } else {
        out.code = currentCode;
        // With no columns left the statement would read "SET  WHERE", so the UPDATE is skipped and
        // the save still succeeds.
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : cols)
                sets << c + QStringLiteral(" = ?");
            // Goes last because the WHERE placeholder follows those of the SET list.
            binds << currentCode;
            const int n = Sql::exec(
                db, QStringLiteral("UPDATE %1 SET %2 WHERE bianhao = ?").arg(kind.table, sets.join(QLatin1Char(','))), binds);
            // No row carries the code any more, for instance because it was deleted while the
            // dialog was open. Throwing here skips the commit.
            if (n == 0)
                throw AppError(QStringLiteral("要修改的记录已不存在"));
        }
    }
    t.commit();
    refreshLookup(kind);
    return out;
}

QString deleteRefusal(const RecordKind& kind, const QString& code)
{
    // A kind without an inUse function, such as the branch, is never refused.
    return kind.inUse && kind.inUse(code) ? kind.inUseRefusal : QString();
}

QString remove(const RecordKind& kind, const QString& code)
{
    if (code.isEmpty())
        return QStringLiteral("您没有选中记录");
    // The in-use test runs under the write lock the transaction takes at once, so no document
    // naming the record can be written between the test and the delete.
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    const QString refusal = deleteRefusal(kind, code);
    if (refusal.isEmpty())
        Sql::exec(db, QStringLiteral("DELETE FROM %1 WHERE bianhao = ?").arg(kind.table), {code});
    t.commit();   // nothing written on a refusal; committing keeps an enclosing transaction whole
    if (refusal.isEmpty())
        refreshLookup(kind);
    return refusal;
}

QStringList distinctValues(const RecordKind& kind, const QString& column)
{
    // The name becomes part of the SQL text, where it cannot be bound, so only a spelling from the
    // kind's own list gets through.
    const QString col = columnOf(kind, column);
    if (col.isEmpty())
        throw AppError(QStringLiteral("不能按此列分组：%1").arg(column));
    QStringList out;
    QSqlQuery q = Sql::query(dm().db(), QStringLiteral("SELECT DISTINCT %1 FROM %2").arg(col, kind.table));
    while (q.next())
        out << q.value(0).toString();
    return out;
}
}
