/*
 * Turns a stored sale into receipt bytes and sends them to a printer. storedLines reads the sale's
 * lines as maps keyed by field name, build lays them out through a capturing TplmPOSPrinter, text
 * joins the captured lines, and print sends the result as one job. Text becomes GBK before it is
 * measured, so column widths count bytes, not characters.
 */
#include "ReceiptBuilder.h"

#include "PosPrinter.h"
#include "core/AppError.h"
#include "core/Money.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"

#include <QStringEncoder>
#include <algorithm>
#include <cmath>

namespace ReceiptBuilder {

QByteArray gbk(const QString& text)
{
    QStringEncoder enc("GBK");
    return enc.encode(text);
}

QByteArray fittedCell(const QString& text, const QVariant& width)
{
    bool ok = false;
    const double w = width.toString().trimmed().toDouble(&ok);
    // An unusable width yields no bytes at all, so the column vanishes from heading and rows
    // alike. "abc" and "0.5" are dropped, while "12.9" passes and becomes 12. The finite test also
    // stops "nan", which the comparisons would let through.
    if (!ok || !std::isfinite(w) || w < 1 || w > 10000)
        return {};
    const int n = int(std::trunc(w));
    QByteArray bytes = gbk(text);
    // Cut to one byte less than the width, so the padding below leaves a blank before the next
    // column: ten letters at width 8 become seven letters and a blank. A text of exactly eight
    // bytes stays whole and touches its neighbour.
    if (bytes.size() > n)
        bytes.truncate(n - 1);
    if (bytes.size() < n)
        bytes.append(QByteArray(n - bytes.size(), ' '));
    return bytes;
}

QString fieldText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QList<QVariantMap> storedLines(const QString& number)
{
    QList<QVariantMap> out;
    QSqlQuery q = Sql::query(dm().db(),
        QStringLiteral("SELECT c.liushuihao, c.spbianhao, c.ckbianhao, c.danjia, c.xjjine, c.avgprice, c.ywybianhao, "
                       "c.khbianhao, c.sfpf, p.mingcheng AS spmingcheng, p.guige AS spguige, p.xinghao AS spxinghao, "
                       "p.yanse AS spyanse, p.sfjkc, p.jifen AS spjifen, p.jifen * c.shuliang AS xjjf, c.ch1, c.xh, "
                       "c.xsrq, p.tiaoxingma AS sptiaoma, c.shuliang, c.zhekou, c.zdyms, c.tcds, "
                       "p.danwei AS spdanwei, p.zbianhao "
                       "FROM yewuc c LEFT JOIN sp p ON p.bianhao = c.spbianhao "
                       "WHERE c.liushuihao = ? ORDER BY c.rowid"),
        {number});
    // Values are read by position, so the SELECT above must list its columns in the order of
    // fieldNames. A line whose goods row is missing still appears, with null goods fields that
    // print as blanks.
    const QStringList names = PosLayout::fieldNames();
    while (q.next()) {
        QVariantMap line;
        for (int i = 0; i < names.size(); ++i)
            line.insert(names.at(i), q.value(i));
        out.append(line);
    }
    return out;
}

QList<QByteArray> build(const QList<ReceiptColumn>& layout, const Data& data)
{
    // Field names compare regardless of case; a name the lines lack stops the receipt.
    QStringList fields;
    // Each field is checked before anything is laid out, so a bad layout gives an error and no
    // partial receipt.
    for (const ReceiptColumn& c : layout) {
        const QStringList names = PosLayout::fieldNames();
        const auto it = std::find_if(names.begin(), names.end(), [&](const QString& n) {
            return n.compare(c.field.trimmed(), Qt::CaseInsensitive) == 0;
        });
        if (it == names.end())
            throw AppError(QStringLiteral("小票格式中的字段“%1”不存在").arg(c.field));
        // Keeps the spelling of the list, since the map lookup below is case-sensitive.
        fields << *it;
    }

    // Mode 1 opens no queue, so the empty printer name does no harm.
    TplmPOSPrinter printer{QString()};
    printer.Mode = 1;
    printer.BeginDoc();
    printer.PrintLine(gbk(data.head));
    printer.PrintLine(gbk(QStringLiteral("流水：") + data.number));
    printer.PrintLine(gbk(QStringLiteral("收银:") + data.salesperson + QLatin1Char(' ')
                          + data.printedAt.toString(QStringLiteral("yy-MM-dd HH:mm:ss"))));
    printer.PrintLine(QByteArray(24, '='));
    QByteArray heading;
    for (const ReceiptColumn& c : layout)
        heading += fittedCell(c.title, c.width);
    printer.PrintLine(heading);
    double quantity = 0;
    Money amount;
    for (const QVariantMap& line : data.lines) {
        QByteArray row;
        for (int i = 0; i < layout.size(); ++i)
            row += fittedCell(fieldText(line.value(fields.at(i))), layout.at(i).width);
        printer.PrintLine(row);
        // Totals use the line's own fields, so they are right even when the layout shows neither
        // column; a null quantity adds 0.
        quantity += line.value(QStringLiteral("shuliang")).toDouble();
        amount += Money::fromVariant(line.value(QStringLiteral("xjjine")));
    }
    printer.PrintLine(gbk(QStringLiteral("[合计]  数量") + fieldText(quantity) + QStringLiteral("    总金额")
                          + fieldText(amount.toDouble())));
    printer.PrintLine(QByteArray(24, '-'));
    printer.PrintLine(gbk(data.checkoutLine));
    printer.PrintLine({});
    printer.PrintLine({});
    printer.PrintLine(gbk(data.foot));
    printer.FeedLines(3);
    printer.EndDoc();
    // Returned by value, because the captured list dies with the local printer.
    return printer.CapturedLines();
}

QByteArray text(const QList<QByteArray>& lines)
{
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + "\r\n";
    return out;
}

void print(const QString& printer, const QByteArray& receipt)
{
    TplmPOSPrinter p(printer);
    p.Mode = 0;
    p.BeginDoc();
    // The whole receipt goes out as a single line, so mode 0 adds just one LF, after the last CR
    // LF.
    p.PrintLine(receipt);
    p.EndDoc();
}
}
