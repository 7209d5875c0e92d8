/*
 * Turns a flat dataset into a cross table of positioned text items. One pass over the rows gathers
 * an accumulator per row key, column key and cell field; totals and subtotals are then merged from
 * these. Next come the column and body row lists, their widths and heights, and the split into
 * blocks that fit the page width. The last loop draws each block with its own headers. Keys are
 * referred to by their index of first appearance throughout, and sorting only produces an order of
 * those indexes.
 */
#include "CrossTab.h"

#include "ReportAggregate.h"
#include "ReportFormat.h"
#include "ReportPainter.h"

#include <QCollator>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Caps on distinct keys, not on data rows: once a cap is reached, rows with known keys are still
// added up.
constexpr int MaxRowKeys = 100000;
constexpr int MaxColumnKeys = 500;

using Acc = ReportAggregate;

using Key = QVariantList;

// The identity of a key. The control character keeps ("a b", "c") apart from ("a", "b c"), which a
// space would join to the same text.
QString keyText(const Key& k)
{
    QStringList parts;
    for (const QVariant& v : k)
        parts << plainText(v);
    return parts.join(QLatin1Char('\x1f'));
}

// For display only; different keys may give the same label, so it must not be used for lookup.
QString label(const Key& k)
{
    QStringList parts;
    for (const QVariant& v : k)
        parts << plainText(v);
    return parts.join(QLatin1Char(' '));
}

// Numbers compare by value, so 9 comes before 10. If either side is text the collator decides, and
// the strings "10" and "9" sort with "10" first. A null counts as a number only if toNumber
// accepts it.
int compareKeyValue(const QVariant& a, const QVariant& b, const QCollator& coll)
{
    bool oa = false, ob = false;
    const double x = toNumber(a, &oa), y = toNumber(b, &ob);
    const bool numeric = (isNumberType(a) || a.isNull()) && (isNumberType(b) || b.isNull());
    if (numeric && oa && ob)
        return x < y ? -1 : (x > y ? 1 : 0);
    return coll.compare(plainText(a), plainText(b));
}

// One printed column: a column key combined with one cell field. The key is an index into colKeys,
// not a position in the sorted order.
struct Column {
    int key = -1;        // column key index, -1 for the total column
    int cell = 0;        // cell field index
    QString top;         // first header row (column value)
    QString bottom;      // second header row (cell title)
    double width = 0;
};

// The kind decides which index is valid: key for Data, group for Subtotal, neither for Total. Data
// rows have one header text per row field, the others a single text.
struct BodyRow {
    enum Kind { Data, Subtotal, Total } kind = Data;
    int key = -1;        // row key for data rows
    int group = -1;      // group index for subtotals
    double height = 0;
    QStringList headers; // texts of the row header columns
};

}  // namespace

// An incomplete spec gives an empty table without a warning; a missing dataset or field is
// reported through warnings, which must not be null. Coordinates start at 0, and maxWidth only
// decides where the columns break into blocks.
CrossTable buildCrossTable(const CrossSpec& spec, const ReportDataset* data, double maxWidth, QStringList* warnings)
{
    CrossTable t;
    if (spec.rowFields.isEmpty() || spec.cellFields.isEmpty())
        return t;
    if (!data) {
        warnings->append(QStringLiteral("缺少数据集：%1（交叉表）").arg(spec.dataSet));
        return t;
    }
    // An unknown field is reported and gives -1, which valueAt later turns into an empty value.
    // The table is still built, without that field's data.
    auto indexOf = [&](const QString& f) {
        const int i = data->fieldIndex(f);
        if (i < 0)
            warnings->append(QStringLiteral("数据集 %1 中没有字段 %2").arg(data->name, f));
        return i;
    };
    QList<int> rowIdx, colIdx, cellIdx;
    for (const QString& f : spec.rowFields)
        rowIdx << indexOf(f);
    for (const QString& f : spec.columnFields)
        colIdx << indexOf(f);
    for (const QString& f : spec.cellFields)
        cellIdx << indexOf(f);
    const int cells = int(cellIdx.size());
    QStringList funcs;
    for (int i = 0; i < cells; ++i) {
        // Normalises the function name, with "sum" where none is given: "cfAverage" becomes
        // "cfaverage", then "average", then "avg".
        QString f = spec.cellFunctions.value(i, QStringLiteral("sum")).toLower();
        if (f.startsWith(QLatin1String("cf")))
            f = f.mid(2);
        if (f == QLatin1String("average"))
            f = QStringLiteral("avg");
        funcs << f;
    }

    // Collect the sums per row key and column key.
    QHash<QString, int> rowOf, colOf;
    QList<Key> rowKeys, colKeys;
    // Sparse: only pairs that occur in the data have an entry. A missing pair prints as an empty
    // cell, not as zero.
    QHash<QPair<int, int>, QVector<Acc>> accs;
    bool tooMany = false;
    auto valueAt = [](const QVariantList& row, int i) { return i >= 0 && i < row.size() ? row.at(i) : QVariant(); };
    for (const QVariantList& row : data->rows) {
        Key rk, ck;
        for (int i : rowIdx)
            rk << valueAt(row, i);
        for (int i : colIdx)
            ck << valueAt(row, i);
        // Without column fields the column text is empty for each row, so all rows share column
        // key 0.
        const QString rt = keyText(rk), ct = keyText(ck);
        int r = rowOf.value(rt, -1);
        if (r < 0) {
            // A row with a new key beyond the cap is skipped whole, so it is missing from the
            // totals as well.
            if (rowKeys.size() >= MaxRowKeys) {
                tooMany = true;
                continue;
            }
            r = int(rowKeys.size());
            rowOf.insert(rt, r);
            rowKeys << rk;
        }
        int c = colOf.value(ct, -1);
        if (c < 0) {
            if (colKeys.size() >= MaxColumnKeys) {
                tooMany = true;
                continue;
            }
            c = int(colKeys.size());
            colOf.insert(ct, c);
            colKeys << ck;
        }
        QVector<Acc>& a = accs[qMakePair(r, c)];
        // Creates the accumulators when the pair is first met; for later rows the size already
        // fits and nothing changes.
        a.resize(cells);
        for (int k = 0; k < cells; ++k) {
            const QVariant v = valueAt(row, cellIdx[k]);
            // A count takes any value that is present, text included. The other functions below
            // need one that reads as a number.
            if (funcs[k] == QLatin1String("count")) {
                if (v.isValid() && !v.isNull())
                    a[k].add(1);
                continue;
            }
            bool ok = false;
            const double d = toNumber(v, &ok);
            if (ok && v.isValid() && !v.isNull())
                a[k].add(d);
        }
    }
    // One warning for the whole table, however many rows were left out.
    if (tooMany)
        warnings->append(QStringLiteral("交叉表的行或列太多，多余的未显示"));

    QCollator coll(QLocale(QLocale::Chinese, QLocale::China));
    // Compares field by field, and the first difference decides. Later fields matter only among
    // rows whose earlier fields are equal, which is what brings the groups below together.
    auto keyLess = [&](const Key& a, const Key& b) {
        for (int i = 0; i < std::min(a.size(), b.size()); ++i) {
            const int c = compareKeyValue(a[i], b[i], coll);
            if (c != 0)
                return c < 0;
        }
        return a.size() < b.size();
    };
    QList<int> rowOrder(rowKeys.size()), colOrder(colKeys.size());
    for (int i = 0; i < rowOrder.size(); ++i)
        rowOrder[i] = i;
    for (int i = 0; i < colOrder.size(); ++i)
        colOrder[i] = i;
    // Sorts indexes instead of the keys, because accs is addressed by the original indexes. Keys
    // that compare equal keep their order of first appearance.
    std::stable_sort(rowOrder.begin(), rowOrder.end(), [&](int a, int b) { return keyLess(rowKeys[a], rowKeys[b]); });
    std::stable_sort(colOrder.begin(), colOrder.end(), [&](int a, int b) { return keyLess(colKeys[a], colKeys[b]); });

    // Totals: per row over the columns, per column over the rows, per first-field group.
    const int nr = int(rowKeys.size()), nc = int(colKeys.size());
    QVector<QVector<Acc>> rowTotal(nr, QVector<Acc>(cells)), colTotal(nc, QVector<Acc>(cells));
    QVector<Acc> grand(cells);
    // Accumulators are merged, not finished results. For one cell with 10 and 20 and another with
    // 60, averaging the cell averages 15 and 60 would give 37.5, while the mean of the three
    // values is 30.
    for (auto it = accs.constBegin(); it != accs.constEnd(); ++it) {
        for (int k = 0; k < cells; ++k) {
            rowTotal[it.key().first][k].merge(it.value()[k]);
            colTotal[it.key().second][k].merge(it.value()[k]);
            grand[k].merge(it.value()[k]);
        }
    }
    // With a single row field a subtotal would only repeat the row above it.
    const bool subtotals = spec.rowSubtotals && spec.rowFields.size() > 1;
    QList<QList<int>> groups;  // sorted row keys grouped by their first field
    for (int r : rowOrder) {
        // Compares only with the group before, so it relies on rowOrder: rows with the same first
        // field must already be neighbours.
        if (groups.isEmpty() || plainText(rowKeys[groups.last().first()].value(0)) != plainText(rowKeys[r].value(0)))
            groups << QList<int>();
        groups.last() << r;
    }
    // Merges one group's accumulators, for a single column key or, with c below 0, across all
    // columns through rowTotal. It is worked out again on each call, for widths as well as for
    // drawing.
    auto groupAcc = [&](int g, int c) {
        QVector<Acc> out(cells);
        for (int r : groups[g]) {
            if (c < 0) {
                for (int k = 0; k < cells; ++k)
                    out[k].merge(rowTotal[r][k]);
            } else {
                auto it = accs.constFind(qMakePair(r, c));
                if (it != accs.constEnd())
                    for (int k = 0; k < cells; ++k)
                        out[k].merge((*it)[k]);
            }
        }
        return out;
    };

    // Which cell fields hold whole numbers only (quantities): they print without decimals.
    QVector<bool> integral(cells, true);
    for (auto it = accs.constBegin(); it != accs.constEnd(); ++it)
        for (int k = 0; k < cells; ++k) {
            const double v = it.value()[k].value(funcs[k]);
            if (v != std::trunc(v))
                integral[k] = false;
        }
    // The cell field's own format wins, then the table's common format, then the default. An
    // accumulator that received nothing gives an empty text before any format is applied.
    auto cellText = [&](int k, const Acc& a) -> QString {
        if (!a.any)
            return QString();
        const double v = a.value(funcs[k]);
        const QString fmt = spec.cellFormats.value(k);
        if (!fmt.isEmpty())
            return fmt.contains(QLatin1Char('%')) ? formatPercent(fmt, v) : formatFloat(fmt, v);
        if (spec.cellFormat.kind != DisplayFormat::Kind::Text)
            return formatValue(v, spec.cellFormat);
        // Averages keep two decimals even if each cell is whole, since a total over them may not
        // be: 1 and 2 average to 1.5.
        return integral[k] && funcs[k] != QLatin1String("avg") ? plainText(double(std::llround(v))) : fixedText(v, 2);
    };
    auto cellTitle = [&](int k) { return spec.cellTitles.value(k, spec.cellFields[k]); };

    // Columns.
    QList<Column> cols;
    const bool byColumns = !spec.columnFields.isEmpty();
    if (!byColumns) {
        for (int k = 0; k < cells; ++k) {
            Column c;
            // With data there is just column key 0 to point at; -1 marks a table without any rows.
            c.key = nc > 0 ? 0 : -1;
            c.cell = k;
            c.bottom = cellTitle(k);
            cols << c;
        }
    } else {
        // All cell fields of one column key are placed side by side; the merged header further
        // down depends on that. Two keys, two cell fields and row totals give 2 × 2 + 2 = 6
        // columns.
        for (int ci : colOrder)
            for (int k = 0; k < cells; ++k) {
                Column c;
                c.key = ci;
                c.cell = k;
                c.top = label(colKeys[ci]);
                c.bottom = cellTitle(k);
                cols << c;
            }
        if (spec.showRowTotal)
            for (int k = 0; k < cells; ++k) {
                Column c;
                c.key = -1;
                c.cell = k;
                c.top = QStringLiteral("合计");
                c.bottom = cellTitle(k);
                cols << c;
            }
    }
    // The second header row names the cell fields and is needed only where several of them share a
    // column value. With one cell field the column value alone heads the column.
    const int headerRows = byColumns && cells > 1 ? 2 : 1;

    // Picks the accumulator for a row and column: the pair itself, a row total, a group, a column
    // total or the grand total. Measuring and drawing both go through here, so widths are taken
    // from the texts that are printed.
    auto valueFor = [&](const BodyRow& br, const Column& c) -> QString {
        if (br.kind == BodyRow::Data) {
            if (c.key < 0)
                return cellText(c.cell, rowTotal[br.key][c.cell]);
            auto it = accs.constFind(qMakePair(br.key, c.key));
            return it == accs.constEnd() ? QString() : cellText(c.cell, (*it)[c.cell]);
        }
        if (br.kind == BodyRow::Subtotal)
            return cellText(c.cell, groupAcc(br.group, c.key)[c.cell]);
        // Without column fields the total row reads column total 0, since the one column key
        // already covers all data.
        if (c.key < 0 || !byColumns)
            return cellText(c.cell, byColumns ? grand[c.cell] : (nc > 0 ? colTotal[0][c.cell] : Acc()));
        return cellText(c.cell, colTotal[c.key][c.cell]);
    };

    // Body rows.
    QList<BodyRow> body;
    // Groups follow the sorted order, so each subtotal comes directly after the rows it sums up.
    for (int g = 0; g < groups.size(); ++g) {
        for (int r : groups[g]) {
            BodyRow br;
            br.key = r;
            for (const QVariant& v : rowKeys[r])
                br.headers << plainText(v);
            body << br;
        }
        if (subtotals) {
            BodyRow br;
            br.kind = BodyRow::Subtotal;
            br.group = g;
            br.headers << plainText(rowKeys[groups[g].first()].value(0)) + QStringLiteral(" 小计");
            body << br;
        }
    }
    // No total row under an empty table.
    if (spec.showColumnTotal && !body.isEmpty()) {
        BodyRow br;
        br.kind = BodyRow::Total;
        br.headers << QStringLiteral("合计");
        body << br;
    }

    // Widths.
    FontSpec font = spec.font;
    FontSpec bold = font;
    bold.bold = true;
    const double pad = 8;
    const double lineH = fontLineHeight(font) + 2;
    const double minRow = spec.rowHeight > 0 ? spec.rowHeight : lineH + 6;
    const int nRowCols = int(spec.rowFields.size());
    // Row header columns are between 30 and 200 wide. Only data rows are measured, because
    // subtotal and total texts are drawn across the whole row header.
    QVector<double> rowColW(nRowCols, 30);
    for (int i = 0; i < nRowCols; ++i) {
        rowColW[i] = std::max(rowColW[i], textWidth(spec.rowTitles.value(i, spec.rowFields[i]), bold) + pad);
        for (const BodyRow& br : body)
            if (br.kind == BodyRow::Data)
                rowColW[i] = std::max(rowColW[i], textWidth(br.headers.value(i), font) + pad);
        rowColW[i] = std::min(rowColW[i], 200.0);
    }
    for (Column& c : cols) {
        // With two header rows the top label is left out of the width, as it spans all columns of
        // its key. With one header row over column keys, the next step measures the top label
        // instead, which is the text shown there.
        double w = std::max(textWidth(c.bottom, bold), headerRows == 2 ? 0.0 : textWidth(c.top, bold)) + pad;
        if (headerRows == 1 && byColumns)
            w = textWidth(c.top, bold) + pad;
        // Subtotals and totals are measured in bold, the font they are drawn in.
        for (const BodyRow& br : body)
            w = std::max(w, textWidth(valueFor(br, c), br.kind == BodyRow::Data ? font : bold) + pad);
        c.width = std::clamp(w, 36.0, 200.0);
    }
    double rowHeaderW = 0;
    for (double w : rowColW)
        rowHeaderW += w;
    // Row heights: long row header texts wrap.
    for (BodyRow& br : body) {
        double h = minRow;
        if (br.kind == BodyRow::Data) {
            for (int i = 0; i < nRowCols; ++i) {
                // Uses the same width less padding as the column was sized with, so a text that
                // met the 200 limit wraps and makes its row higher. Value cells do not affect the
                // height.
                const int n = int(wrapText(br.headers.value(i), font, rowColW[i] - pad, true, 20).size());
                h = std::max(h, n * lineH + 6);
            }
        }
        br.height = h;
    }

    // Blocks of columns that fit the width.
    QList<QList<int>> blocks;
    {
        double w = rowHeaderW;
        for (int i = 0; i < cols.size(); ++i) {
            // Each block starts with the row headers again. With a header width of 100, columns of
            // 150 and a maximum of 500, two columns reach 400 and the third would reach 550, so it
            // opens a new block. A column too wide on its own still gets a block, which keeps the
            // loop from making empty ones.
            if (blocks.isEmpty() || (w + cols[i].width > maxWidth && !blocks.last().isEmpty())) {
                blocks << QList<int>();
                w = rowHeaderW;
            }
            blocks.last() << i;
            w += cols[i].width;
        }
    }

    // Appends one framed text item to the table. Headers and totals get the header fill; the text
    // wraps within the cell less the gap on both sides.
    auto cell = [&](const QRectF& r, const QString& text, const FontSpec& f, HAlign h, bool header, bool total) {
        RenderedItem it;
        it.kind = RenderedItem::Kind::Text;
        it.rect = r;
        it.font = f;
        it.hAlign = h;
        it.vAlign = VAlign::Center;
        it.lineHeight = lineH;
        it.gapX = 3;
        it.gapY = 2;
        it.frame = spec.frame;
        if (header || total)
            it.fill = spec.headerFill;
        it.lines = wrapText(text, f, r.width() - 2 * it.gapX, true, 20);
        // An empty text leaves no lines, so the item is only its frame and fill.
        if (it.lines.size() == 1 && it.lines[0].isEmpty())
            it.lines.clear();
        bool ok = false;
        const double d = toNumber(text, &ok);
        // The numeric value is read back from the printed text, so it is the rounded figure that
        // was shown. Headers of columns do not get one, even when they look like numbers.
        if (ok && !text.isEmpty() && !header)
            it.value = d;
        t.items << it;
    };

    double y = 0;
    for (int b = 0; b < blocks.size(); ++b) {
        CrossBlock blk;
        blk.top = y;
        blk.headerTop = y;
        // The corner titles use the full header height and so stand beside both header rows where
        // there are two.
        const double hh = minRow * headerRows;
        // Corner: the row field titles.
        double x = 0;
        for (int i = 0; i < nRowCols; ++i) {
            cell(QRectF(x, y, rowColW[i], hh), spec.rowTitles.value(i, spec.rowFields[i]), bold, HAlign::Center, true, false);
            x += rowColW[i];
        }
        // Column headers; equal neighbouring top labels merge.
        const QList<int>& bc = blocks[b];
        for (int j = 0; j < bc.size();) {
            const Column& c = cols[bc[j]];
            if (headerRows == 2) {
                int span = 1;
                double w = c.width;
                // Merges by key, not by label, and only inside this block. A key whose columns
                // were split over two blocks gets a top header in each, as wide as its part there.
                while (j + span < bc.size() && cols[bc[j + span]].key == c.key) {
                    w += cols[bc[j + span]].width;
                    ++span;
                }
                cell(QRectF(x, y, w, minRow), c.top, bold, HAlign::Center, true, false);
                double xx = x;
                for (int s = 0; s < span; ++s) {
                    const Column& cs = cols[bc[j + s]];
                    cell(QRectF(xx, y + minRow, cs.width, minRow), cs.bottom, bold, HAlign::Center, true, false);
                    xx += cs.width;
                }
                x = xx;
                j += span;
            } else {
                cell(QRectF(x, y, c.width, hh), byColumns ? c.top : c.bottom, bold, HAlign::Center, true, false);
                x += c.width;
                ++j;
            }
        }
        y += hh;
        blk.headerBottom = y;
        for (const BodyRow& br : body) {
            const bool total = br.kind != BodyRow::Data;
            const FontSpec& f = total ? bold : font;
            x = 0;
            // A single cell replaces the separate row header columns, so the values after it still
            // start at rowHeaderW and line up with the data rows.
            if (total) {
                cell(QRectF(0, y, rowHeaderW, br.height), br.headers.value(0), bold, HAlign::Center, false, true);
                x = rowHeaderW;
            } else {
                for (int i = 0; i < nRowCols; ++i) {
                    cell(QRectF(x, y, rowColW[i], br.height), br.headers.value(i), f, HAlign::Left, false, false);
                    x += rowColW[i];
                }
            }
            for (int ci : bc) {
                const Column& c = cols[ci];
                cell(QRectF(x, y, c.width, br.height), valueFor(br, c), f, HAlign::Right, false, total);
                x += c.width;
            }
            y += br.height;
            // Records the lower edge of each body row; y runs on across the blocks, so these
            // positions are relative to the whole table.
            t.cuts << y;
        }
        blk.bottom = y;
        t.blocks << blk;
        // The gap goes between blocks only, so the height ends at the last row.
        if (b + 1 < blocks.size())
            y += 12;
    }
    t.height = y;
    return t;
}

}  // namespace report
