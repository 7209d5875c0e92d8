/*
 * Turns a laid-out RenderedReport into printed pages, PDF, JPEG pictures, an Excel sheet or RTF.
 * The bool functions refuse an empty report through noPages, fetch pages by index one at a time,
 * and return false with a message in error when something fails. Printing, PDF and JPEG pass each
 * page to paintPage with a scaled target rectangle, while Excel and RTF rebuild rows and columns
 * from the text items alone, using textRows. Printing, PDF and Excel call stopAt before each page,
 * the one point where a cancel is noticed. A finished PDF is then reopened in place so that
 * repairPdfTextMaps can correct its text maps.
 */
#include "ReportOutput.h"

#include "ReportFormat.h"
#include "ReportPainter.h"
#include "core/JobProgress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QSet>
#include <QStringEncoder>
#include <QRegularExpression>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <map>

namespace report {

namespace {

// Qt wants the page size in portrait form with the orientation given apart. A 297 x 210 mm page is
// passed as 210 x 297 plus Landscape; passing the wide size as it is would turn it twice. Margins
// are zero because item coordinates already count from the paper's corner.
QPageLayout layoutFor(const RenderedPage& page)
{
    const QSizeF mm = page.sizeMm;
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

QString cannotWrite(const QString& path)
{
    return QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(path));
}

// Tells the pages done; true when the user asked to stop.
bool stopAt(JobProgress* progress, int done, int total, QString* error)
{
    // Without a progress object a job cannot be cancelled and runs to its end.
    if (!progress)
        return false;
    // done counts finished pages from 0, while the text names the page now starting: done 0 of 5
    // shows page 1 of 5.
    progress->set(done, total);
    progress->setText(QStringLiteral("第 %1 页，共 %2 页").arg(done + 1).arg(total));
    if (!progress->cancelled())
        return false;
    // The message is set here, so callers that stop must not overwrite it on their way out.
    if (error)
        *error = QStringLiteral("已取消");
    return true;
}

// True means there is nothing to write and the caller must return. It goes through pageCount
// because pages may sit in the store while the pages list is empty.
bool noPages(const RenderedReport& r, QString* error)
{
    if (r.pageCount() > 0)
        return false;
    if (error)
        *error = QStringLiteral("报表没有内容");
    return true;
}

// Text items of a page grouped into visual rows (tops within a few pixels), each row left to right.
QList<QList<const RenderedItem*>> textRows(const RenderedPage& page)
{
    // The rows hold pointers into page.items, so the page must outlive the result; callers keep it
    // in a local variable and do not pass a temporary.
    QList<const RenderedItem*> items;
    for (const RenderedItem& it : page.items)
        if (it.kind == RenderedItem::Kind::Text && !it.lines.isEmpty())
            items << &it;
    std::stable_sort(items.begin(), items.end(),
                     [](const RenderedItem* a, const RenderedItem* b) { return a->rect.top() < b->rect.top(); });
    QList<QList<const RenderedItem*>> rows;
    double top = -1e9;
    for (const RenderedItem* it : items) {
        // The distance is measured from the first text of the row, not from the previous one, so a
        // row cannot drift downwards. Tops of 100, 102 and 104 give two rows: 100 and 102
        // together, then 104, which is 4 px below the start.
        if (rows.isEmpty() || it->rect.top() - top > 3) {
            rows << QList<const RenderedItem*>();
            top = it->rect.top();
        }
        rows.last() << it;
    }
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(),
                         [](const RenderedItem* a, const RenderedItem* b) { return a->rect.left() < b->rect.left(); });
    return rows;
}

}  // namespace

// Pages are numbered from 1 here, and zero or less in fromPage or toPage means from the first or
// to the last page. Each page is painted straight onto the printer with its own paper layout.
bool printReport(const RenderedReport& report, QPrinter& printer, QString* error, int fromPage, int toPage,
                 JobProgress* progress)
{
    if (noPages(report, error))
        return false;
    const int n = report.pageCount();
    // The range is forced into the report and cannot be empty. With 10 pages, 0 to 3 prints 1 to
    // 3, and 8 to 5 prints page 8 alone, since last is not allowed below first.
    const int first = std::clamp(fromPage <= 0 ? 1 : fromPage, 1, n);
    const int last = std::clamp(toPage <= 0 ? n : toPage, first, n);
    // Full page mode puts the origin at the paper's corner, where the item coordinates start. The
    // first layout must be set before the painter begins, because begin opens the first page.
    printer.setFullPage(true);
    printer.setPageLayout(layoutFor(report.page(first - 1)));
    QPainter p;
    if (!p.begin(&printer)) {
        if (error)
            *error = QStringLiteral("无法开始打印，请检查打印机");
        return false;
    }
    for (int i = first; i <= last; ++i) {
        if (stopAt(progress, i - first, last - first + 1, error)) {
            // The job is aborted before the painter ends, since ending it normally would hand over
            // the pages painted so far.
            printer.abort();
            p.end();
            return false;
        }
        const RenderedPage page = report.page(i - 1);
        if (i > first) {
            // A new layout takes effect with the next page, so it has to come before newPage. This
            // lets portrait and landscape pages mix in one job.
            printer.setPageLayout(layoutFor(page));
            if (!printer.newPage()) {
                p.end();
                if (error)
                    *error = QStringLiteral("打印失败：无法换页");
                return false;
            }
        }
        // Page coordinates are 96 dpi pixels: at 600 dpi the scale is 6.25, and an item 100 px
        // wide covers 625 printer dots.
        const double s = printer.resolution() / 96.0;
        paintPage(p, page, QRectF(QPointF(0, 0), page.sizePx() * s));
    }
    if (!p.end()) {
        if (error)
            *error = QStringLiteral("打印失败");
        return false;
    }
    // A printer can report trouble without the painter failing, so its state is checked as well
    // once the job is closed.
    if (printer.printerState() == QPrinter::Error) {
        if (error)
            *error = QStringLiteral("打印失败");
        return false;
    }
    return true;
}

// Works in three steps: paint all pages into the part file, correct the text maps in its tail,
// then rename it to the target. The order matters, because the target name must not appear before
// the maps are done.
bool writePdf(const RenderedReport& report, const QString& path, QString* error, const QString& title,
              JobProgress* progress)
{
    if (noPages(report, error))
        return false;
    // Written straight to a hidden file beside the target, never whole in memory, and renamed
    // when complete: a failure or cancel leaves no file and an older one of the name untouched.
    const QFileInfo info(path);
    // The part file lies in the target's own directory, so the final rename stays within one file
    // system. For out/report.pdf it is out/.report.pdf.part.
    const QString part = info.dir().filePath(QStringLiteral(".%1.part").arg(info.fileName()));
    QFile file(part);
    // Opened for reading too, because the text maps are read back after the pages are written.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        if (error)
            *error = cannotWrite(path);
        return false;
    }
    // Single way out once the part file exists: closes and deletes it. An empty reason leaves
    // error as it is, which keeps the message stopAt has set.
    const auto fail = [&](const QString& why) {
        file.close();
        QFile::remove(part);
        if (error && !why.isEmpty())
            *error = why;
        return false;
    };
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(600);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("进销存"));
        pdf.setPageLayout(layoutFor(report.page(0)));
        QPainter p;
        if (!p.begin(&pdf))
            return fail(cannotWrite(path));
        for (int i = 0; i < report.pageCount(); ++i) {
            if (stopAt(progress, i, report.pageCount(), error)) {
                // Ending the painter makes the writer finish its document, which needs the file
                // still open; fail closes it.
                p.end();
                return fail({});
            }
            const RenderedPage page = report.page(i);
            if (i > 0) {
                pdf.setPageLayout(layoutFor(page));
                pdf.newPage();
            }
            // The 600 here must match setResolution above, or the pages come out too large or too
            // small for their paper.
            paintPage(p, page, QRectF(QPointF(0, 0), page.sizePx() * (600.0 / 96.0)));
        }
        p.end();
    }
    // The fonts and their text maps come after the pages: only that tail is read and mended.
    if (!file.flush() || !file.seek(0))
        return fail(cannotWrite(path));
    qint64 firstMap = -1;
    {
        constexpr qint64 Chunk = 1 << 20;
        const QByteArray key("begincmap");
        qint64 at = 0;
        while (firstMap < 0 && file.seek(at)) {
            // Each read runs past the step by the key's length, so a key lying across a boundary
            // is still found whole. One starting 4 bytes before the 1 MiB mark has its other 5
            // bytes in the same read.
            const QByteArray chunk = file.read(Chunk + key.size());
            if (chunk.isEmpty())
                break;
            const qsizetype hit = chunk.indexOf(key);
            if (hit >= 0)
                firstMap = at + hit;
            at += Chunk;
        }
    }
    if (firstMap >= 0) {
        // From the first map to the end is held in memory at once. The repaired bytes go back to
        // the same offset, and since their number is unchanged the PDF's cross-reference offsets
        // stay valid.
        file.seek(firstMap);
        QByteArray tail = file.readAll();
        repairPdfTextMaps(tail);   // same length: the codes are changed in place
        if (!file.seek(firstMap) || file.write(tail) != tail.size())
            return fail(cannotWrite(path));
    }
    if (!file.flush())
        return fail(cannotWrite(path));
    file.close();
    // std::rename replaces an existing file on POSIX systems, which QFile::rename refuses to do.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0)
        return fail(cannotWrite(path));
    return true;
}

// Writes one picture per page. Each file is committed on its own, so when a later page fails the
// earlier pictures stay on disk and are listed in written.
bool writeJpeg(const RenderedReport& report, const QString& path, QString* error, QStringList* written, int dpi)
{
    if (noPages(report, error))
        return false;
    const QFileInfo info(path);
    // Just a jpg or jpeg ending is taken off, together with its dot; any other ending stays part
    // of the name, so a.png becomes a.png.jpg.
    QString base = info.filePath();
    if (info.suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0
        || info.suffix().compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0)
        base.chop(info.suffix().size() + 1);
    const bool single = report.pageCount() == 1;
    for (int i = 0; i < report.pageCount(); ++i) {
        const RenderedPage page = report.page(i);
        double s = dpi / 96.0;
        QSizeF px = page.sizePx() * s;
        // Keep each picture within a sane size.
        const double maxPixels = 60e6;
        // Both sides shrink by the same factor, hence the square root. A page of 10000 x 24000 px
        // has 240 million pixels, four times the bound, so the scale is halved and the picture
        // becomes 5000 x 12000.
        if (px.width() * px.height() > maxPixels) {
            s *= std::sqrt(maxPixels / (px.width() * px.height()));
            px = page.sizePx() * s;
        }
        QImage img(QSize(std::max(1, int(std::lround(px.width()))), std::max(1, int(std::lround(px.height())))),
                   QImage::Format_RGB32);
        if (img.isNull()) {
            if (error)
                *error = QStringLiteral("内存不足，无法生成图片");
            return false;
        }
        // A new QImage holds undefined pixels and JPEG has no transparency, so the paper has to be
        // painted white first.
        img.fill(Qt::white);
        // Computed from the scale really used, not from dpi, so a picture reduced above still
        // states the true paper size. A scale of 1 gives 3780 dots per metre.
        const int dpm = int(std::lround(96.0 * s / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        {
            QPainter p(&img);
            paintPage(p, page, QRectF(QPointF(0, 0), px));
        }
        // A single page keeps the plain name; three pages of sales.jpg become sales_1.jpg,
        // sales_2.jpg and sales_3.jpg.
        const QString file = single ? (base + QStringLiteral(".jpg")) : QStringLiteral("%1_%2.jpg").arg(base).arg(i + 1);
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || !img.save(&out, "JPG", 90) || !out.commit()) {
            if (error)
                *error = cannotWrite(file);
            return false;
        }
        if (written)
            *written << file;
    }
    return true;
}

// ---- Excel ----

namespace {

// The looks of one cell as plain values, so that equal cells can share one workbook format. The
// size is held in tenths of a point, 10.5 pt as 105, which keeps rounding noise in doubles from
// making formats that differ in nothing visible.
struct CellStyle {
    bool bold = false;
    bool italic = false;
    int sizeTenths = 90;
    int hAlign = 0;
    int borders = 0;
    QRgb fill = 0;
    bool hasFill = false;
    QRgb color = 0;
    bool wrap = false;
    QString numFormat;
    QString family;

    // Identifies a format in the cache of writeXlsx. A field added to the struct must be added
    // here too, or cells that differ in it would share whichever format was made first. A missing
    // fill counts as -1, which no real colour gives, so it stays apart from black.
    QString key() const
    {
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11")
            .arg(int(bold)).arg(int(italic)).arg(sizeTenths).arg(hAlign).arg(borders)
            .arg(hasFill ? qint64(fill) : -1).arg(qint64(color)).arg(int(wrap)).arg(numFormat, family);
    }
};

// Derives an Excel number format from the text as shown, so the cell can hold a real number and
// still look alike. Digits after the last dot give the decimals and a comma turns on grouping:
// 1,234.50 gives #,##0.00 and 12 gives 0.
QString numberFormatOf(const QString& text)
{
    const QString t = text.trimmed();
    const int dot = int(t.lastIndexOf(QLatin1Char('.')));
    int decimals = 0;
    if (dot >= 0)
        while (dot + 1 + decimals < t.size() && t[dot + 1 + decimals].isDigit())
            ++decimals;
    QString f = t.contains(QLatin1Char(',')) ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0)
        f += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    return f;
}

}  // namespace

// Puts all pages below one another on a single sheet. A first pass over every page finds the
// shared column starts, because widths and columns must be known before the first cell is placed;
// the second pass writes the cells.
bool writeXlsx(const RenderedReport& report, const QString& path, QString* error, JobProgress* progress)
{
    if (noPages(report, error))
        return false;
    // Column starts shared by all pages: the left edges of the texts, close ones merged.
    QList<double> lefts;
    double rightMost = 0;
    for (int pi = 0; pi < report.pageCount(); ++pi)
        for (const RenderedItem& it : report.page(pi).items)
            if (it.kind == RenderedItem::Kind::Text && !it.lines.isEmpty()) {
                lefts << it.rect.left();
                rightMost = std::max(rightMost, it.rect.right());
            }
    std::sort(lefts.begin(), lefts.end());
    // A start opens a new column just when it lies more than 4 px right of the last one kept.
    // Lefts of 10, 12, 14 and 60 give two columns, at 10 and 60.
    QList<double> bounds;
    for (double x : lefts)
        if (bounds.isEmpty() || x - bounds.last() > 4)
            bounds << x;
    if (bounds.size() > 16000)
        bounds = bounds.mid(0, 16000);
    // Finds the last column starting no more than 4 px right of x. With starts at 10 and 60, a
    // text at 57 goes to column 1 and one at 50 to column 0; an x before the first start also
    // gives 0.
    auto columnOf = [&](double x) {
        auto it = std::upper_bound(bounds.begin(), bounds.end(), x + 4);
        return std::max(0, int(it - bounds.begin()) - 1);
    };

    const QString tmp = path + QStringLiteral(".part");
    QFile::remove(tmp);
    lxw_workbook* wb = workbook_new(tmp.toUtf8().constData());
    if (!wb) {
        if (error)
            *error = cannotWrite(path);
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, "报表");
    // A worksheet has one page setup, so the first page decides paper and orientation for the
    // whole sheet.
    const RenderedPage first = report.page(0);
    if (std::fabs(first.sizeMm.width() - 210) < 2 && std::fabs(first.sizeMm.height() - 297) < 2)
        worksheet_set_paper(ws, 9);
    if (first.sizeMm.width() > first.sizeMm.height())
        worksheet_set_landscape(ws);
    worksheet_set_margins(ws, 0.4, 0.4, 0.4, 0.4);

    for (int c = 0; c < bounds.size(); ++c) {
        // A column reaches to the next start; the last one reaches to the rightmost text, but is
        // at least 64 px wide. Excel widths count characters, taken here as 7 px each, so 70 px
        // becomes 10.
        const double next = c + 1 < bounds.size() ? bounds[c + 1] : std::max(rightMost, bounds[c] + 64);
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::max(1.0, (next - bounds[c]) / 7.0), nullptr);
    }

    std::map<QString, lxw_format*> formats;
    // Makes each distinct format once and hands it out again for equal styles. The workbook owns
    // the formats and frees them on close, so the pointers are of no use after workbook_close.
    auto formatFor = [&](const CellStyle& s) {
        const QString k = s.key();
        auto it = formats.find(k);
        if (it != formats.end())
            return it->second;
        lxw_format* f = workbook_add_format(wb);
        format_set_font_name(f, s.family.toUtf8().constData());
        format_set_font_size(f, s.sizeTenths / 10.0);
        if (s.bold)
            format_set_bold(f);
        if (s.italic)
            format_set_italic(f);
        // The mask removes the alpha byte of QRgb; the library expects plain RGB.
        format_set_font_color(f, lxw_color_t(s.color & 0xFFFFFF));
        format_set_align(f, s.hAlign == 1 ? LXW_ALIGN_CENTER : (s.hAlign == 2 ? LXW_ALIGN_RIGHT : LXW_ALIGN_LEFT));
        // Horizontal and vertical alignment are separate settings behind the same function, so
        // this call does not undo the one before.
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (s.wrap)
            format_set_text_wrap(f);
        if (s.borders & FrameLeft)
            format_set_left(f, LXW_BORDER_THIN);
        if (s.borders & FrameRight)
            format_set_right(f, LXW_BORDER_THIN);
        if (s.borders & FrameTop)
            format_set_top(f, LXW_BORDER_THIN);
        if (s.borders & FrameBottom)
            format_set_bottom(f, LXW_BORDER_THIN);
        if (s.hasFill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxw_color_t(s.fill & 0xFFFFFF));
        }
        if (!s.numFormat.isEmpty())
            format_set_num_format(f, s.numFormat.toUtf8().constData());
        formats.emplace(k, f);
        return f;
    };

    QList<lxw_row_t> breaks;
    lxw_row_t base = 0;
    bool stopped = false;
    for (int pi = 0; pi < report.pageCount() && !stopped; ++pi) {
        if (stopAt(progress, pi, report.pageCount(), error)) {
            stopped = true;
            break;
        }
        const RenderedPage page = report.page(pi);
        const auto rows = textRows(page);
        for (int r = 0; r < rows.size(); ++r) {
            const lxw_row_t row = base + lxw_row_t(r);
            if (row >= LXW_ROW_MAX - 2)
                break;
            double height = 0;
            QHash<int, bool> used;
            for (const RenderedItem* it : rows[r]) {
                height = std::max(height, it->rect.height());
                // Two texts of a row can fall into the same column when their left edges are
                // close; the later one moves right to the next free column instead of overwriting
                // the first.
                int col = columnOf(it->rect.left());
                while (used.value(col))
                    ++col;
                if (col >= LXW_COL_MAX)
                    continue;
                // Span the columns the text covers when they are free.
                int lastCol = col;
                // The span grows over column starts that the text covers by more than 4 px. With
                // starts at 10, 60, 120 and 200, a text from 10 to 190 first reaches column 2.
                while (lastCol + 1 < bounds.size() && bounds[lastCol + 1] < it->rect.right() - 4)
                    ++lastCol;
                // Then it is cut back to end before the next text of the row. If another text
                // starts at 120 in that example, the span shrinks to columns 0 and 1. It is never
                // cut below its own column.
                for (const RenderedItem* other : rows[r])
                    if (other != it && other->rect.left() > it->rect.left() + 1)
                        lastCol = std::min(lastCol, std::max(col, columnOf(other->rect.left()) - 1));
                CellStyle s;
                s.bold = it->font.bold;
                s.italic = it->font.italic;
                s.sizeTenths = int(std::lround(it->font.pointSize * 10));
                s.hAlign = it->hAlign == HAlign::Center ? 1 : (it->hAlign == HAlign::Right ? 2 : 0);
                s.borders = it->frame.sides;
                s.hasFill = it->fill.isValid() && it->fill.alpha() > 0;
                s.fill = it->fill.isValid() ? it->fill.rgb() : 0;
                s.color = it->font.color.rgb();
                s.wrap = it->lines.size() > 1;
                s.family = it->font.family;
                const QString text = it->text();
                // A number is written as one just when the layout kept the value behind the text;
                // numeric-looking text without it stays text, so codes with leading zeros keep
                // them.
                const bool number = it->value.isValid() && isNumberType(it->value);
                if (number)
                    s.numFormat = numberFormatOf(text);
                lxw_format* f = formatFor(s);
                // The library rejects a merge of one cell, hence the test. The merge writes an
                // empty string, and the write below then fills the first cell with the real
                // content in the same format.
                if (lastCol > col)
                    worksheet_merge_range(ws, row, lxw_col_t(col), row, lxw_col_t(lastCol), "", f);
                if (number)
                    worksheet_write_number(ws, row, lxw_col_t(col), toNumber(it->value), f);
                else
                    worksheet_write_string(ws, row, lxw_col_t(col), text.toUtf8().constData(), f);
                for (int c = col; c <= lastCol; ++c)
                    used.insert(c, true);
            }
            // Excel row heights are points, 0.75 per pixel at 96 dpi, so 20 px becomes 15. 409 is
            // the tallest row Excel takes.
            worksheet_set_row(ws, row, std::clamp(height * 0.75, 12.0, 409.0), nullptr);
        }
        // One empty row separates the pages. After a page of 30 rows, in rows 0 to 29, the next
        // starts at row 31, and the break is set right above it.
        base += lxw_row_t(rows.size()) + 1;
        if (pi + 1 < report.pageCount() && breaks.size() < 1000)
            breaks << base;
    }
    std::vector<lxw_row_t> br(breaks.begin(), breaks.end());
    // The library reads the breaks up to a 0. No real break is 0, since base has grown by at least
    // 1 before one is stored.
    br.push_back(0);
    if (br.size() > 1)
        worksheet_set_h_pagebreaks(ws, br.data());
    // Closing writes the file and frees the workbook, so it is called after a cancel as well; the
    // part file is then deleted.
    const lxw_error rc = workbook_close(wb);
    if (stopped) {
        QFile::remove(tmp);
        return false;
    }
    if (rc != LXW_NO_ERROR) {
        QFile::remove(tmp);
        if (error)
            *error = cannotWrite(path);
        return false;
    }
    // QFile::rename does not replace an existing file, so the old one must go first. This happens
    // only after the new workbook is completely written.
    QFile::remove(path);
    if (!QFile::rename(tmp, path)) {
        QFile::remove(tmp);
        if (error)
            *error = cannotWrite(path);
        return false;
    }
    return true;
}

// ---- RTF ----

namespace {

// Makes text fit for an RTF body: the three characters with a meaning in RTF get a backslash, line
// breaks and tabs become control words, other control characters are dropped. The space after a
// control word ends it and is not shown.
QByteArray rtfEscape(const QString& s)
{
    QByteArray out;
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// A twip is 1/1440 inch and a pixel 1/96 inch, hence 15 twips to a pixel.
int twips(double px) { return int(std::lround(px * 15.0)); }

}  // namespace

// Goes through the pages twice, because the font and colour tables must stand in the header before
// any text refers to them. An empty report still gives a valid document, with one font and A4
// paper.
QByteArray rtfDocument(const RenderedReport& report)
{
    QStringList fonts;
    QList<QRgb> colors{qRgb(0, 0, 0)};
    for (int pi = 0; pi < report.pageCount(); ++pi)
        for (const RenderedItem& it : report.page(pi).items) {
            if (it.kind != RenderedItem::Kind::Text)
                continue;
            if (!fonts.contains(it.font.family))
                fonts << it.font.family;
            if (!colors.contains(it.font.color.rgb()))
                colors << it.font.color.rgb();
        }
    if (fonts.isEmpty())
        fonts << QStringLiteral("宋体");

    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset134 " + rtfEscape(fonts[i]) + ";}";
    out += "}\n{\\colortbl;";
    for (QRgb c : colors)
        out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) + "\\blue"
               + QByteArray::number(qBlue(c)) + ';';
    out += "}\n";
    // The whole document takes the first page's paper and fixed margins of 10 mm. Items are
    // measured from the paper's edge but RTF positions from the margin, so the margin is
    // subtracted from horizontal positions below.
    const QSizeF paper = report.pageCount() == 0 ? QSizeF(210, 297) : report.page(0).sizeMm;
    const double margin = 10 * PxPerMm;
    out += "\\paperw" + QByteArray::number(twips(paper.width() * PxPerMm)) + "\\paperh"
           + QByteArray::number(twips(paper.height() * PxPerMm)) + "\\margl" + QByteArray::number(twips(margin))
           + "\\margr" + QByteArray::number(twips(margin)) + "\\margt" + QByteArray::number(twips(margin))
           + "\\margb" + QByteArray::number(twips(margin));
    if (paper.width() > paper.height())
        out += "\\landscape";
    out += '\n';

    auto runOf = [&](const RenderedItem& it) {
        // Font sizes are in half points, so 10.5 pt is written as 21. Colour numbers are one
        // higher than the list index, because the table opens with an empty entry for the
        // automatic colour; black is thus 1.
        QByteArray r = "\\f" + QByteArray::number(std::max<qsizetype>(0, fonts.indexOf(it.font.family))) + "\\fs"
                       + QByteArray::number(int(std::lround(it.font.pointSize * 2))) + "\\cf"
                       + QByteArray::number(colors.indexOf(it.font.color.rgb()) + 1);
        if (it.font.bold)
            r += "\\b";
        if (it.font.italic)
            r += "\\i";
        if (it.font.underline)
            r += "\\ul";
        return r + ' ' + rtfEscape(it.text());
    };
    auto align = [](const RenderedItem& it) -> QByteArray {
        return it.hAlign == HAlign::Center ? "\\qc" : (it.hAlign == HAlign::Right ? "\\qr" : "\\ql");
    };

    for (int pi = 0; pi < report.pageCount(); ++pi) {
        if (pi > 0)
            out += "\\page\n";
        double lastBottom = margin;
        const RenderedPage page = report.page(pi);
        for (const auto& row : textRows(page)) {
            double top = row.first()->rect.top(), bottom = 0;
            for (const RenderedItem* it : row)
                bottom = std::max(bottom, it->rect.bottom());
            // Vertical positions are turned into the space since the previous row's bottom: a gap
            // of 20 px is 300 twips. Overlapping rows would give a negative space and get 0.
            const int before = std::clamp(twips(top - lastBottom), 0, 2000);
            lastBottom = bottom;
            // One unframed text becomes an ordinary paragraph, with its left edge as indent.
            // Centred and right-aligned texts take no indent, since they are placed between the
            // margins.
            if (row.size() == 1 && row.first()->frame.sides == 0) {
                const RenderedItem& it = *row.first();
                out += "\\pard\\plain" + align(it) + "\\sb" + QByteArray::number(before);
                if (it.hAlign == HAlign::Left)
                    out += "\\li" + QByteArray::number(std::max(0, twips(it.rect.left() - margin)));
                out += "{" + runOf(it) + "}\\par\n";
                continue;
            }
            // Several texts side by side (or a framed one): one table row.
            out += "\\trowd\\trgaph40\\trleft" + QByteArray::number(twips(row.first()->rect.left() - margin));
            if (before > 0)
                out += "\\trspacetop" + QByteArray::number(before);
            // RTF wants all cell definitions of a row before the contents, so the two are
            // collected apart. They must stay in step: each cellx needs exactly one cell.
            QByteArray cellsDef, cellsText;
            int lastX = twips(row.first()->rect.left() - margin);
            for (int i = 0; i < row.size(); ++i) {
                const RenderedItem& it = *row[i];
                const int left = twips(it.rect.left() - margin);
                // RTF cells have only a right edge, so a gap of more than 90 twips, or 6 px, is
                // filled by an empty cell. If a text ends at 1500 and the next begins at 2400, a
                // blank cell ends at 2400.
                if (left > lastX + 90) {
                    lastX = left;
                    cellsDef += "\\cellx" + QByteArray::number(lastX);
                    cellsText += "\\pard\\intbl\\cell\n";
                }
                // A text reaching over its neighbour is cut at the neighbour's left edge. The
                // minimum of 60 twips below keeps the right edges increasing, as a row definition
                // requires, even for texts on top of each other.
                int right = twips(it.rect.right() - margin);
                if (i + 1 < row.size())
                    right = std::min(right, twips(row[i + 1]->rect.left() - margin));
                right = std::max(right, lastX + 60);
                const int sides = it.frame.sides;
                if (sides & FrameTop)
                    cellsDef += "\\clbrdrt\\brdrs\\brdrw10";
                if (sides & FrameLeft)
                    cellsDef += "\\clbrdrl\\brdrs\\brdrw10";
                if (sides & FrameBottom)
                    cellsDef += "\\clbrdrb\\brdrs\\brdrw10";
                if (sides & FrameRight)
                    cellsDef += "\\clbrdrr\\brdrs\\brdrw10";
                cellsDef += "\\clvertalc\\cellx" + QByteArray::number(right);
                cellsText += "\\pard\\intbl\\plain" + align(it) + "{" + runOf(it) + "}\\cell\n";
                lastX = right;
            }
            out += cellsDef + '\n' + cellsText + "\\row\n";
        }
    }
    out += "}\n";
    return out;
}

// QSaveFile replaces the target only on commit, so a failed write leaves an older file as it was.
bool writeRtf(const RenderedReport& report, const QString& path, QString* error)
{
    if (noPages(report, error))
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(rtfDocument(report)) < 0 || !f.commit()) {
        if (error)
            *error = cannotWrite(path);
        return false;
    }
    return true;
}

// ---- PDF text maps ----

namespace {

// Code points that the Chinese faces draw with the glyph of another, more usual character:
// radicals (⾦ for 金) and traditional forms (戶 for 户). Built once from the fonts themselves.
const QHash<ushort, ushort>& sharedGlyphPreferences()
{
    static const QHash<ushort, ushort> map = [] {
        QHash<ushort, ushort> result;
        QSet<ushort> conflicts;
        QStringEncoder gb2312("GB2312");
        auto usual = [&](ushort u) {
            if (gb2312.isValid()) {
                gb2312.resetState();
                (void)gb2312.encode(QStringView(QString(QChar(u))));
                return !gb2312.hasError() && u >= 0x3000;
            }
            return u >= 0x4E00 && u <= 0x9FFF;
        };
        QList<QChar> chars;
        // Surrogates and the private use area are left out, so each QChar is a whole character and
        // glyphs[i] belongs to chars[i]. The size check below guards that pairing.
        for (uint u = 0x2E80; u <= 0xFFEF; ++u)
            if (u < 0xD800 || u > 0xF8FF)
                chars << QChar(char16_t(u));
        for (const char* family : {"Noto Serif CJK SC", "Noto Sans CJK SC"}) {
            QFont font;
            font.setFamilies({QString::fromLatin1(family)});
            const QRawFont raw = QRawFont::fromFont(font);
            if (!raw.isValid())
                continue;
            const QList<quint32> glyphs = raw.glyphIndexesForString(QString(chars.constData(), chars.size()));
            if (glyphs.size() != chars.size())
                continue;
            // Glyph 0 stands for a character the face lacks; grouping by it would tie unrelated
            // characters together.
            QHash<quint32, QList<ushort>> byGlyph;
            for (int i = 0; i < chars.size(); ++i)
                if (glyphs[i] != 0)
                    byGlyph[glyphs[i]] << chars[i].unicode();
            for (const QList<ushort>& same : std::as_const(byGlyph)) {
                if (same.size() < 2)
                    continue;
                // The codes of a group are in ascending order, so the lowest usual one wins. Where
                // ⾦ (2FA6) and 金 (91D1) share a glyph, 2FA6 is mapped to 91D1. A group without a
                // usual code is skipped, and a code that is itself usual is not remapped.
                ushort best = 0;
                for (ushort u : same)
                    if (usual(u)) {
                        best = u;
                        break;
                    }
                if (!best)
                    continue;
                for (ushort u : same) {
                    if (u == best || usual(u))
                        continue;
                    // When the two faces name different targets for a code, it is noted here and
                    // dropped from the result at the end, as the PDF code alone does not tell
                    // which face drew it.
                    if (result.contains(u) && result.value(u) != best)
                        conflicts.insert(u);
                    result.insert(u, best);
                }
            }
        }
        for (ushort u : conflicts)
            result.remove(u);
        return result;
    }();
    return map;
}

// Points a hex code written at pos back at the usual character; same length, so nothing moves.
void repairCode(QByteArray& pdf, qsizetype pos)
{
    bool ok = false;
    const ushort u = ushort(pdf.mid(pos, 4).toUInt(&ok, 16));
    if (!ok)
        return;
    // 0 works as the mark for no entry because it is never stored as a target.
    const ushort to = sharedGlyphPreferences().value(u, 0);
    if (!to)
        return;
    // Padding to four digits keeps the length, which the offsets collected by repairPdfTextMaps
    // and those in the PDF rely on. 2FA6 is overwritten by 91D1.
    const QByteArray hex = QByteArray::number(to, 16).toUpper().rightJustified(4, '0');
    for (int k = 0; k < 4; ++k)
        pdf[pos + k] = hex[k];
}

}  // namespace

void repairPdfTextMaps(QByteArray& pdf)
{
    // A PDF font's text map says which character each glyph stands for. Where the face draws
    // several characters with one glyph the map names the lowest code point, so copied or
    // searched text would read 金 as the radical ⾦ and 户 as 戶. Only the target codes of the
    // bfchar/bfrange entries change.
    static const QRegularExpression code(QStringLiteral("<([0-9A-Fa-f]{4})>"));
    qsizetype at = 0;
    for (;;) {
        const qsizetype start = pdf.indexOf("begincmap", at);
        if (start < 0)
            break;
        const qsizetype end = pdf.indexOf("endcmap", start);
        // A map without its end is left alone, and the search stops there.
        if (end < 0)
            break;
        bool inRange = false, inChar = false;
        qsizetype lineStart = start;
        while (lineStart < end) {
            qsizetype lineEnd = pdf.indexOf('\n', lineStart);
            if (lineEnd < 0 || lineEnd > end)
                lineEnd = end;
            const QByteArray line = pdf.mid(lineStart, lineEnd - lineStart);
            if (line.contains("beginbfrange"))
                inRange = true;
            else if (line.contains("endbfrange"))
                inRange = false;
            else if (line.contains("beginbfchar"))
                inChar = true;
            else if (line.contains("endbfchar"))
                inChar = false;
            else if (inRange || inChar) {
                // Latin-1 turns each byte into one character, so match offsets are also byte
                // offsets in pdf. The pattern takes just four-digit codes; an eight-digit target,
                // a surrogate pair, does not match and stays unchanged.
                const QString text = QString::fromLatin1(line);
                QList<qsizetype> positions;
                QList<ushort> values;
                for (auto it = code.globalMatch(text); it.hasNext();) {
                    const auto m = it.next();
                    positions << lineStart + m.capturedStart(1);
                    values << ushort(m.captured(1).toUInt(nullptr, 16));
                }
                const qsizetype bracket = line.indexOf('[');
                for (int k = 0; k < positions.size(); ++k) {
                    // In a bfchar line the second code is the target. A bfrange line with a
                    // bracket lists one target per glyph after it. Without a bracket the third
                    // code is the target of the first glyph and the others count up from it, so it
                    // may change only when the range holds a single glyph, as in <0010> <0010>
                    // <2FA6>; otherwise the rest of the range would shift too.
                    const bool target = inChar ? k == 1
                                               : (bracket >= 0 ? positions[k] > lineStart + bracket
                                                               : (k == 2 && values.size() >= 2 && values[0] == values[1]));
                    if (target)
                        repairCode(pdf, positions[k]);
                }
            }
            lineStart = lineEnd + 1;
        }
        at = end;
    }
}

}  // namespace report
