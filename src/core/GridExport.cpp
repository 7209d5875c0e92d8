/*
 * Writes a grid as an Excel workbook, a tab-separated text or an HTML table. sheetOf first turns
 * the model into a Sheet: output columns, footer and a row source. The writer for the chosen
 * format then works from the Sheet alone and pulls its rows through eachRow, which also handles
 * progress and cancelling. Output goes to a hidden partial file that takes the real name only
 * after all of it was written, so a failed export leaves an older file in place. Failures come
 * back as false, with the reason in *error when the caller passed one.
 */
#include "GridExport.h"

#include "JobProgress.h"
#include "SqlListModel.h"
#include "core/AppError.h"
#include "core/Database.h"
#include "core/SqlRowSource.h"
#include "core/Money.h"
#include "core/Prompt.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <xlsxwriter.h>

#include <cstdio>

namespace GridExport {

namespace {
// The rows of an xlsx sheet, 2^20, with title and footer rows included.
constexpr int kExcelMaxRows = 1048576;

// Columns asked for by the caller keep their order and repeats and may be hidden ones; indexes
// outside the model are dropped. If none of them is valid the result is empty, without falling
// back to the visible columns. Only an empty request selects the visible ones.
QList<int> outputColumns(const GridModel& model, const Options& options)
{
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
        // The caption takes the first cell only when no total would be lost by it.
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
    // The pair goes before the single characters, so that one Windows line break becomes one
    // blank, not two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// Decides whether a cell can be written as a real number. On false the caller writes the displayed
// text instead and ignores *out.
bool numberOf(const GridColumn& c, const QVariant& v, double* out)
{
    if (!c.isNumeric() || !v.isValid() || v.isNull())
        return false;
    if (v.typeId() == qMetaTypeId<Money>()) {
        *out = v.value<Money>().toDouble();
        return true;
    }
    if (v.typeId() == QMetaType::QString) {
        // Stored text is read by Money's parser; what it refuses stays text in the workbook.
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
    // The cell then holds the amount that is shown: 3.14159 is stored as 3.14, so sums made in
    // Excel agree with the visible figures.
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
    // Only the last suffix counts, in any case: "list.2024.TXT" is Text. A path without a known
    // suffix gives nullopt, and the caller has to choose.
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

// Collects what a writer needs, so that the model is not used again once this returns. Every list
// about the output is parallel to sheet.columns: entry i of footerTexts, footerValues and
// rowColumns belongs to output column i.
Sheet sheetOf(const GridModel& model, const Options& options)
{
    Sheet sheet;
    const QList<int> cols = outputColumns(model, options);
    for (int c : cols)
        sheet.columns << model.column(c);
    sheet.footer = options.footer && hasFooter(model, cols);
    if (sheet.footer) {
        sheet.footerTexts = footerTexts(model, cols, options);
        for (int c : cols) {
            const GridColumn& col = model.column(c);
            // An invalid value holds the place of a column without a computed footer; skipping it
            // would shift the later totals to the wrong columns.
            sheet.footerValues << (col.footer == GridColumn::Footer::Text || col.footer == GridColumn::Footer::None
                                       ? QVariant()
                                       : model.footerValue(c));
        }
    }
    // An SQL list is read again by the writer on a connection of its own.
    if (const auto* sql = qobject_cast<const SqlListModel*>(&model); sql && sql->isOpen()) {
        // Without a file name a second connection has nothing to open, and the rows are copied
        // from the model below.
        const QString file = Database::fileOf(sql->database().databaseName());
        if (!file.isEmpty()) {
            QVariantList binds;
            // The select and its bound values are taken together, as the placeholders only fit
            // this list.
            const QString select = sql->rowsSelect(&binds);
            const QStringList fields = sql->resultFields();
            sheet.rows = std::make_shared<SqlRowSource>(file, select, binds, fields, sql->rowCount());
            for (const GridColumn& c : std::as_const(sheet.columns)) {
                // Finds where the result set carries the column. With fields id, name, price and
                // output columns price, name, rowColumns becomes 2, 1. A field that is not in the
                // result stays -1, and eachRow gives an empty value for it.
                int at = -1;
                for (int i = 0; i < fields.size() && at < 0; ++i)
                    if (fields.at(i).compare(c.field, Qt::CaseInsensitive) == 0)
                        at = i;
                sheet.rowColumns << at;
            }
            return sheet;
        }
    }
    // Rows in memory (a document's lines): copied, in the model's column order.
    QList<QVariantList> rows;
    model.forEachRow([&rows](const QVariantList& values) {
        // Returning true asks for the next row, so the whole model is copied.
        rows << values;
        return true;
    });
    QStringList fields;
    for (const GridColumn& c : model.columns())
        fields << c.field;
    sheet.rows = std::make_shared<MemoryRowSource>(fields, rows);
    // The copied rows hold all the model's columns in model order, so the output indexes serve
    // directly as positions in a row.
    sheet.rowColumns = cols;
    return sheet;
}

namespace {

// Visits every row of the sheet as its output columns' values; false when the visit, the user
// (*failure "已取消") or the reader (*failure the reason) stopped it.
bool eachRow(const Sheet& sheet, JobProgress* progress, QString* failure,
             const std::function<bool(const QVariantList& values)>& visit)
{
    const qint64 total = sheet.rows ? sheet.rows->count() : 0;
    if (progress) {
        progress->set(0, total);
        progress->setText(QStringLiteral("正在导出：共 %1 行").arg(total));
    }
    // A sheet without a row source is a valid empty one: the writers still produce title and
    // footer.
    if (!sheet.rows)
        return true;
    // Opening the cursor and reading from it may both throw; the catch below turns an AppError
    // into a failure text, so the writers get a plain false and can clean up.
    try {
        auto cursor = sheet.rows->open();
        QVariantList row;
        QVariantList values;
        qint64 done = 0;
        while (cursor->next(&row)) {
            values.clear();
            for (int at : sheet.rowColumns)
                values << (at >= 0 ? row.value(at) : QVariant());
            // The visitor has set the failure text itself, so nothing is filled in here.
            if (!visit(values))
                return false;
            ++done;
            // Reports once every 256 rows, to keep the display from slowing the export: 1000 rows
            // report at 256, 512 and 768, and the last count follows after the loop.
            if (progress && (done & 255) == 0) {
                progress->set(done, total);
                progress->setText(QStringLiteral("正在导出：第 %1 行，共 %2 行").arg(done).arg(total));
            }
            // Asked after each row, so a cancel takes effect once the current row is written.
            if (progress && progress->cancelled()) {
                *failure = QStringLiteral("已取消");
                return false;
            }
        }
        if (progress)
            progress->set(done, total);
    } catch (const AppError& e) {
        *failure = e.message();
        return false;
    }
    return true;
}

// The hidden name a file is written under before it is renamed to its own.
QString partialName(const QString& path)
{
    // Kept in the target's own directory, since a rename cannot cross file systems. "list.xlsx" is
    // written as ".list.xlsx.part".
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral(".%1.part").arg(info.fileName()));
}

// Puts the finished file in place (replacing an older one in one step).
bool finish(const QString& part, const QString& path, QString* failure)
{
    // std::rename is used because QFile::rename refuses a target that already exists.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    *failure = QStringLiteral("无法写入文件 %1").arg(path);
    QFile::remove(part);
    return false;
}

bool sheetXlsx(const QString& path, const Sheet& sheet, QString* error, JobProgress* progress)
{
    const QString part = partialName(path);
    const QByteArray file = QFile::encodeName(part);
    // opt.tmpdir only points into this array, so the array has to be a named variable that
    // outlives the call taking the options.
    QByteArray tmp = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options opt{};
    // In this mode the library sends a finished row to a temporary file once a later row begins.
    // Memory stays flat for long lists, but cells must be written in rising row order: title,
    // data, footer. Going back to an earlier row is not possible.
    opt.constant_memory = LXW_TRUE;
    opt.tmpdir = tmp.data();
    lxw_workbook* wb = workbook_new_opt(file.constData(), &opt);
    if (!wb) {
        setError(error, QStringLiteral("无法创建文件 %1").arg(path));
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    // Formats belong to the workbook and are freed with it when it is closed.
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

    const GridColumns& cols = sheet.columns;
    // Excel measures widths in characters, about 7 pixels each: 90 pixels give about 12.9, while
    // 20 pixels would give 2.9 and are raised to 6.
    for (int i = 0; i < cols.size(); ++i)
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), qBound(6.0, cols.at(i).width / 7.0, 80.0), nullptr);

    bool ok = true;
    QString failure;
    // Keeps the first error only, since later ones are often just its consequences.
    auto check = [&](lxw_error e) {
        if (e != LXW_NO_ERROR && ok) {
            ok = false;
            failure = QString::fromUtf8(lxw_strerror(e));
        }
    };
    // The title row must be as high as the title with the most lines: "单价|元" has two lines and
    // asks for 30 points. This is set before the cells, while row 0 is still the current row.
    int titleLines = 1;
    for (const GridColumn& c : cols)
        titleLines = qMax(titleLines, int(c.titleLines().count(QLatin1Char('\n'))) + 1);
    if (titleLines > 1)
        check(worksheet_set_row(ws, 0, 15.0 * titleLines, nullptr));
    for (int i = 0; i < cols.size(); ++i)
        check(worksheet_write_string(ws, 0, lxw_col_t(i), cols.at(i).titleLines().toUtf8().constData(), title));

    lxw_row_t row = 1;
    const bool read = eachRow(sheet, progress, &failure, [&](const QVariantList& values) {
        // Rows count from 0 and row 0 holds the titles. Data may fill rows 1 to 1048574, which
        // leaves the last row, 1048575, free for the footer.
        if (int(row) >= kExcelMaxRows - 1) {
            ok = false;
            failure = QStringLiteral("行数超过 Excel 工作表的上限");
            return false;
        }
        for (int i = 0; i < cols.size(); ++i) {
            const GridColumn& c = cols.at(i);
            const QVariant v = values.value(i);
            double d = 0;
            // Numeric cells keep their value so that Excel can calculate with them. Anything else
            // is written as the grid shows it, and an empty text writes no cell at all.
            if (numberOf(c, v, &d)) {
                check(worksheet_write_number(ws, row, lxw_col_t(i), d,
                                             c.format == GridColumn::Format::Money ? money : nullptr));
            } else {
                const QString text = c.display(v);
                if (!text.isEmpty())
                    check(worksheet_write_string(ws, row, lxw_col_t(i), text.toUtf8().constData(), nullptr));
            }
        }
        ++row;
        // A failed cell ends the reading at this row instead of running through the rest of the
        // list.
        return ok;
    });
    // Both are needed: a cancel or a reader's failure makes read false while ok is still true.
    ok = ok && read;

    if (ok && sheet.footer) {
        // row now stands just below the last data row. A count is written without the column's
        // money format, and a computed total as a number where possible. Captions, fixed texts and
        // totals that are no number are written as text.
        for (int i = 0; i < cols.size(); ++i) {
            const GridColumn& c = cols.at(i);
            const QVariant v = sheet.footerValues.value(i);
            const QString text = sheet.footerTexts.value(i);
            double d = 0;
            if (v.isValid() && c.footer == GridColumn::Footer::Count)
                check(worksheet_write_number(ws, row, lxw_col_t(i), v.toDouble(), foot));
            else if (v.isValid() && numberOf(c, v, &d))
                check(worksheet_write_number(ws, row, lxw_col_t(i), d, c.format == GridColumn::Format::Money ? footMoney : foot));
            else if (!text.isEmpty())
                check(worksheet_write_string(ws, row, lxw_col_t(i), text.toUtf8().constData(), foot));
        }
    }

    // Closed on failure too, because this is what releases the workbook. It also writes the file,
    // so its own error decides whether the export succeeded.
    const lxw_error closed = workbook_close(wb);   // frees the workbook
    if (ok && closed != LXW_NO_ERROR) {
        ok = false;
        failure = QString::fromUtf8(lxw_strerror(closed));
    }
    // Renamed only after the close, when the partial file is complete.
    if (ok)
        ok = finish(part, path, &failure);
    if (!ok) {
        QFile::remove(part);   // never leave half a workbook behind
        setError(error, failure);
    }
    return ok;
}

// Text files are written line by line under the hidden name.
class LineFile {
public:
    // The file is built from m_part and that from m_path; this relies on the members being
    // declared in the order path, part, file.
    explicit LineFile(const QString& path) : m_path(path), m_part(partialName(path)), m_file(m_part) {}
    ~LineFile()
    {
        // Every way out without a completed commit, a cancel included, ends here and removes the
        // partial file.
        if (!m_done) {
            m_file.close();
            QFile::remove(m_part);
        }
    }
    bool open(QString* failure)
    {
        if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return true;
        *failure = m_file.errorString();
        return false;
    }
    bool write(const QByteArray& bytes, QString* failure)
    {
        // A short write counts as failure. As QFile buffers, a full disk may show only at a later
        // write or at the flush in commit.
        if (m_file.write(bytes) == bytes.size())
            return true;
        *failure = m_file.errorString();
        return false;
    }
    bool commit(QString* failure)
    {
        // Flushed explicitly, so that an error in the last buffered bytes is noticed before the
        // older file is replaced.
        if (!m_file.flush()) {
            *failure = m_file.errorString();
            return false;
        }
        m_file.close();
        if (!finish(m_part, m_path, failure))
            return false;
        // Set last: if the rename fails, the destructor still cleans up.
        m_done = true;
        return true;
    }

private:
    QString m_path;
    QString m_part;
    QFile m_file;
    bool m_done = false;
};

// Writes one UTF-8 line per row: titles, data, then the footer. Each step runs only while ok
// holds, so the first failure text survives, and without the commit the target is not touched.
bool sheetText(const QString& path, const Sheet& sheet, QString* error, JobProgress* progress)
{
    QString failure;
    LineFile out(path);
    bool ok = out.open(&failure);
    QStringList line;
    for (const GridColumn& c : sheet.columns)
        line << flat(c.titleOneLine());
    ok = ok && out.write(line.join(QLatin1Char('\t')).toUtf8() + "\r\n", &failure);
    ok = ok && eachRow(sheet, progress, &failure, [&](const QVariantList& values) {
        line.clear();
        // Numbers are written as the grid shows them. Each column yields a field even when empty,
        // so the tabs stay in step with the titles.
        for (int i = 0; i < sheet.columns.size(); ++i)
            line << flat(sheet.columns.at(i).display(values.value(i)));
        return out.write(line.join(QLatin1Char('\t')).toUtf8() + "\r\n", &failure);
    });
    if (ok && sheet.footer) {
        line.clear();
        for (const QString& t : sheet.footerTexts)
            line << flat(t);
        ok = out.write(line.join(QLatin1Char('\t')).toUtf8() + "\r\n", &failure);
    }
    ok = ok && out.commit(&failure);
    if (!ok)
        setError(error, failure);
    return ok;
}

bool sheetHtml(const QString& path, const Sheet& sheet, QString* error, JobProgress* progress)
{
    // Shared by data and footer cells, so that a total lines up with its column.
    auto cell = [&](const char* tag, int i, const QString& text) {
        const bool right = sheet.columns.at(i).effectiveAlignment() & Qt::AlignRight;
        // Escaped before the line breaks are replaced; the other way round the inserted <br> would
        // be escaped as well.
        QString s = text.toHtmlEscaped();
        s.replace(QLatin1Char('\n'), QLatin1String("<br>"));
        // The arguments go in with one call, which replaces all the markers in a single pass, so a
        // "%1" within a cell's text stays as typed.
        return QStringLiteral("<%1%2>%3</%1>")
            .arg(QLatin1String(tag), right ? QStringLiteral(" align=\"right\"") : QString(), s);
    };
    QString head;
    // The page title is the target's file name without its last suffix, not the hidden partial
    // name.
    head += QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
                           "<title>%1</title>\r\n</head>\r\n<body>\r\n"
                           "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\r\n<thead>\r\n<tr>")
                .arg(QFileInfo(path).completeBaseName().toHtmlEscaped());
    for (const GridColumn& c : sheet.columns)
        head += QStringLiteral("<th>%1</th>").arg(c.titleLines().toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")));
    head += QStringLiteral("</tr>\r\n</thead>\r\n<tbody>\r\n");
    QString failure;
    LineFile out(path);
    bool ok = out.open(&failure) && out.write(head.toUtf8(), &failure);
    ok = ok && eachRow(sheet, progress, &failure, [&](const QVariantList& values) {
        QString r = QStringLiteral("<tr>");
        for (int i = 0; i < sheet.columns.size(); ++i)
            r += cell("td", i, sheet.columns.at(i).display(values.value(i)));
        r += QStringLiteral("</tr>\r\n");
        return out.write(r.toUtf8(), &failure);
    });
    QString tail = QStringLiteral("</tbody>\r\n");
    // The footer is prepared in memory and goes out with the closing tags in a single write after
    // the rows.
    if (sheet.footer) {
        tail += QStringLiteral("<tfoot>\r\n<tr>");
        for (int i = 0; i < sheet.columns.size(); ++i)
            tail += cell("td", i, sheet.footerTexts.value(i));
        tail += QStringLiteral("</tr>\r\n</tfoot>\r\n");
    }
    tail += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    ok = ok && out.write(tail.toUtf8(), &failure) && out.commit(&failure);
    if (!ok)
        setError(error, failure);
    return ok;
}

}  // namespace

// Takes only the finished Sheet, so the writing does not depend on the model. progress may be
// null; the export then runs without reports and cannot be cancelled.
bool writeSheet(Format format, const QString& path, const Sheet& sheet, QString* error, JobProgress* progress)
{
    switch (format) {
    case Format::Excel:
        return sheetXlsx(path, sheet, error, progress);
    case Format::Text:
        return sheetText(path, sheet, error, progress);
    case Format::Html:
        return sheetHtml(path, sheet, error, progress);
    }
    return false;
}

bool write(Format format, const QString& path, const GridModel& model, const Options& options, QString* error)
{
    // The sheet is taken from the model at this moment; rows held in memory are copied before the
    // first byte is written.
    return writeSheet(format, path, sheetOf(model, options), error);
}

bool writeXlsx(const QString& path, const GridModel& model, const Options& options, QString* error)
{
    return write(Format::Excel, path, model, options, error);
}

bool writeText(const QString& path, const GridModel& model, const Options& options, QString* error)
{
    return write(Format::Text, path, model, options, error);
}

bool writeHtml(const QString& path, const GridModel& model, const Options& options, QString* error)
{
    return write(Format::Html, path, model, options, error);
}

}
