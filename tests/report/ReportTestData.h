#pragma once
// Shared fixtures of the report tests: a small sale, templates written inline, and reading
// back what a PDF says.
#include "core/ReportData.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace reporttest {

// A sale of two lines as the sales form hands it to the delivery note.
inline ReportDataset saleHeader()
{
    return {QStringLiteral("frxDBDatasetz"),
            {"liushuihao", "zddanjuhao", "riqi", "czkhmc", "czckmc", "czywymc", "zhekou", "yfjine", "sfjine",
             "qkjine", "beizhu"},
            {{"XS1024", "", "2026-12-16", "王小明", "门店一号仓", "李娜", 1.0, 6297.0, 6000.0, 297.0, "送货上门"}}};
}

inline ReportDataset saleLines(int serialsOnFirstLine = 2)
{
    QStringList serials;
    for (int i = 0; i < serialsOnFirstLine; ++i)
        serials << QStringLiteral("8612345678%1").arg(i, 5, 10, QLatin1Char('0'));
    ReportDataset c{QStringLiteral("frxDBDatasetc"),
                    {"spmingcheng", "spxinghao", "spyanse", "ch1", "shuliang", "danjia", "zhekou", "xjjine"},
                    {}};
    c.rows << QVariantList{"智能手机X9", "X9-128G", "星空黑", serials.join(QLatin1Char('\r')), double(serialsOnFirstLine),
                           2999.0, 1.0, 2999.0 * serialsOnFirstLine};
    c.rows << QVariantList{"蓝牙耳机", "BT-02", "白色", "", 1.0, 299.0, 1.0, 299.0};
    return c;
}

inline ReportVariables saleVariables()
{
    return {{"公司名称", "新华数码通讯店"}, {"金额大写", "陆仟贰佰玖拾柒元整"}};
}

// A template with one page around the given bands.
inline QByteArray wrapPage(const QString& bands, const QString& pageAttrs = QStringLiteral(
                                                     "PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" "
                                                     "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\""))
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"4.0\">\n"
                           "<TfrxReportPage Name=\"Page1\" %1>\n%2\n</TfrxReportPage>\n</TfrxReport>\n")
                .arg(pageAttrs, bands))
        .toUtf8();
}

inline QString memo(double left, double top, double width, double height, const QString& text,
                    const QString& extra = {})
{
    QString t = text;
    t.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('"'), QLatin1String("&#34;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return QStringLiteral("<TfrxMemoView Left=\"%1\" Top=\"%2\" Width=\"%3\" Height=\"%4\" Font.Name=\"宋体\" "
                          "Font.Height=\"-13\" %5 Text=\"%6\"/>")
        .arg(left).arg(top).arg(width).arg(height).arg(extra, t);
}

inline QString band(const QString& type, const QString& name, double top, double height, const QString& body,
                    const QString& extra = {})
{
    return QStringLiteral("<%1 Name=\"%2\" Top=\"%3\" Height=\"%4\" Width=\"718\" %5>%6</%1>")
        .arg(type, name).arg(top).arg(height).arg(extra, body);
}

// The text of a PDF as pdftotext reads it; pages are separated by form feeds.
inline QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPageCount(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Text without the spaces pdftotext puts between glyphs laid out apart.
inline QString squeezed(const QString& s)
{
    QString out;
    for (const QChar c : s)
        if (c != QLatin1Char(' '))
            out += c;
    return out;
}

}  // namespace reporttest
