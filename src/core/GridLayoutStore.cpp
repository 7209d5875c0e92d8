/*
 * Converts a grid's column layout to and from comma-separated integers in an ini section, and
 * opens the ini file for callers who name it only by File. Saving runs from saveWithMessage
 * through save to encode; restoring runs from restoreFromFile through restore to decode, after
 * which orderFor turns the stored positions into an order. The functions share no state: what
 * passes between them is the GridLayout, which restore changes in place.
 */
#include "GridLayoutStore.h"

#include "Prompt.h"
#include "platform/AppPaths.h"

#include <QFileInfo>
#include <QStringList>

QString GridLayoutStore::filePath(File file)
{
    return AppPaths::file(file == File::Second ? QStringLiteral("code/sys1.ini") : QStringLiteral("code/sys.ini"));
}

QString GridLayoutStore::encode(const GridColumnLayout& l)
{
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
        .arg(l.position)
        .arg(l.width)
        .arg(l.sortMarker)
        .arg(l.visible)
        .arg(l.sortIndex)
        .arg(l.dropDownRows)
        .arg(l.dropDownWidth);
}

// Works from a copy of current, so a value with fewer than seven parts is still usable: "3,,1"
// sets position 3 and sortMarker 1 and leaves width and the last four fields as they were. Parts
// after the seventh are ignored.
GridColumnLayout GridLayoutStore::decode(const QString& text, const GridColumnLayout& current)
{
    GridColumnLayout l = current;
    // The order must match the placeholders in encode, since a part is known only by its place.
    int* fields[] = {&l.position, &l.width, &l.sortMarker, &l.visible, &l.sortIndex, &l.dropDownRows,
                     &l.dropDownWidth};
    const QStringList parts = text.split(QLatin1Char(','));
    for (int i = 0; i < 7 && i < parts.size(); ++i) {
        bool ok = false;
        const int v = parts.at(i).trimmed().toInt(&ok);
        if (ok)
            *fields[i] = v;
    }
    return l;
}

QString GridLayoutStore::columnKey(const QString& gridName, const QString& field)
{
    return gridName + QLatin1Char('.') + field;
}

bool GridLayoutStore::save(IniFile& ini, const QString& section, const QString& gridName, const GridLayout& layout)
{
    // Erase first so the section describes exactly the columns the grid has now.
    if (ini.sectionExists(section) && !ini.eraseSection(section))
        return false;
    // encode writes each column's position member, not its index in the list, so positions must
    // already reflect the current order when save is called.
    for (const auto& c : layout.columns)
        if (!ini.writeString(section, columnKey(gridName, c.field), encode(c.layout)))
            return false;
    return ini.writeString(section, defaultKey(),
                           QStringLiteral("%1,%2").arg(layout.rowHeight).arg(layout.rowLines));
}

QList<int> GridLayoutStore::orderFor(const QList<int>& stored)
{
    const int n = int(stored.size());
    QList<int> order(n);   // order[position] = column index
    for (int i = 0; i < n; ++i)
        order[i] = i;
    // Stored {2,0,1} starts as order [0,1,2]; p=0 moves column 1 to the front, [1,0,2]; p=1 moves
    // column 2 to the second place, [1,2,0]; at p=2 column 0 is already there. Gaps and
    // out-of-range positions match no p, and of duplicates the first found wins, so the result is
    // still a permutation.
    for (int p = 0; p < n; ++p) {
        int found = -1;
        for (int i = 0; i < n; ++i)
            if (stored.at(order.at(i)) == p) {
                found = i;
                break;
            }
        if (found < 0 || found == p)
            continue;
        const int col = order.takeAt(found);
        order.insert(p, col);
    }
    return order;
}

void GridLayoutStore::restore(const IniFile& ini, const QString& section, const QString& gridName, GridLayout& layout)
{
    if (!ini.sectionExists(section))
        return;
    QList<int> stored;
    for (int i = 0; i < layout.columns.size(); ++i) {
        auto& c = layout.columns[i];
        GridColumnLayout current = c.layout;
        current.position = i;   // a column without a key keeps its place
        const QString key = columnKey(gridName, c.field);
        c.layout = ini.valueExists(section, key) ? decode(ini.readString(section, key), current) : current;
        if (c.layout.width < 0)
            c.layout.width = current.width;
        if (c.layout.visible != 0)
            c.layout.visible = 1;
        stored << c.layout.position;
    }
    // The columns are rebuilt in the new order and renumbered 0..n-1, which removes gaps and
    // duplicates in the stored positions.
    const QList<int> order = orderFor(stored);
    QList<GridLayout::Column> columns;
    for (int i = 0; i < order.size(); ++i) {
        columns << layout.columns.at(order.at(i));
        columns.last().layout.position = i;
    }
    layout.columns = columns;

    const QStringList d = ini.readString(section, defaultKey()).split(QLatin1Char(','));
    bool ok1 = false, ok2 = false;
    const int h = d.value(0).trimmed().toInt(&ok1);
    const int lines = d.value(1).trimmed().toInt(&ok2);
    // Unlike a column's fields, a missing, unparsable or negative height or line count becomes 0
    // instead of keeping the layout's earlier value.
    layout.rowHeight = ok1 && h >= 0 ? h : 0;
    layout.rowLines = ok2 && lines >= 0 ? lines : 0;
}

bool GridLayoutStore::saveWithMessage(File file, const QString& section, const QString& gridName,
                                      const GridLayout& layout)
{
    bool ok = false;
    const QString path = filePath(file);
    // The folder code belongs to the installation; a missing one is a failure, not created here.
    if (QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        IniFile ini(path);
        ok = save(ini, section, gridName, layout);
    }
    if (ok)
        Prompt::show(QStringLiteral("列状态保存成功!"));
    else
        Prompt::current().warning(QStringLiteral("列状态保存失败!"));
    return ok;
}

// True says only that the file exists; without the section, layout comes back unchanged.
bool GridLayoutStore::restoreFromFile(File file, const QString& section, const QString& gridName, GridLayout& layout)
{
    const QString path = filePath(file);
    if (!QFileInfo::exists(path))
        return false;
    IniFile ini(path);
    restore(ini, section, gridName, layout);
    return true;
}
