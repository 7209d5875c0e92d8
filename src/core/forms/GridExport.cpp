/*
 * Writes the rows of a GridModel to an Excel, tab-separated text or HTML file. exportInteractive
 * asks for the path, derives the format from its suffix and calls write, which passes on to one of
 * three writers. Each writer settles the columns with outputColumns, then puts out titles, rows
 * from forEachRow and the footer, in that order. The workbook is streamed by libxlsxwriter and
 * removed again on failure, whereas text and HTML are built in memory and reach the disk through
 * saveText at the end. An AppError thrown while reading rows becomes a false result with its
 * message.
 */
#include "GridExport.h"

#include "core/AppError.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <xlsxwriter.h>

namespace GridExport {

namespace {
// Rows in one xlsx worksheet, title row included.
constexpr int kExcelMaxRows = 1048576;

QList<int> outputColumns(const GridModel& model, const Options& options)
{
    // An explicit list wins over visibility, so it can also bring in hidden columns. Indexes
    // outside the model are dropped, order and duplicates are kept.
    if (!options.columns.isEmpty()) {
        QList<int> out;
        for (int c : options.columns)
            if (c >= 0 && c < model.columns().size())
                out << c;
        return out;
    }
    QList<int> out;
    for (int c = 0; c < model.columns().size(); ++c)
        if (model.column(c).visible)
            out << c;
    return out;
}

// Looks at the output columns alone: a footer on a column that is not exported adds no footer row.
bool hasFooter(const GridModel& model, const QList<int>& cols)
{
    for (int c : cols)
        if (model.column(c).footer != GridColumn::Footer::None)
            return true;
    return false;
}

// The footer texts of the output columns, the caption in the first one when it has no footer.
QStringList footerTexts(const GridModel& model, const QList<int>& cols, const Options& options)
{
    QStringList out;
    for (int i = 0; i < cols.size(); ++i) {
        QString t = model.footerText(cols.at(i));
        if (i == 0 && model.column(cols.at(i)).footer == GridColumn::Footer::None)
            t = options.footerCaption;
        out << t;
    }
    return out;
}

// One line of a text cell: tabs and line breaks would break the file's layout.
QString flat(QString s)
{
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // The pair goes before the single characters, so a Windows line break becomes one space and
    // not two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// Yields the number to store for a cell. False means the value has to go out as text, and *out is
// then not to be used.
bool numberOf(const GridColumn& c, const QVariant& v, double* out)
{
    // The column decides, not the value: a code such as 007 in a non-numeric column never becomes
    // the number 7.
    if (!c.isNumeric() || !v.isValid() || v.isNull())
        return false;
    if (v.typeId() == qMetaTypeId<Money>()) {
        *out = v.value<Money>().toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        const auto m = Money::parse(v.toString());
        if (!m)
            return false;
        *out = m->toDouble();
    } else {
        bool ok = false;
        *out = v.toDouble(&ok);
        if (!ok)
            return false;
    }
    // A cell format of 0.00 changes only what the sheet shows; rounding here makes the stored
    // number agree with it.
    if (c.format == GridColumn::Format::Money)
        *out = Money::fromDouble(*out).rounded(2).toDouble();
    return true;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}
}

QString suffix(Format format)
{
    switch (format) {
    case Format::Excel:
        return QStringLiteral("xlsx");
    case Format::Text:
        return QStringLiteral("txt");
    case Format::Html:
        return QStringLiteral("htm");
    }
    return {};
}

std::optional<Format> formatOf(const QString& path)
{
    // Only the part after the last dot counts, in any case: "list.old.XLSX" is Excel.
    const QString s = QFileInfo(path).suffix().toLower();
    if (s == QLatin1String("xlsx") || s == QLatin1String("xls"))
        return Format::Excel;
    if (s == QLatin1String("txt"))
        return Format::Text;
    if (s == QLatin1String("htm") || s == QLatin1String("html"))
        return Format::Html;
    return std::nullopt;
}

QString dialogFilter()
{
    return QStringLiteral("Excel 工作簿 (*.xlsx);;文本文件 (*.txt);;网页文件 (*.htm *.html)");
}

bool write(Format format, const QString& path, const GridModel& model, const Options& options, QString* error)
{
    switch (format) {
    case Format::Excel:
        return writeXlsx(path, model, options, error);
    case Format::Text:
        return writeText(path, model, options, error);
    case Format::Html:
        return writeHtml(path, model, options, error);
    }
    // Reached only by a value outside the enum; *error is not set then.
    return false;
}

// Streams the grid into one worksheet. After the workbook exists, every path must come to
// workbook_close, so failures are noted in ok and failure instead of returning early.
bool writeXlsx(const QString& path, const GridModel& model, const Options& options, QString* error)
{
    const QList<int> cols = outputColumns(model, options);
    const QByteArray file = QFile::encodeName(path);
    QByteArray tmp = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options opt{};
    // In this mode finished rows go to a temporary file and cannot be changed later, so rows must
    // be written from top to bottom: titles, data, footer.
    opt.constant_memory = LXW_TRUE;
    opt.tmpdir = tmp.data();
    lxw_workbook* wb = workbook_new_opt(file.constData(), &opt);
    if (!wb) {
        setError(error, QStringLiteral("无法创建文件 %1").arg(path));
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // Formats belong to the workbook and are freed with it.
    lxw_format* title = workbook_add_format(wb);
    format_set_bold(title);
    format_set_align(title, LXW_ALIGN_CENTER);
    format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(title);
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "0.00");
    lxw_format* footMoney = workbook_add_format(wb);
    format_set_num_format(footMoney, "0.00");
    format_set_bold(footMoney);
    lxw_format* foot = workbook_add_format(wb);
    format_set_bold(foot);

    // Excel measures columns in characters, taken here as 7 grid units each and held between 6 and
    // 80: a width of 140 gives 20, a width of 20 gives the minimum of 6.
    for (int i = 0; i < cols.size(); ++i)
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), qBound(6.0, model.column(cols.at(i)).width / 7.0, 80.0), nullptr);

    bool ok = true;
    QString failure;
    // Keeps the first error, since the ones after it are often just its consequences. The caller
    // is not interrupted and has to look at ok.
    auto check = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && ok) {
            ok = false;
            failure = QString::fromUtf8(lxw_strerror(e));
        }
    };
    // The tallest title sets the height of the whole row, at 15 points a line: a title with one
    // line break makes it 30. A single line keeps the default height.
    int titleLines = 1;
    for (int c : cols)
        titleLines = qMax(titleLines, int(model.column(c).titleLines().count(QLatin1Char('\n'))) + 1);
    if (titleLines > 1)
        check(worksheet_set_row(ws, 0, 15.0 * titleLines, nullptr));
    for (int i = 0; i < cols.size(); ++i)
        check(worksheet_write_string(ws, 0, lxw_col_t(i), model.column(cols.at(i)).titleLines().toUtf8().constData(), title));

    lxw_row_t row = 1;
    // Caught here rather than left to the caller, because the workbook still has to be closed and
    // the partial file removed.
    try {
        model.forEachRow([&](const QVariantList& values) {
            // Row indexes start at 0 and the title takes row 0. The last index, 1048575, stays
            // free for the footer, so at most 1048574 data rows fit, whether or not a footer
            // follows.
            if (int(row) >= kExcelMaxRows - 1) {
                ok = false;
                failure = QStringLiteral("行数超过 Excel 工作表的上限");
                return false;
            }
            for (int i = 0; i < cols.size(); ++i) {
                const GridColumn& c = model.column(cols.at(i));
                // The values are indexed by model column, not by output position; an index past
                // the end gives an invalid value, which numberOf refuses.
                const QVariant v = values.value(cols.at(i));
                double d = 0;
                if (numberOf(c, v, &d)) {
                    check(worksheet_write_number(ws, row, lxw_col_t(i), d,
                                                 c.format == GridColumn::Format::Money ? money : nullptr));
                } else {
                    const QString text = c.display(v);
                    // Empty texts write no cell at all.
                    if (!text.isEmpty())
                        check(worksheet_write_string(ws, row, lxw_col_t(i), text.toUtf8().constData(), nullptr));
                }
            }
            ++row;
            return ok;
        });
    } catch (const AppError& e) {
        ok = false;
        failure = e.message();
    }

    if (ok && options.footer && hasFooter(model, cols)) {
        const QStringList texts = footerTexts(model, cols, options);
        for (int i = 0; i < cols.size(); ++i) {
            const GridColumn& c = model.column(cols.at(i));
            // Text and None footers have no value to compute; their text, or the caption in the
            // first column, comes from texts.
            const QVariant v = c.footer == GridColumn::Footer::Text || c.footer == GridColumn::Footer::None
                                   ? QVariant()
                                   : model.footerValue(cols.at(i));
            double d = 0;
            // A count is tested before numberOf because it is a plain number whatever the column
            // holds: 12 rows counted in a money column show as 12, not 12.00, and a count below a
            // text column still is a number.
            if (v.isValid() && c.footer == GridColumn::Footer::Count)
                check(worksheet_write_number(ws, row, lxw_col_t(i), v.toDouble(), foot));
            else if (v.isValid() && numberOf(c, v, &d))
                check(worksheet_write_number(ws, row, lxw_col_t(i), d, c.format == GridColumn::Format::Money ? footMoney : foot));
            else if (!texts.at(i).isEmpty())
                check(worksheet_write_string(ws, row, lxw_col_t(i), texts.at(i).toUtf8().constData(), foot));
        }
    }

    // The xlsx file is put together here, so an unwritable path may show up only now. An earlier
    // failure keeps its own message.
    const lxw_error closed = workbook_close(wb);   // frees the workbook
    if (ok && closed != LXW_NO_ERROR) {
        ok = false;
        failure = QString::fromUtf8(lxw_strerror(closed));
    }
    if (!ok) {
        QFile::remove(path);   // never leave half a workbook behind
        setError(error, failure);
    }
    return ok;
}

namespace {
bool saveText(const QString& path, const QByteArray& bytes, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // before that leaves an existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        setError(error, f.errorString());
        return false;
    }
    if (f.write(bytes) != bytes.size()) {
        setError(error, f.errorString());
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        setError(error, f.errorString());
        return false;
    }
    return true;
}
}

// Lines are UTF-8 without a byte order mark, fields are parted by tabs and lines end in CR LF.
// Nothing is written until all rows have been read, so an AppError leaves the target untouched.
bool writeText(const QString& path, const GridModel& model, const Options& options, QString* error)
{
    const QList<int> cols = outputColumns(model, options);
    QByteArray out;
    QStringList line;
    for (int c : cols)
        line << flat(model.column(c).titleOneLine());
    out += line.join(QLatin1Char('\t')).toUtf8() + "\r\n";
    try {
        model.forEachRow([&](const QVariantList& values) {
            line.clear();
            for (int c : cols)
                line << flat(model.column(c).display(values.value(c)));
            out += line.join(QLatin1Char('\t')).toUtf8() + "\r\n";
            return true;
        });
    } catch (const AppError& e) {
        setError(error, e.message());
        return false;
    }
    if (options.footer && hasFooter(model, cols)) {
        line = footerTexts(model, cols, options);
        // Footer texts and the caption need the same flattening as cells, or a tab in them would
        // shift the columns.
        for (auto& t : line)
            t = flat(t);
        out += line.join(QLatin1Char('\t')).toUtf8() + "\r\n";
    }
    return saveText(path, out, error);
}

// Builds a complete page with a single table. Like writeText it saves only after the last row, so
// a failed read leaves an existing file alone.
bool writeHtml(const QString& path, const GridModel& model, const Options& options, QString* error)
{
    const QList<int> cols = outputColumns(model, options);
    auto cell = [&](const char* tag, int c, const QString& text) {
        const bool right = model.column(c).effectiveAlignment() & Qt::AlignRight;
        // Escaping comes before the line breaks are replaced; the other way round the <br> tags
        // would be escaped too and show as text.
        QString s = text.toHtmlEscaped();
        s.replace(QLatin1Char('\n'), QLatin1String("<br>"));
        // All texts go into one arg() call, which fills the markers in a single pass, so a "%1"
        // inside a cell stays as it is.
        return QStringLiteral("<%1%2>%3</%1>")
            .arg(QLatin1String(tag), right ? QStringLiteral(" align=\"right\"") : QString(), s);
    };
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
                          "<title>%1</title>\r\n</head>\r\n<body>\r\n"
                          "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\r\n<thead>\r\n<tr>")
               .arg(QFileInfo(path).completeBaseName().toHtmlEscaped());
    for (int c : cols)
        out += QStringLiteral("<th>%1</th>").arg(model.column(c).titleLines().toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")));
    out += QStringLiteral("</tr>\r\n</thead>\r\n<tbody>\r\n");
    // From here on the page is gathered as UTF-8 bytes, each row being converted by itself.
    QByteArray bytes = out.toUtf8();
    try {
        model.forEachRow([&](const QVariantList& values) {
            QString r = QStringLiteral("<tr>");
            for (int c : cols)
                r += cell("td", c, model.column(c).display(values.value(c)));
            r += QStringLiteral("</tr>\r\n");
            bytes += r.toUtf8();
            return true;
        });
    } catch (const AppError& e) {
        setError(error, e.message());
        return false;
    }
    QString tail = QStringLiteral("</tbody>\r\n");
    if (options.footer && hasFooter(model, cols)) {
        const QStringList texts = footerTexts(model, cols, options);
        tail += QStringLiteral("<tfoot>\r\n<tr>");
        for (int i = 0; i < cols.size(); ++i)
            tail += cell("td", cols.at(i), texts.at(i));
        tail += QStringLiteral("</tr>\r\n</tfoot>\r\n");
    }
    tail += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    bytes += tail.toUtf8();
    return saveText(path, bytes, error);
}

// Joins dialog, format choice and writer. A false result covers cancel, a refused overwrite, an
// unknown suffix and a failed write; the last two have already been reported to the user.
bool exportInteractive(const GridModel& model, const Options& options, const QString& suggestedName)
{
    // Only the file name of the suggestion is used; the dialog starts in the program folder.
    QString name = suggestedName.isEmpty() ? QStringLiteral("导出") : QFileInfo(suggestedName).fileName();
    // A dot in the name is no proof of a suffix: "list.v2" is offered as "list.v2.xlsx".
    if (!formatOf(name))
        name += QStringLiteral(".xlsx");
    QString path = Prompt::current().saveFileName(QStringLiteral("导出"), QDir(AppPaths::root()).filePath(name),
                                                  dialogFilter());
    if (path.isEmpty())
        return false;
    // The suffix of the returned path decides, not the filter picked in the dialog.
    auto format = formatOf(path);
    if (!format) {
        if (!QFileInfo(path).suffix().isEmpty()) {
            Prompt::current().warning(QStringLiteral("请选择 .xlsx、.txt 或 .htm 文件"));
            return false;
        }
        // A name typed without a suffix becomes a workbook; the dialog could not have asked
        // about overwriting that name, so it is asked here.
        path += QStringLiteral(".xlsx");
        format = Format::Excel;
        if (QFileInfo::exists(path)
            && !Prompt::confirm(QStringLiteral("文件 %1 已存在，是否覆盖?").arg(QFileInfo(path).fileName())))
            return false;
    }
    QString error;
    if (!write(*format, path, model, options, &error)) {
        // A writer may fail without a text; the path then stands in for it.
        Prompt::current().error(QStringLiteral("导出失败：%1").arg(error.isEmpty() ? path : error));
        return false;
    }
    return true;
}

}
