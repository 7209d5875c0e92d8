/*
 * Keeps the receipt's column layout in table Pos_Setting and its printer, head and foot texts in
 * an ini section. load and save work on the rows of one CataType, while Settings reads and writes
 * the ini values independently of them. fieldNames is the vocabulary that ties a stored column to
 * the values of a receipt line.
 */
#include "PosLayout.h"

#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "platform/IniFile.h"

namespace PosLayout {
namespace {
const QString Section = QStringLiteral("pos_setting");
}

QString invoiceKind() { return QStringLiteral("PosInvoice"); }

QStringList fieldNames()
{
    // The order is a contract: ReceiptBuilder::storedLines pairs these names by position with the
    // columns of its SELECT. A name added, removed or moved here needs the same change there, or
    // values land under the wrong field.
    return {"liushuihao", "spbianhao", "ckbianhao", "danjia", "xjjine", "avgprice", "ywybianhao", "khbianhao",
            "sfpf", "spmingcheng", "spguige", "spxinghao", "spyanse", "sfjkc", "spjifen", "xjjf", "ch1", "xh",
            "xsrq", "sptiaoma", "shuliang", "zhekou", "zdyms", "tcds", "spdanwei", "zbianhao"};
}

QList<ReceiptColumn> load()
{
    QList<ReceiptColumn> rows;
    // Rows that share a ColIndex fall back to id order, so the columns come out the same on each
    // load.
    QSqlQuery q = Sql::query(dm().db(),
        QStringLiteral("SELECT id, ColIndex, Title, Field, Width, Align FROM Pos_Setting WHERE CataType = ? "
                       "ORDER BY ColIndex, id"),
        {invoiceKind()});
    while (q.next()) {
        ReceiptColumn c;
        c.id = q.value(0).toLongLong();
        c.colIndex = q.value(1).toDouble();
        c.title = q.value(2).toString();
        c.field = q.value(3).toString();
        // Stays a variant because the text may be no number; ReceiptBuilder::fittedCell decides at
        // print time whether it is usable.
        c.width = q.value(4);
        c.align = q.value(5).toInt();
        rows.append(c);
    }
    return rows;
}

void save(const QList<ReceiptColumn>& rows, const QList<qint64>& removed)
{
    const QSqlDatabase db = dm().db();
    Transaction t(db);
    for (qint64 id : removed)
        Sql::exec(db, QStringLiteral("DELETE FROM Pos_Setting WHERE id = ? AND CataType = ?"), {id, invoiceKind()});
    for (const ReceiptColumn& c : rows) {
        const QVariantList values{c.colIndex, c.title, c.field, c.width, c.align};
        // Id 0 marks a row not stored yet. The new id is not handed back, since the list is const,
        // so call load again before saving the same rows a second time.
        if (c.id == 0) {
            Sql::exec(db,
                QStringLiteral("INSERT INTO Pos_Setting (ColIndex, Title, Field, Width, Align, CataType) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                values + QVariantList{invoiceKind()});
        } else {
            Sql::exec(db,
                QStringLiteral("UPDATE Pos_Setting SET ColIndex = ?, Title = ?, Field = ?, Width = ?, Align = ? "
                               "WHERE id = ?"),
                values + QVariantList{c.id});
        }
    }
    t.commit();
}

Settings Settings::read(const IniFile& ini)
{
    Settings s;
    // Receipts stay off until the key has been written.
    s.printReceipts = ini.readBool(Section, QStringLiteral("printpos"), false);
    s.printer = ini.readString(Section, QStringLiteral("pos"));
    s.head = ini.readString(Section, QStringLiteral("title1"));
    s.foot = ini.readString(Section, QStringLiteral("end1"));
    return s;
}

void Settings::write(IniFile& ini) const
{
    ini.writeString(Section, QStringLiteral("title1"), head);
    ini.writeString(Section, QStringLiteral("end1"), foot);
    ini.writeString(Section, QStringLiteral("pos"), printer);
    ini.writeBool(Section, QStringLiteral("printpos"), printReceipts);
}
}
