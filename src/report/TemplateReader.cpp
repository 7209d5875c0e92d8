/*
 * Turns the XML of a report template into a ReportTemplate. readTemplateFile checks and loads the
 * file, readTemplate resets the result and runs a Reader, and the Reader walks the stream once
 * from the root through pages and bands to their objects. Each element's attributes are copied
 * into an Attrs, whose lookups ignore case and hold numbers within limits. Broken XML, a wrong
 * root or a template without pages fails the whole read and leaves an empty result, while unknown
 * or faulty parts inside are skipped or replaced and noted in the template's warnings.
 * decodePicture also stands on its own for picture bytes from elsewhere.
 */
#include "TemplateReader.h"

#include "ReportExpression.h"
#include "ReportFormat.h"
#include "platform/AppPaths.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QXmlStreamReader>

#include <cmath>

namespace report {

namespace {

// Bounds for what a template may ask for.
constexpr double MaxCoord = 20000;        // px, about 5 m
constexpr double MaxPaperMm = 5000;
constexpr double MinPaperMm = 10;
// Applied in readBand to the RowCount a band asks for.
constexpr int MaxRowCount = 1000000;
// Counted over the whole template, whereas MaxBands applies to each page separately.
constexpr int MaxObjects = 200000;
constexpr int MaxBands = 10000;
constexpr int MaxPages = 100;
constexpr qint64 MaxPictureBytes = 20 * 1024 * 1024;
// Compared with the size in the picture's header before decoding, because a small compressed file
// can unfold into a huge bitmap. 8000 x 5000 is just allowed.
constexpr qint64 MaxPicturePixels = 40LL * 1000 * 1000;

// Decides what counts as a band: readPage asks it first, and an element name missing here is
// treated as an object or skipped. Names must match in case, unlike attribute names.
const QHash<QString, BandKind>& bandKinds()
{
    static const QHash<QString, BandKind> kinds = {
        {QStringLiteral("TfrxReportTitle"), BandKind::ReportTitle},
        {QStringLiteral("TfrxReportSummary"), BandKind::ReportSummary},
        {QStringLiteral("TfrxPageHeader"), BandKind::PageHeader},
        {QStringLiteral("TfrxPageFooter"), BandKind::PageFooter},
        {QStringLiteral("TfrxColumnHeader"), BandKind::ColumnHeader},
        {QStringLiteral("TfrxColumnFooter"), BandKind::ColumnFooter},
        {QStringLiteral("TfrxHeader"), BandKind::Header},
        {QStringLiteral("TfrxFooter"), BandKind::Footer},
        {QStringLiteral("TfrxMasterData"), BandKind::MasterData},
        {QStringLiteral("TfrxDetailData"), BandKind::DetailData},
        {QStringLiteral("TfrxSubdetailData"), BandKind::SubdetailData},
        {QStringLiteral("TfrxGroupHeader"), BandKind::GroupHeader},
        {QStringLiteral("TfrxGroupFooter"), BandKind::GroupFooter},
    };
    return kinds;
}

// NaN and infinity cannot be clamped sensibly, so they become 0 when the range spans it and the
// lower bound otherwise: 0 for a Left, 1 for a font size.
double clampNum(double v, double lo, double hi)
{
    if (!std::isfinite(v))
        return lo < 0 && hi > 0 ? 0 : lo;
    return std::clamp(v, lo, hi);
}

// A copy of one element's attributes, so it stays usable after the reader has moved on to the
// children. Keys are lower case; of two attributes that differ only in case, the later one wins.
class Attrs {
public:
    explicit Attrs(const QXmlStreamAttributes& a)
    {
        for (const QXmlStreamAttribute& at : a)
            m_values.insert(at.name().toString().toLower(), at.value().toString());
    }
    bool has(const char* name) const { return m_values.contains(QString::fromLatin1(name).toLower()); }
    // The default stands in only for a missing attribute. One that is present but empty returns
    // the empty text, which also ends a chain such as DataSetName before DataSet.
    QString str(const char* name, const QString& def = {}) const
    {
        return m_values.value(QString::fromLatin1(name).toLower(), def);
    }
    // Limits apply only to a number that was read; a missing, empty or unreadable value gives def
    // unchanged.
    double num(const char* name, double def, double lo, double hi) const
    {
        const QString v = str(name);
        if (v.isEmpty())
            return def;
        bool ok = false;
        double d = v.trimmed().toDouble(&ok);
        if (!ok) {
            // Second try for a decimal comma: 12,5 becomes 12.5. With a thousands separator as
            // well, 1,234.5 turns into 1.234.5, which is still no number and gives def.
            QString t = v.trimmed();
            t.replace(QLatin1Char(','), QLatin1Char('.'));
            d = t.toDouble(&ok);
        }
        return ok ? clampNum(d, lo, hi) : def;
    }
    // Anything other than the accepted spellings, such as yes, falls back to def instead of
    // counting as false.
    bool flag(const char* name, bool def) const
    {
        const QString v = str(name).trimmed();
        if (v.isEmpty())
            return def;
        if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1")
            || v == QLatin1String("-1"))
            return true;
        if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || v == QLatin1String("0"))
            return false;
        return def;
    }

private:
    QHash<QString, QString> m_values;
};

// Bit sets written as numbers or as [a,b] names.
int bitSet(const QString& text, const QList<QPair<QString, int>>& names)
{
    const QString t = text.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    // A number is returned as it stands, unknown bits included, so callers mask it or test single
    // bits. For Font.Style, 3 and [fsBold,fsItalic] give the same result.
    if (ok)
        return n;
    int bits = 0;
    QString inner = t;
    inner.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    // Unknown names add nothing, and an empty text ends up as 0.
    for (const QString& part : inner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        for (const auto& [name, bit] : names)
            if (part.trimmed().compare(name, Qt::CaseInsensitive) == 0)
                bits |= bit;
    }
    return bits;
}

// Starts from def and replaces only what the attributes give, so a partly described font keeps the
// rest of def.
FontSpec readFont(const Attrs& a, const FontSpec& def)
{
    FontSpec f = def;
    const QString name = a.str("Font.Name").trimmed();
    if (!name.isEmpty())
        f.family = name;
    // Font.Size wins when both are present, as it is already in points.
    if (a.has("Font.Size")) {
        f.pointSize = a.num("Font.Size", f.pointSize, 1, 200);
    } else if (a.has("Font.Height")) {
        // At 96 pixels per inch, -12 gives 12 * 72 / 96 = 9 pt, while +12 gives 9 * 0.85 = 7.65
        // pt. A height of 0 is raised to 1 pt.
        const double h = a.num("Font.Height", -12, -300, 300);
        // Negative: character height in pixels; positive: cell height including leading.
        f.pointSize = clampNum(h < 0 ? -h * 72.0 / 96.0 : h * 72.0 / 96.0 * 0.85, 1, 200);
    }
    if (a.has("Font.Style")) {
        const int s = bitSet(a.str("Font.Style"), {{QStringLiteral("fsBold"), 1},
                                                    {QStringLiteral("fsItalic"), 2},
                                                    {QStringLiteral("fsUnderline"), 4},
                                                    {QStringLiteral("fsStrikeOut"), 8}});
        f.bold = s & 1;
        f.italic = s & 2;
        f.underline = s & 4;
        f.strikeOut = s & 8;
    }
    f.color = parseColor(a.str("Font.Color"), f.color);
    // Text must have some colour to be drawn with, so an invalid one is replaced by black.
    if (!f.color.isValid())
        f.color = Qt::black;
    return f;
}

FrameSpec readFrame(const Attrs& a)
{
    FrameSpec fr;
    // The mask with FrameAll drops stray bits that a plain number in Frame.Typ may carry.
    fr.sides = bitSet(a.str("Frame.Typ"), {{QStringLiteral("ftLeft"), FrameLeft},
                                           {QStringLiteral("ftRight"), FrameRight},
                                           {QStringLiteral("ftTop"), FrameTop},
                                           {QStringLiteral("ftBottom"), FrameBottom}})
               & FrameAll;
    fr.width = a.num("Frame.Width", 1, 0, 50);
    fr.color = parseColor(a.str("Frame.Color"), Qt::black);
    // Without a valid colour there is nothing to draw the frame with, so all its sides are
    // switched off.
    if (!fr.color.isValid())
        fr.sides = 0;
    // Double is a flag of its own because Qt has no pen style for it. An unknown style leaves the
    // default of FrameSpec.
    const QString style = a.str("Frame.Style").toLower();
    if (style == QLatin1String("fsdash"))
        fr.style = Qt::DashLine;
    else if (style == QLatin1String("fsdot"))
        fr.style = Qt::DotLine;
    else if (style == QLatin1String("fsdashdot"))
        fr.style = Qt::DashDotLine;
    else if (style == QLatin1String("fsdashdotdot"))
        fr.style = Qt::DashDotDotLine;
    else if (style == QLatin1String("fsdouble"))
        fr.isDouble = true;
    return fr;
}

// prefix is the part before the dot, so DisplayFormat reads DisplayFormat.Kind and its companions.
// The keys are kept in local byte arrays because the lookups take plain char pointers into them.
DisplayFormat readFormat(const Attrs& a, const char* prefix)
{
    DisplayFormat f;
    const QString p = QString::fromLatin1(prefix);
    const QByteArray kindKey = (p + QStringLiteral(".Kind")).toLatin1();
    const QByteArray strKey = (p + QStringLiteral(".FormatStr")).toLatin1();
    const QByteArray decKey = (p + QStringLiteral(".DecimalSeparator")).toLatin1();
    const QString kind = a.str(kindKey.constData()).toLower();
    if (kind == QLatin1String("fknumeric"))
        f.kind = DisplayFormat::Kind::Numeric;
    else if (kind == QLatin1String("fkdatetime"))
        f.kind = DisplayFormat::Kind::DateTime;
    else if (kind == QLatin1String("fkboolean"))
        f.kind = DisplayFormat::Kind::Boolean;
    f.format = a.str(strKey.constData());
    const QString dec = a.str(decKey.constData());
    // Only a single character can serve as separator; anything longer or empty leaves the default.
    if (dec.size() == 1)
        f.decimalSeparator = dec[0];
    // A format such as %2.2f is meant for numbers, so a percent sign turns Text into Numeric when
    // the template did not name the kind.
    if (f.kind == DisplayFormat::Kind::Text && !f.format.isEmpty() && f.format.contains(QLatin1Char('%')))
        f.kind = DisplayFormat::Kind::Numeric;
    return f;
}

// Missing or unknown names mean left here and top in readVAlign.
HAlign readHAlign(const QString& s)
{
    const QString t = s.toLower();
    if (t == QLatin1String("hacenter"))
        return HAlign::Center;
    if (t == QLatin1String("haright"))
        return HAlign::Right;
    if (t == QLatin1String("hablock"))
        return HAlign::Justify;
    return HAlign::Left;
}

VAlign readVAlign(const QString& s)
{
    const QString t = s.toLower();
    if (t == QLatin1String("vacenter"))
        return VAlign::Center;
    if (t == QLatin1String("vabottom"))
        return VAlign::Bottom;
    return VAlign::Top;
}

// Splits at line breaks, semicolons and commas alike and drops blank entries, so later ones move
// up: a;;c gives two entries, not three. Values that may contain a comma must not go through here.
QStringList readList(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char(';'), QLatin1Char('\n'));
    t.replace(QLatin1Char(','), QLatin1Char('\n'));
    QStringList out;
    for (const QString& s : t.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out;
}

QRectF readRect(const Attrs& a)
{
    // Sizes start at 0, so a negative width or height becomes 0, while a position may lie left of
    // or above the origin.
    const double w = a.num("Width", 0, 0, MaxCoord);
    const double h = a.num("Height", 0, 0, MaxCoord);
    return QRectF(a.num("Left", 0, -MaxCoord, MaxCoord), a.num("Top", 0, -MaxCoord, MaxCoord), w, h);
}

// All read functions share the one forward-only stream. Each is entered with m_r on its element's
// start tag and must leave it at the matching end tag; stopping short would make the calling loop
// take inner elements for siblings.
class Reader {
public:
    Reader(const QByteArray& xml, ReportTemplate* out) : m_r(xml), m_out(out) {}

    // error must not be null, as it is written without a check. readTemplate passes a local string
    // for this.
    bool run(QString* error)
    {
        if (!m_r.readNextStartElement()) {
            *error = m_r.hasError() ? xmlError() : QStringLiteral("报表模板是空的或不是 XML 文件");
            return false;
        }
        if (m_r.name() != QLatin1String("TfrxReport")) {
            *error = QStringLiteral("这不是报表模板（根元素是“%1”，应为 TfrxReport）").arg(m_r.name().toString());
            return false;
        }
        while (m_r.readNextStartElement()) {
            const QString name = m_r.name().toString();
            if (name == QLatin1String("TfrxReportPage")) {
                if (m_out->pages.size() >= MaxPages) {
                    warn(QStringLiteral("报表页太多，多余的页已跳过"));
                    m_r.skipCurrentElement();
                    continue;
                }
                readPage();
            } else if (name == QLatin1String("Variables")) {
                readVariables();
            } else if (name == QLatin1String("TfrxDataPage") || name == QLatin1String("Datasets")
                       || name == QLatin1String("Styles")) {
                m_r.skipCurrentElement();
            } else {
                warn(QStringLiteral("不支持的内容已跳过：%1").arg(name));
                m_r.skipCurrentElement();
            }
        }
        // The loops in all read functions end in the same way at an end tag and at an XML error,
        // so none of them looks for errors; this one check after the last loop covers them all.
        if (m_r.hasError()) {
            *error = xmlError();
            return false;
        }
        if (m_out->pages.isEmpty()) {
            *error = QStringLiteral("报表模板中没有报表页（TfrxReportPage）");
            return false;
        }
        return true;
    }

private:
    QString xmlError() const
    {
        return QStringLiteral("报表模板格式错误（第 %1 行第 %2 列）：%3")
            .arg(m_r.lineNumber())
            .arg(m_r.columnNumber())
            .arg(m_r.errorString());
    }

    // Repeated messages are kept once and the list stops at 200, so a template with thousands of
    // bad objects cannot flood it.
    void warn(const QString& w)
    {
        if (!m_out->warnings.contains(w) && m_out->warnings.size() < 200)
            m_out->warnings << w;
    }

    void readVariables()
    {
        while (m_r.readNextStartElement()) {
            const Attrs a(m_r.attributes());
            const QString name = a.str("Name");
            // Names with a leading space are categories.
            if (!name.isEmpty() && !name.startsWith(QLatin1Char(' ')))
                m_out->declaredVariables.insert(name, a.str("Value"));
            m_r.skipCurrentElement();
        }
    }

    void readPage()
    {
        const Attrs a(m_r.attributes());
        ReportPage page;
        page.name = a.str("Name");
        page.paperWidthMm = a.num("PaperWidth", 210, MinPaperMm, MaxPaperMm);
        page.paperHeightMm = a.num("PaperHeight", 297, MinPaperMm, MaxPaperMm);
        const bool landscape = a.str("Orientation").compare(QLatin1String("poLandscape"), Qt::CaseInsensitive) == 0;
        // Swaps only when the page is still upright, so 210 x 297 becomes 297 x 210, but a
        // template that already stores 297 x 210 is not turned back.
        if (landscape && page.paperWidthMm < page.paperHeightMm)
            std::swap(page.paperWidthMm, page.paperHeightMm);
        // Worked out after the swap, as it depends on the final paper size. Written side margins
        // may each take half the width less 5 mm: 210 mm allows 100 mm a side, which leaves at
        // least 10 mm to print on.
        const double maxH = page.paperWidthMm / 2 - 5;
        const double maxV = page.paperHeightMm / 2 - 5;
        page.leftMarginMm = a.num("LeftMargin", 10, 0, maxH);
        page.rightMarginMm = a.num("RightMargin", 10, 0, maxH);
        page.topMarginMm = a.num("TopMargin", 10, 0, maxV);
        page.bottomMarginMm = a.num("BottomMargin", 10, 0, maxV);
        page.endlessHeight = a.flag("EndlessHeight", false);
        page.titleBeforeHeader = a.flag("TitleBeforeHeader", true);

        while (m_r.readNextStartElement()) {
            const QString type = m_r.name().toString();
            if (bandKinds().contains(type)) {
                if (page.bands.size() >= MaxBands) {
                    warn(QStringLiteral("数据带太多，多余的已跳过"));
                    m_r.skipCurrentElement();
                    continue;
                }
                page.bands << readBand(type);
            } else if (isObjectType(type)) {
                // No skip is needed when nothing comes back, because readObject has consumed the
                // element in either case.
                if (auto obj = readObject(type))
                    page.pageObjects << *obj;
            } else {
                warnUnknown(type);
                m_r.skipCurrentElement();
            }
        }
        m_out->pages << page;
    }

    // Call before skipCurrentElement, as the name is read from the start tag the reader still
    // stands on.
    void warnUnknown(const QString& type)
    {
        const QString name = m_r.attributes().value(QLatin1String("Name")).toString();
        warn(name.isEmpty() ? QStringLiteral("不支持的对象已跳过：%1").arg(type)
                            : QStringLiteral("不支持的对象已跳过：%1（%2）").arg(type, name));
    }

    // Must agree with the branches in readObject: a type added only here would end up in its last
    // branch and be read as a cross table.
    static bool isObjectType(const QString& type)
    {
        return type == QLatin1String("TfrxMemoView") || type == QLatin1String("TfrxSysMemoView")
               || type == QLatin1String("TfrxLineView") || type == QLatin1String("TfrxShapeView")
               || type == QLatin1String("TfrxPictureView") || type == QLatin1String("TfrxCrossView")
               || type == QLatin1String("TfrxDBCrossView");
    }

    // The type must be a key of bandKinds, which readPage has checked. Only known objects are
    // taken as children; a band nested inside a band is reported as unknown and skipped.
    Band readBand(const QString& type)
    {
        const Attrs a(m_r.attributes());
        Band b;
        b.kind = bandKinds().value(type);
        b.typeName = type;
        b.name = a.str("Name");
        b.designTop = a.num("Top", 0, -MaxCoord, MaxCoord);
        b.height = a.num("Height", 0, 0, MaxCoord);
        b.stretched = a.flag("Stretched", false);
        b.visible = a.flag("Visible", true);
        b.dataSet = a.str("DataSetName", a.str("DataSet")).trimmed();
        // Clamped as a double before the cast, so the conversion to int cannot overflow.
        b.rowCount = int(a.num("RowCount", 0, 0, MaxRowCount));
        b.startNewPage = a.flag("StartNewPage", false);
        b.printOnFirstPage = a.flag("PrintOnFirstPage", true);
        b.printOnLastPage = a.flag("PrintOnLastPage", true);
        b.reprintOnNewPage = a.flag("ReprintOnNewPage", false);
        b.keepWithData = a.flag("KeepWithData", true);
        if (b.kind == BandKind::GroupHeader) {
            QString cond = a.str("Condition").trimmed();
            if (cond.startsWith(QLatin1Char('[')) && cond.endsWith(QLatin1Char(']')))
                cond = cond.mid(1, cond.size() - 2);
            b.conditionText = cond;
            if (!cond.isEmpty()) {
                QString why;
                // A condition that does not parse costs a warning, not the template: the band
                // stays, with its text kept and condition left empty.
                b.condition = parseExpression(cond, &why);
                if (!b.condition)
                    warn(QStringLiteral("分组条件有误（%1）：%2").arg(b.name, why));
            }
        }
        while (m_r.readNextStartElement()) {
            const QString child = m_r.name().toString();
            if (isObjectType(child)) {
                if (auto obj = readObject(child))
                    b.objects << *obj;
            } else {
                warnUnknown(child);
                m_r.skipCurrentElement();
            }
        }
        return b;
    }

    std::optional<ReportObject> readObject(const QString& type)
    {
        const Attrs a(m_r.attributes());
        // Hidden objects count as well, and past the limit elements are skipped without being
        // read.
        if (++m_objectCount > MaxObjects) {
            warn(QStringLiteral("对象太多，多余的已跳过"));
            m_r.skipCurrentElement();
            return std::nullopt;
        }
        // The parts common to all kinds are read first because the branches below build on them: a
        // line adjusts the frame, and a cross table copies both font and frame.
        ReportObject o;
        o.typeName = type;
        o.name = a.str("Name");
        o.rect = readRect(a);
        o.visible = a.flag("Visible", true);
        o.font = readFont(a, FontSpec());
        o.frame = readFrame(a);
        o.fill = parseColor(a.str("Fill.BackColor", a.str("Color")), QColor());

        if (type == QLatin1String("TfrxMemoView") || type == QLatin1String("TfrxSysMemoView")) {
            o.kind = ReportObject::Kind::Memo;
            readMemo(a, &o);
        } else if (type == QLatin1String("TfrxLineView")) {
            o.kind = ReportObject::Kind::Line;
            o.diagonal = a.flag("Diagonal", false);
            if (o.frame.sides == 0)
                o.frame.sides = FrameAll;  // a line always draws
            // Read again for lines because their colour may stand in Color when Frame.Color is
            // missing.
            o.frame.color = parseColor(a.str("Frame.Color", a.str("Color")), Qt::black);
        } else if (type == QLatin1String("TfrxShapeView")) {
            o.kind = ReportObject::Kind::Shape;
            static const QHash<QString, ShapeKind> shapes = {
                {QStringLiteral("skrectangle"), ShapeKind::Rectangle},
                {QStringLiteral("skroundrectangle"), ShapeKind::RoundRectangle},
                {QStringLiteral("skellipse"), ShapeKind::Ellipse},
                {QStringLiteral("sktriangle"), ShapeKind::Triangle},
                {QStringLiteral("skdiamond"), ShapeKind::Diamond},
                {QStringLiteral("skdiagonal1"), ShapeKind::Diagonal1},
                {QStringLiteral("skdiagonal2"), ShapeKind::Diagonal2},
            };
            // An unknown or missing shape is drawn as a rectangle.
            o.shape = shapes.value(a.str("Shape").toLower(), ShapeKind::Rectangle);
            o.frame.sides = FrameAll;
        } else if (type == QLatin1String("TfrxPictureView")) {
            o.kind = ReportObject::Kind::Picture;
            readPicture(a, &o);
        } else {
            o.kind = ReportObject::Kind::Cross;
            readCross(a, &o);
        }
        m_r.skipCurrentElement();  // nested parts of an object carry nothing we show
        // Checked only after reading, so warnings raised by a hidden object are still listed.
        if (!o.visible)
            return std::nullopt;
        return o;
    }

    void readMemo(const Attrs& a, ReportObject* o)
    {
        // Text comes first; the Memo spellings are tried only when it is missing or empty.
        QString text = a.str("Text");
        if (text.isEmpty())
            text = a.str("Memo.UTF8W", a.str("Memo.UTF8", a.str("Memo.Text", a.str("Memo"))));
        const QString field = a.str("DataField").trimmed();
        const QString ds = a.str("DataSetName", a.str("DataSet")).trimmed();
        // A bound field replaces whatever text was written: data set Goods and field Name give
        // [Goods."Name"], which then compiles like a typed expression.
        if (!field.isEmpty() && !ds.isEmpty())
            text = QStringLiteral("[%1.\"%2\"]").arg(ds, field);
        o->text = text;
        o->hAlign = readHAlign(a.str("HAlign"));
        o->vAlign = readVAlign(a.str("VAlign"));
        o->wordWrap = a.flag("WordWrap", true);
        const QString stretch = a.str("StretchMode").toLower();
        o->stretch = stretch == QLatin1String("smactualheight") ? StretchMode::ActualHeight
                     : stretch == QLatin1String("smmaxheight") ? StretchMode::MaxHeight
                                                                : StretchMode::None;
        const QString shift = a.str("ShiftMode").toLower();
        o->shift = shift == QLatin1String("smdontshift") || shift == QLatin1String("smnever") ? ShiftMode::Never
                   : shift == QLatin1String("smwhenoverlapped") ? ShiftMode::WhenOverlapped
                                                                 : ShiftMode::Always;
        o->format = readFormat(a, "DisplayFormat");
        o->hideZeros = a.flag("HideZeros", false);
        o->suppressRepeated = a.flag("SuppressRepeated", false);
        o->gapX = a.num("GapX", 2, 0, 100);
        o->gapY = a.num("GapY", 1, 0, 100);
        o->lineSpacing = a.num("LineSpacing", 2, 0, 200);
        // A plain search through the text, so the word counts in literal text too. The flag
        // belongs to the whole template and is never cleared by a later object.
        if (text.contains(QLatin1String("TotalPages")))
            m_out->usesTotalPages = true;
        // With expressions switched off the text becomes one literal part, so brackets in it are
        // printed as they are.
        if (!a.flag("AllowExpressions", true)) {
            TextPart lit;
            lit.literal = text;
            o->parts = {lit};
            return;
        }
        QString why;
        // On failure parts is assigned anew, so nothing that compileText may have added before the
        // error remains.
        if (!compileText(text, &o->parts, &why)) {
            warn(QStringLiteral("对象 %1 的表达式有误，按原文显示：%2").arg(o->name, why));
            TextPart lit;
            lit.literal = text;
            o->parts = {lit};
        }
    }

    void readPicture(const Attrs& a, ReportObject* o)
    {
        o->keepAspect = a.flag("KeepAspectRatio", true);
        o->centerImage = a.flag("Center", false);
        o->stretchImage = a.flag("Stretched", true);
        o->imageField = a.str("DataField").trimmed();
        o->imageDataSet = a.str("DataSetName", a.str("DataSet")).trimmed();
        const QString hex = a.str("Picture.PropData", a.str("Picture.Data")).trimmed();
        if (!hex.isEmpty()) {
            // Two hex digits make one byte, so the limit is doubled to compare characters before
            // anything is converted.
            if (hex.size() > 2 * MaxPictureBytes) {
                warn(QStringLiteral("图片太大，已跳过：%1").arg(o->name));
                return;
            }
            o->image = decodePicture(QByteArray::fromHex(hex.toLatin1()));
            if (o->image.isNull())
                warn(QStringLiteral("图片无法识别，已跳过：%1").arg(o->name));
            // Embedded data takes precedence: FileLink is not tried even when the data could not
            // be decoded.
            return;
        }
        const QString link = a.str("FileLink").trimmed();
        if (!link.isEmpty()) {
            // Only files inside the program's folder.
            const QString path = AppPaths::inside(AppPaths::root(), link);
            QFile f(path);
            // The order matters: an empty path means the link was refused, and the size is checked
            // before the file is opened and read into memory.
            if (path.isEmpty() || f.size() > MaxPictureBytes || !f.open(QIODevice::ReadOnly)) {
                warn(QStringLiteral("图片文件无法读取，已跳过：%1").arg(link));
                return;
            }
            o->image = decodePicture(f.readAll());
            if (o->image.isNull())
                warn(QStringLiteral("图片无法识别，已跳过：%1").arg(o->name));
        }
    }

    void readCross(const Attrs& a, ReportObject* o)
    {
        // A reference into the object, so every assignment below lands in o directly.
        CrossSpec& c = o->cross;
        c.dataSet = a.str("DataSetName", a.str("DataSet")).trimmed();
        c.rowFields = readList(a.str("RowFields"));
        c.columnFields = readList(a.str("ColumnFields"));
        c.cellFields = readList(a.str("CellFields"));
        c.cellFunctions = readList(a.str("CellFunctions"));
        c.rowTitles = readList(a.str("RowTitles"));
        c.columnTitles = readList(a.str("ColumnTitles"));
        c.cellTitles = readList(a.str("CellTitles"));
        // Formats may hold commas and semicolons: separated by line breaks or '|'.
        QString formats = a.str("CellFormats");
        // Carriage returns become line breaks too, and the empty lines this makes are dropped
        // below. "%2.2f|#,##0" gives two formats, the second with its comma intact.
        formats.replace(QLatin1Char('|'), QLatin1Char('\n')).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (const QString& f : formats.split(QLatin1Char('\n')))
            if (!f.trimmed().isEmpty())
                c.cellFormats << f.trimmed();
        c.showRowTotal = a.flag("ShowRowTotal", true);
        c.showColumnTotal = a.flag("ShowColumnTotal", true);
        c.rowSubtotals = a.flag("ShowRowSubtotals", true);
        c.cellFormat = readFormat(a, "DisplayFormat");
        // Relies on readObject having filled the font and frame before this call.
        c.font = o->font;
        c.frame = o->frame;
        // A table without frame settings gets a full grid of width 1.
        if (c.frame.sides == 0) {
            c.frame.sides = FrameAll;
            c.frame.width = 1;
        }
        c.rowHeight = a.num("RowHeight", 0, 0, 500);
        // Only a warning is added here; readObject still returns the object with its incomplete
        // description.
        if (c.dataSet.isEmpty() || c.rowFields.isEmpty() || c.cellFields.isEmpty())
            warn(QStringLiteral("交叉表 %1 缺少数据集、行字段或单元格字段，已跳过").arg(o->name));
    }

    QXmlStreamReader m_r;
    ReportTemplate* m_out;
    // Runs on across all pages and bands and is never reset.
    int m_objectCount = 0;
};

}  // namespace

// Returns a null image for anything empty, too large or unreadable. The bytes are tried as they
// are first, then with a leading class name removed, and last with four more bytes removed.
QImage decodePicture(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > MaxPictureBytes)
        return {};
    auto tryDecode = [](const QByteArray& data) -> QImage {
        QBuffer buf;
        buf.setData(data);
        buf.open(QIODevice::ReadOnly);
        QImageReader reader(&buf);
        // A buffer has no file name to judge by, so the format is taken from the bytes themselves.
        reader.setDecideFormatFromContent(true);
        const QSize size = reader.size();
        if (!reader.canRead())
            return {};
        // Widened before multiplying, as two int sides can overflow. 10000 x 5000 is 50 million
        // pixels and is refused undecoded; a picture whose size is not known beforehand goes on to
        // the read.
        if (size.isValid() && qint64(size.width()) * size.height() > MaxPicturePixels)
            return {};
        QImage img;
        if (!reader.read(&img))
            return {};
        return img;
    };
    QImage img = tryDecode(bytes);
    if (!img.isNull())
        return img;
    // A graphic class name (length byte + name), optionally followed by a 4-byte size.
    const int nameLen = quint8(bytes[0]);
    if (nameLen > 0 && nameLen < 64 && bytes.size() > nameLen + 1) {
        const QByteArray name = bytes.mid(1, nameLen);
        bool plain = true;
        for (char ch : name)
            plain = plain && ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'));
        if (plain) {
            const QByteArray rest = bytes.mid(nameLen + 1);
            img = tryDecode(rest);
            if (img.isNull() && rest.size() > 4)
                img = tryDecode(rest.mid(4));
        }
    }
    return img;
}

// out must not be null, error may be. out is emptied at the start and again on failure, so pages
// read before an error never reach the caller.
bool readTemplate(const QByteArray& xml, ReportTemplate* out, QString* error)
{
    *out = ReportTemplate();
    QString why;
    if (xml.size() > MaxTemplateBytes) {
        why = QStringLiteral("报表模板文件太大");
    } else if (xml.trimmed().isEmpty()) {
        why = QStringLiteral("报表模板是空的或不是 XML 文件");
    } else {
        Reader r(xml, out);
        if (r.run(&why))
            return true;
    }
    *out = ReportTemplate();
    if (error)
        *error = why;
    return false;
}

bool readTemplateFile(const QString& path, ReportTemplate* out, QString* error)
{
    QFile f(path);
    const QString shown = QFileInfo(path).fileName();
    if (!f.exists()) {
        if (error)
            *error = QStringLiteral("找不到报表模板：%1").arg(shown);
        return false;
    }
    // Checked before readAll so that an oversized file is never loaded; readTemplate repeats the
    // check for callers that pass bytes directly.
    if (f.size() > MaxTemplateBytes) {
        if (error)
            *error = QStringLiteral("报表模板文件太大：%1").arg(shown);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法打开报表模板：%1").arg(shown);
        return false;
    }
    QString why;
    // Up to this point a failure leaves out as the caller had it; from here on a failure empties
    // it.
    if (!readTemplate(f.readAll(), out, &why)) {
        if (error)
            *error = QStringLiteral("报表模板 %1 无法读取。%2").arg(shown, why);
        return false;
    }
    return true;
}

}  // namespace report
