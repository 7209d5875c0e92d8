#pragma once
#include <QColor>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// The report layer: a template as read from an .fr3 file, and the pages it renders to.
// Template coordinates are pixels at 96 dpi; paper sizes and margins are millimetres.
namespace report {

constexpr double PxPerMm = 96.0 / 25.4;

struct Expr;
using ExprPtr = std::shared_ptr<const Expr>;

struct FontSpec {
    QString family = QStringLiteral("宋体");
    double pointSize = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = Qt::black;
};

// Frame sides as bits, as the layout stores them.
enum FrameSide { FrameLeft = 1, FrameRight = 2, FrameTop = 4, FrameBottom = 8, FrameAll = 15 };

struct FrameSpec {
    int sides = 0;
    double width = 1;
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
    bool isDouble = false;
};

enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

struct DisplayFormat {
    enum class Kind { Text, Numeric, DateTime, Boolean };
    Kind kind = Kind::Text;
    QString format;
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
};

// A memo's text split into literal pieces and [expressions].
struct TextPart {
    QString literal;
    ExprPtr expr;           // null for a literal piece
    QString source;         // the expression as written (for messages)
    bool hasInlineFormat = false;
    DisplayFormat inlineFormat;
};

enum class StretchMode { None, ActualHeight, MaxHeight };
enum class ShiftMode { Always, Never, WhenOverlapped };
enum class ShapeKind { Rectangle, RoundRectangle, Ellipse, Triangle, Diamond, Diagonal1, Diagonal2 };

struct CrossSpec {
    QString dataSet;
    QStringList rowFields;
    QStringList columnFields;
    QStringList cellFields;
    QStringList cellFunctions;   // per cell field: sum (default), count, min, max, avg
    QStringList rowTitles;       // captions of the row fields (default: the field names)
    QStringList columnTitles;
    QStringList cellTitles;
    QStringList cellFormats;     // per cell field: "%2.2n" or "#,##0.00"
    bool showRowTotal = true;     // a total column at the right
    bool showColumnTotal = true;  // a total row at the bottom
    bool rowSubtotals = true;     // subtotals of the first row field when there are several
    DisplayFormat cellFormat;
    FontSpec font;
    FrameSpec frame;
    QColor headerFill = QColor(0xF0, 0xF0, 0xF0);
    double rowHeight = 0;         // 0: from the font
};

struct ReportObject {
    enum class Kind { Memo, Line, Shape, Picture, Cross };
    Kind kind = Kind::Memo;
    QString typeName;     // element name in the file
    QString name;
    QRectF rect;          // relative to the band (to the page's content area for page objects)
    bool visible = true;

    // memo
    QString text;
    QList<TextPart> parts;
    FontSpec font;
    FrameSpec frame;
    QColor fill;          // invalid: transparent
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    StretchMode stretch = StretchMode::None;
    ShiftMode shift = ShiftMode::Always;
    DisplayFormat format;
    bool hideZeros = false;
    bool suppressRepeated = false;
    double gapX = 2;
    double gapY = 1;
    double lineSpacing = 2;

    // line
    bool diagonal = false;

    // shape
    ShapeKind shape = ShapeKind::Rectangle;

    // picture
    QImage image;
    QString imageDataSet;
    QString imageField;
    bool keepAspect = true;
    bool centerImage = false;
    bool stretchImage = true;

    // cross-tab
    CrossSpec cross;
};

enum class BandKind {
    ReportTitle, ReportSummary, PageHeader, PageFooter, ColumnHeader, ColumnFooter,
    Header, Footer, MasterData, DetailData, SubdetailData, GroupHeader, GroupFooter
};

struct Band {
    BandKind kind = BandKind::MasterData;
    QString typeName;
    QString name;
    double designTop = 0;
    double height = 0;
    bool stretched = false;
    bool visible = true;
    QString dataSet;
    int rowCount = 0;                 // rows of a data band without a dataset
    bool startNewPage = false;
    bool printOnFirstPage = true;
    bool printOnLastPage = true;
    bool reprintOnNewPage = false;
    bool keepWithData = true;
    QString conditionText;            // group condition
    ExprPtr condition;
    QList<ReportObject> objects;

    bool isData() const
    {
        return kind == BandKind::MasterData || kind == BandKind::DetailData || kind == BandKind::SubdetailData;
    }
};

struct ReportPage {
    QString name;
    double paperWidthMm = 210;
    double paperHeightMm = 297;
    double leftMarginMm = 10;
    double rightMarginMm = 10;
    double topMarginMm = 10;
    double bottomMarginMm = 10;
    bool endlessHeight = false;       // receipts: the page grows with its content
    bool titleBeforeHeader = true;
    QList<Band> bands;
    QList<ReportObject> pageObjects;  // objects outside any band: printed on every page
};

struct ReportTemplate {
    QList<ReportPage> pages;
    QStringList warnings;                  // what the reader skipped
    QMap<QString, QString> declaredVariables;  // name -> expression of its default value
    bool usesTotalPages = false;
};

// ---- Rendered pages ----

struct RenderedItem {
    enum class Kind { Text, Line, Rect, RoundRect, Ellipse, Triangle, Diamond, Picture };
    Kind kind = Kind::Text;
    QRectF rect;          // page coordinates (px from the paper's top-left corner)
    QLineF line;          // lines
    QColor fill;
    FrameSpec frame;
    // text
    QStringList lines;
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    double lineHeight = 0;
    double gapX = 0;
    double gapY = 0;
    QVariant value;       // the number behind a text that shows one value (for spreadsheets)
    // picture
    QImage image;
    bool keepAspect = true;
    bool centerImage = false;
    bool stretchImage = true;

    QString text() const { return lines.join(QLatin1Char('\n')); }
};

struct RenderedPage {
    QSizeF sizeMm;
    QList<RenderedItem> items;
    QSizeF sizePx() const { return sizeMm * PxPerMm; }
};

class PageStore;

struct RenderedReport {
    QList<RenderedPage> pages;   // pages held as laid out (empty when they are in `store`)
    // A long report's pages, kept packed and unpacked one at a time.
    std::shared_ptr<const PageStore> store;
    QStringList warnings;
    bool truncated = false;      // a bound cut it short (said in warnings)
    bool cancelled = false;      // the layout was stopped by the user
    int pageTotal = 0;           // pages laid out, wherever they went

    // The pages wherever they are held.
    int pageCount() const;
    RenderedPage page(int index) const;
    // Every text of a page in reading order (top to bottom, left to right), one per line.
    QString pageText(int page) const;
};

// Finished pages packed (a few kilobytes a page; pictures kept once however often they are
// shown), so that thousands of pages fit in a preview. Filled by one thread, then read.
class PageStore {
public:
    void add(const RenderedPage& page);
    int count() const { return int(m_pages.size()); }
    RenderedPage page(int index) const;
    qint64 bytes() const { return m_bytes; }

private:
    QList<QByteArray> m_pages;
    QHash<qint64, QImage> m_images;
    qint64 m_bytes = 0;
};

}  // namespace report
