#pragma once
#include "platform/IniFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Saved column arrangement of one grid column: the seven integers of a layout key.
struct GridColumnLayout {
    int position = 0;       // 0 = leftmost
    int width = 0;          // pixels
    int sortMarker = 0;     // 0 none, 1 down, 2 up
    int visible = 1;        // 1 shown, 0 hidden
    int sortIndex = 0;      // 0 = not part of the sort
    int dropDownRows = 0;
    int dropDownWidth = 0;
    bool operator==(const GridColumnLayout&) const = default;
};

// A grid's whole layout: its columns in their current order plus row height and lines.
struct GridLayout {
    struct Column {
        QString field;
        GridColumnLayout layout;
    };
    QList<Column> columns;   // current order
    int rowHeight = 0;
    int rowLines = 0;
};

// The layout files code/sys.ini and code/sys1.ini: one section per grid, one key per column
// "<gridName>.<field>" = "pos,width,marker,visible,sortIndex,ddRows,ddWidth", and the key
// "(Default)" = "rowHeight,rowLines". Every save or restore opens the file anew.
class GridLayoutStore {
public:
    enum class File { Main, Second };   // code/sys.ini, code/sys1.ini

    static QString filePath(File file);

    static QString encode(const GridColumnLayout& layout);
    // Parses a stored value field by field; an empty or unparsable field keeps current's value.
    static GridColumnLayout decode(const QString& text, const GridColumnLayout& current);

    static QString columnKey(const QString& gridName, const QString& field);
    static QString defaultKey() { return QStringLiteral("(Default)"); }

    // Erases the section and writes every column (hidden ones too) and (Default).
    // Returns false when the file could not be written.
    static bool save(IniFile& ini, const QString& section, const QString& gridName, const GridLayout& layout);
    // Applies the section to layout (columns keep their current values where keys are missing)
    // and returns the columns' new order. Missing section: layout unchanged.
    static void restore(const IniFile& ini, const QString& section, const QString& gridName, GridLayout& layout);

    // With the program's messages: "列状态保存成功!" / "列状态保存失败!".
    static bool saveWithMessage(File file, const QString& section, const QString& gridName, const GridLayout& layout);
    // False when the file does not exist (the caller then fits the columns to their contents).
    static bool restoreFromFile(File file, const QString& section, const QString& gridName, GridLayout& layout);

    // The restore's ordering step: for p = 0..n-1 the first column whose stored position is p
    // moves to position p. Returns the new order as indexes into the given list.
    static QList<int> orderFor(const QList<int>& storedPositions);
};
