#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <Qt>

// One column of a list or document grid: the field it shows, its title and how its values
// and its footer cell are written. Field names are fixed in code, never taken from input.
struct GridColumn {
    enum class Footer { None, Sum, Count, Avg, Text };
    enum class Format {
        Text,      // as stored
        Money,     // 2 decimals, summed exactly
        Number,    // up to `decimals` decimals, trailing zeros dropped
        Integer,   // whole number
        Date,      // yyyy-MM-dd (the date part of a stored date or date-time)
        DateTime   // yyyy-MM-dd HH:mm:ss
    };

    QString field;                  // column of the result set
    QString title;                  // "|" or "\n" starts a new title line
    int width = 90;                 // pixels
    bool visible = true;
    Footer footer = Footer::None;
    QString footerText;             // for Footer::Text
    Format format = Format::Text;
    int decimals = 2;               // Number: maximum decimals shown
    Qt::Alignment alignment = {};   // none: numbers right, the rest left
    bool editable = false;          // in-memory rows only: the cell may be edited in place

    GridColumn() = default;
    GridColumn(const QString& field_, const QString& title_, int width_ = 90,
               Format format_ = Format::Text, Footer footer_ = Footer::None)
        : field(field_), title(title_), width(width_), footer(footer_), format(format_) {}

    // Builder-style helpers for column tables in code.
    GridColumn& sum() { footer = Footer::Sum; return *this; }
    GridColumn& count() { footer = Footer::Count; return *this; }
    GridColumn& avg() { footer = Footer::Avg; return *this; }
    GridColumn& text(const QString& t) { footer = Footer::Text; footerText = t; return *this; }
    GridColumn& hidden() { visible = false; return *this; }
    GridColumn& align(Qt::Alignment a) { alignment = a; return *this; }
    GridColumn& edit() { editable = true; return *this; }

    bool isNumeric() const { return format == Format::Money || format == Format::Number || format == Format::Integer; }
    Qt::Alignment effectiveAlignment() const;
    QString titleLines() const;   // the title with "|" turned into line breaks
    QString titleOneLine() const; // the title lines joined by a blank (exports)

    // The text a cell shows for a stored value.
    QString display(const QVariant& value) const;
    // The text of a footer value (a sum, count or average of this column).
    QString displayFooter(const QVariant& value) const;
};

using GridColumns = QList<GridColumn>;

// Index of the column showing field (case-insensitive), or -1.
int gridColumnIndex(const GridColumns& columns, const QString& field);
