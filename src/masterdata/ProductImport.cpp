#include "ProductImport.h"

#include "core/FieldCaptions.h"
#include "core/Money.h"
#include "core/NumberText.h"
#include "core/Numbers.h"
#include "core/SharedRoutines.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "core/Transaction.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QtEndian>

#include <freexl.h>

namespace ProductImport {
namespace {
const QStringList& numberFields()
{
    static const QStringList f{QStringLiteral("jinjia"),    QStringLiteral("lsjia"),  QStringLiteral("pfjia"),
                               QStringLiteral("jifen"),     QStringLiteral("xianxian"), QStringLiteral("shangxian"),
                               QStringLiteral("ygtc"),      QStringLiteral("avgprice"), QStringLiteral("pfjia2"),
                               QStringLiteral("pfjia3"),    QStringLiteral("pfjia4")};
    return f;
}
// Number fields that hold money: rounded to 4 decimals as every stored amount.
bool isMoneyField(const QString& f)
{
    static const QStringList m{QStringLiteral("jinjia"), QStringLiteral("lsjia"),  QStringLiteral("pfjia"),
                               QStringLiteral("avgprice"), QStringLiteral("pfjia2"), QStringLiteral("pfjia3"),
                               QStringLiteral("pfjia4")};
    return m.contains(f);
}

// Closes the workbook however the reading ends.
struct Workbook {
    const void* handle = nullptr;
    ~Workbook()
    {
        if (handle)
            freexl_close(handle);
    }
};

QVariant readCell(const void* handle, unsigned row, unsigned short column)
{
    FreeXL_CellValue v;
    if (freexl_get_cell_value(handle, row, column, &v) != FREEXL_OK)
        return {};
    switch (v.type) {
    case FREEXL_CELL_INT: return qlonglong(v.value.int_value);
    case FREEXL_CELL_DOUBLE: return v.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString();
    default: return {};
    }
}

// Damaged workbooks that FreeXL mishandles are refused before it sees them:
// - a compound-file directory entry's name is converted for the length the entry states, read
//   past its 64-byte field when that length is larger;
// - the allocation-table chain is followed for the count the header states, without end when it
//   loops;
// - a string of a record (number format, sheet name, text cell, shared string) is copied for the
//   count it states, past the end of its record when that count is larger;
// - a DIMENSIONS record outside a worksheet, or a second one in a worksheet, replaces the sheet's
//   size but not its cell table (walked past its end on closing, or never freed); so does a
//   worksheet without one or without its EOF record (an EOF with a length hides what follows), and
//   a cell written twice loses its text, as does a workbook listing other sheets than it holds;
// - a worksheet behind a substream of another kind (a chart, macro or module sheet) gets a cell
//   table that is never freed;
// - reading stops at an empty record header (type and length 0, as the padding behind the last
//   EOF), leaving a substream begun there, and any sheet listed behind it, unclosed;
// - the root entry's mini-stream is allocated at its stated size, whatever the file holds, and
//   lost when its chain has no first sector; a workbook stream whose chain holds less than its
//   stated size is copied past the end of its buffer.
// What this look cannot follow is left to FreeXL.
class CompoundFile {
public:
    explicit CompoundFile(QByteArray bytes) : d(std::move(bytes)) {}

    // Set by harmful() when what it found is a worksheet behind a chart, macro or module sheet.
    bool worksheetBehindOtherSheet = false;

    bool harmful()
    {
        if (!d.startsWith(QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")))
            return false;   // not a compound file: FreeXL refuses it before any directory
        const quint32 shift = u16(0x1E);
        if (shift != 9 && shift != 12)
            return true;
        size = qint64(1) << shift;
        sectors = (d.size() + size - 1) / size - 1;   // the header takes the first
        if (u32(0x2C) > sectors || u32(0x48) > sectors || u32(0x38) != 4096)
            return true;   // counts beyond the file, or a mini-stream cutoff other than the fixed one
        QSet<quint32> difat;
        for (quint32 i = 0, s = u32(0x44); i < u32(0x48); ++i, s = u32(offset(s) + size - 4)) {
            if (s >= sectors || difat.contains(s))
                return true;
            difat.insert(s);
        }
        readFat();
        const quint32 first = u32(0x30);
        if (first >= sectors)
            return true;
        const QList<Entry> entries = directory(chain(first));
        for (const Entry& e : entries)
            if (e.nameBytes > 64)
                return true;
        // The root entry's stream (the mini-stream) lies in ordinary sectors of this file: FreeXL
        // allocates its stated size before it reads (unbounded), and loses that buffer when the
        // chain has no first sector.
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            if ((i == 0 || e.type == 5) && e.length > 0 && (e.start >= sectors || qint64(e.length) > sectors * size))
                return true;
        }
        // FreeXL takes a stream by its name whatever its object type (the name as far as its first
        // null character): each stream so named is looked at, from ordinary sectors whatever its
        // size. A chain holding less than the stream's stated size (a first sector beyond the
        // file, a chain ended early) is copied past FreeXL's buffer.
        for (const Entry& e : entries) {
            if (e.name != QLatin1String("Workbook") && e.name != QLatin1String("Book"))
                continue;
            const QByteArray stream = chain(e.start);
            if (qint64(e.length) > stream.size() || recordsHarmful(stream.left(e.length)))
                return true;
        }
        return false;
    }

private:
    // A directory entry of 128 bytes, as far as this look needs it.
    struct Entry {
        QString name;   // as far as its first null character
        int nameBytes = 0;
        quint8 type = 0;   // 0 unused, 1 storage, 2 stream, 5 root
        quint32 start = 0, length = 0;
    };
    static QList<Entry> directory(const QByteArray& dir)
    {
        QList<Entry> entries;
        for (qint64 e = 0; e + 128 <= dir.size(); e += 128) {
            const char* at = dir.constData() + e;
            Entry entry;
            entry.nameBytes = qFromLittleEndian<quint16>(at + 64);
            entry.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(at), qMin(entry.nameBytes, 64) / 2)
                             .section(QChar(0), 0, 0);
            entry.type = quint8(at[66]);
            entry.start = qFromLittleEndian<quint32>(at + 116);
            entry.length = qFromLittleEndian<quint32>(at + 120);
            entries << entry;
        }
        return entries;
    }
    quint32 u16(qint64 at) const { return at >= 0 && at + 2 <= d.size() ? qFromLittleEndian<quint16>(d.constData() + at) : 0; }
    quint32 u32(qint64 at) const
    {
        return at >= 0 && at + 4 <= d.size() ? qFromLittleEndian<quint32>(d.constData() + at) : 0xFFFFFFFFu;
    }
    qint64 offset(quint32 sector) const { return (qint64(sector) + 1) * size; }

    // The allocation table from the sectors the header and the DIFAT chain list.
    void readFat()
    {
        QList<quint32> fatSectors;
        for (int i = 0; i < 109; ++i)
            fatSectors << u32(0x4C + 4 * i);
        QSet<quint32> seen;
        for (quint32 difat = u32(0x44); difat < sectors && !seen.contains(difat); difat = u32(offset(difat) + size - 4)) {
            seen.insert(difat);
            for (qint64 i = 0; i < size / 4 - 1; ++i)
                fatSectors << u32(offset(difat) + 4 * i);
        }
        // A table needs no more sectors than it takes to describe every sector of the file.
        const qint64 needed = sectors / (size / 4) + 1;
        for (const quint32 s : std::as_const(fatSectors))
            if (s < sectors && fat.size() < needed * size)
                fat += d.mid(offset(s), size);
    }
    // The bytes of a chain of sectors, loops cut.
    QByteArray chain(quint32 start) const
    {
        QByteArray out;
        QSet<quint32> seen;
        for (quint32 s = start; s < sectors && !seen.contains(s);) {
            seen.insert(s);
            out += d.mid(offset(s), size);
            s = qint64(s) * 4 + 4 <= fat.size() ? qFromLittleEndian<quint32>(fat.constData() + qint64(s) * 4) : 0xFFFFFFFEu;
        }
        return out;
    }
    // Whether a substream is left without its EOF, the sheets listed are not the sheets held, a
    // worksheet follows a sheet of another kind or has not exactly one DIMENSIONS record (or
    // another substream has one) or writes a cell twice, or a string of a FORMAT, BOUNDSHEET or LABEL record states more characters than
    // its record holds (BIFF8: 8 or 16 bits a character after a flags byte; BIFF5/7: 8 bits), or
    // one of the shared-string table more than the table holds.
    bool recordsHarmful(const QByteArray& biff)
    {
        int version = 0;
        quint32 kind = 0;   // of the outermost open substream (0x0005: the globals, 0x0010: a worksheet)
        int sheets = 0;     // substreams after the globals
        int listed = 0;     // BOUNDSHEET records
        QSet<quint64> cells;
        int dimensions = 0;
        int depth = 0;   // open substreams (a chart nests inside a worksheet)
        bool otherSheet = false;   // a substream of another kind than the globals or a worksheet seen
        for (qint64 at = 0; at + 4 <= biff.size();) {
            const quint16 type = qFromLittleEndian<quint16>(biff.constData() + at);
            const qint64 length = qFromLittleEndian<quint16>(biff.constData() + at + 2);
            const QByteArray r = biff.mid(at + 4, length);
            at += 4 + length;
            const auto byte = [&r](qint64 i) -> quint32 { return i < r.size() ? quint8(r.at(i)) : 0; };
            const auto word = [&byte](qint64 i) { return byte(i) | byte(i + 1) << 8; };
            if (type == 0 && length == 0 && (depth > 0 || sheets != listed))
                return true;   // FreeXL stops at an empty record header, losing the sheets it has begun
            if (type == 0x0809) {   // BOF: a new substream
                if (version == 0)
                    version = int(word(0));
                if (depth++ == 0) {
                    kind = word(2), dimensions = 0, cells.clear(), sheets += kind == 0x0005 ? 0 : 1;
                    if (kind == 0x0010 && otherSheet) {
                        worksheetBehindOtherSheet = true;   // not damage: the user can reorder the sheets
                        return true;
                    }
                    otherSheet = otherSheet || (kind != 0x0010 && kind != 0x0005);
                }
            } else if (type == 0x000A) {
                if (length != 0)
                    return true;   // EOF carries nothing: its length would hide the records behind it
                if (--depth == 0 && kind == 0x0010 && dimensions != 1)
                    return true;   // a worksheet without its size
            } else if (type == 0x0200 && (++dimensions > 1 || depth == 0 || kind != 0x0010)) {
                return true;   // a second size, or one outside a worksheet
            }
            // The cells a record writes: one, or a run (MULRK: 6 bytes a cell, MULBLANK: 2).
            qint64 run = 0;
            if (type == 0x0204 || type == 0x00FD || type == 0x0203 || type == 0x027E || type == 0x0201
                || type == 0x0006 || type == 0x00D6 || type == 0x0205)
                run = 1;
            else if (type == 0x00BD)
                run = (r.size() - 6) / 6;
            else if (type == 0x00BE)
                run = (r.size() - 6) / 2;
            for (qint64 i = 0; i < run; ++i) {
                const quint64 cell = quint64(word(0)) << 16 | (word(2) + i);
                if (cells.contains(cell))
                    return true;   // a cell written twice
                cells.insert(cell);
            }
            if (type == 0x0085)
                ++listed;
            qint64 head = -1;   // where the characters start
            qint64 count = 0;
            if (version == 0x0600) {
                if (type == 0x041E)
                    head = 5, count = word(2) * (byte(4) & 1 ? 2 : 1);
                else if (type == 0x0085)
                    head = 8, count = byte(6) * (byte(7) & 1 ? 2 : 1);
                else if (type == 0x0204)
                    head = 9, count = word(6) * (byte(8) & 1 ? 2 : 1);
            } else if (version == 0x0500) {
                if (type == 0x041E)
                    head = 3, count = byte(2);
                else if (type == 0x0085)
                    head = 7, count = byte(6);
                else if (type == 0x0204)
                    head = 8, count = word(6);
            }
            if (head >= 0 && head + count > r.size())
                return true;
            if (version == 0x0600 && type == 0x00FC) {   // SST, carried on in the CONTINUE records behind it
                QList<QByteArray> parts{r};
                for (qint64 next = at; next + 4 <= biff.size() && qFromLittleEndian<quint16>(biff.constData() + next) == 0x003C;) {
                    const qint64 n = qFromLittleEndian<quint16>(biff.constData() + next + 2);
                    parts << biff.mid(next + 4, n);
                    next += 4 + n;
                }
                if (sharedStringsOverrun(parts))
                    return true;
            }
        }
        return depth > 0 || sheets != listed;
    }

    // Whether a string of the shared-string table (its parts: the SST record and its CONTINUE
    // records) states more characters, formatting runs or extra bytes than the parts hold.
    // Characters carried on into the next part start there with a flags byte of their own.
    static bool sharedStringsOverrun(const QList<QByteArray>& parts)
    {
        if (parts.first().size() < 8)
            return false;
        const quint32 unique = qFromLittleEndian<quint32>(parts.first().constData() + 4);
        qsizetype part = 0;
        qint64 pos = 8;
        const auto atEnd = [&] {
            while (part < parts.size() && pos >= parts.at(part).size())
                ++part, pos = 0;
            return part >= parts.size();
        };
        const auto take = [&](int bytes, quint32& v) {
            v = 0;
            for (int i = 0; i < bytes; ++i) {
                if (atEnd())
                    return false;
                v |= quint32(quint8(parts.at(part).at(pos++))) << (8 * i);
            }
            return true;
        };
        for (quint32 i = 0; i < unique && !atEnd(); ++i) {
            quint32 chars = 0, flags = 0, runs = 0, extra = 0;
            if (!take(2, chars) || !take(1, flags) || (flags & 8 && !take(2, runs)) || (flags & 4 && !take(4, extra)))
                return true;
            for (qint64 width = flags & 1 ? 2 : 1;;) {
                const qint64 fit = qMin<qint64>(chars, (parts.at(part).size() - pos) / width);
                pos += fit * width;
                chars -= quint32(fit);
                if (chars == 0)
                    break;
                if (++part >= parts.size() || parts.at(part).isEmpty())
                    return true;
                width = parts.at(part).at(0) & 1 ? 2 : 1;
                pos = 1;
            }
            for (qint64 rest = qint64(runs) * 4 + extra; rest > 0;) {
                if (atEnd())
                    return true;
                const qint64 step = qMin<qint64>(rest, parts.at(part).size() - pos);
                pos += step;
                rest -= step;
            }
        }
        return false;
    }

    QByteArray d;
    qint64 size = 512;
    qint64 sectors = 0;
    QByteArray fat;
};

QString unreadable() { return QStringLiteral("文件已损坏或不是Excel 97-2003工作簿(*.xls)，不能导入"); }

// Why the file must not reach FreeXL; empty when nothing known to harm it was found.
QString refusalBeforeFreeXL(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};   // freexl_open reports it
    CompoundFile file(f.readAll());
    if (!file.harmful())
        return {};
    if (file.worksheetBehindOtherSheet)
        return QStringLiteral("工作簿中的图表、宏表或模块表排在工作表之前，不能导入。请把它们移到所有工作表之后（或删除），另存后再导入");
    return unreadable();
}
}

const QStringList& fields()
{
    static const QStringList f{
        QStringLiteral("zbianhao"),  QStringLiteral("mingcheng"), QStringLiteral("pinyin"),   QStringLiteral("danwei"),
        QStringLiteral("xinghao"),   QStringLiteral("yanse"),     QStringLiteral("guige"),    QStringLiteral("miaoshu"),
        QStringLiteral("jinjia"),    QStringLiteral("lsjia"),     QStringLiteral("pfjia"),    QStringLiteral("jifen"),
        QStringLiteral("tiaoxingma"), QStringLiteral("xianxian"), QStringLiteral("shangxian"), QStringLiteral("ygtc"),
        QStringLiteral("scchangjia"), QStringLiteral("avgprice"), QStringLiteral("candi"),    QStringLiteral("pfjia2"),
        QStringLiteral("pfjia3"),    QStringLiteral("pfjia4")};
    return f;
}

bool isNumberField(const QString& field) { return numberFields().contains(field); }

QStringList captions()
{
    QStringList out;
    for (const QString& f : fields())
        out << FieldCaptions::columnTitle(QStringLiteral("sp"), f);
    return out;
}

QString cellText(const QVariant& cell)
{
    switch (cell.typeId()) {
    case QMetaType::Double: return NumberText::trimZeros(QString::number(cell.toDouble(), 'f', QLocale::FloatingPointShortest));
    case QMetaType::LongLong:
    case QMetaType::Int: return QString::number(cell.toLongLong());
    default: return cell.isNull() ? QString() : cell.toString();
    }
}

double cellNumber(const QVariant& cell)
{
    switch (cell.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int: return cell.toDouble();
    default: {
        bool ok = false;
        const double v = cell.toString().trimmed().toDouble(&ok);
        return ok ? v : 0.0;
    }
    }
}

GridColumns Sheet::previewColumns() const
{
    GridColumns cols;
    for (qsizetype i = 0; i < headers.size(); ++i)
        cols.append(GridColumn(QStringLiteral("c%1").arg(i), headers.at(i), 100));
    return cols;
}

QList<QVariantMap> Sheet::previewRows() const
{
    QList<QVariantMap> out;
    out.reserve(rows.size());
    for (const QVariantList& r : rows) {
        QVariantMap m;
        for (qsizetype i = 0; i < r.size(); ++i)
            m.insert(QStringLiteral("c%1").arg(i), cellText(r.at(i)));
        out.append(m);
    }
    return out;
}

QString copyName(const QDateTime& when) { return when.toString(QStringLiteral("yyyy-MM-dd-HH-mm-ss")) + QStringLiteral(".xls"); }

Opened readWorkbook(const QString& path)
{
    Opened o;
    Workbook wb;
    const QByteArray name = QFile::encodeName(path);
    o.refusal = refusalBeforeFreeXL(path);
    if (!o.refusal.isEmpty())
        return o;
    if (freexl_open(name.constData(), &wb.handle) != FREEXL_OK) {
        o.refusal = unreadable();
        return o;
    }
    unsigned int info = 0;
    if (freexl_get_info(wb.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        o.refusal = QStringLiteral("工作簿有密码保护，不能导入");
        return o;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(wb.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0
        || freexl_select_active_worksheet(wb.handle, 0) != FREEXL_OK) {
        o.refusal = unreadable();
        return o;
    }
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    // A worksheet of this format holds at most 65536 rows of 256 columns: a larger stated size
    // comes from a damaged file and would make a table of that many empty cells.
    if (freexl_worksheet_dimensions(wb.handle, &rowCount, &columnCount) != FREEXL_OK || rowCount > 65536
        || columnCount > 256) {
        o.refusal = unreadable();
        return o;
    }
    if (rowCount == 0 || columnCount == 0) {
        o.refusal = QStringLiteral("工作表中没有数据，不能导入");
        return o;
    }
    o.sheet.copyPath = path;
    for (unsigned short c = 0; c < columnCount; ++c) {
        const QString h = cellText(readCell(wb.handle, 0, c)).trimmed();
        o.sheet.headers << (h.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : h);
    }
    for (unsigned int r = 1; r < rowCount; ++r) {
        QVariantList row;
        row.reserve(columnCount);
        for (unsigned short c = 0; c < columnCount; ++c)
            row << readCell(wb.handle, r, c);
        o.sheet.rows << row;
    }
    return o;
}

Opened open(const QString& path, const QDateTime& now)
{
    Opened o;
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.isFile()) {
        o.refusal = QStringLiteral("文件不存在");
        return o;
    }
    const QString ext = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    if (ext.toLower() != QLatin1String(".xls")) {
        o.refusal = ext + QStringLiteral("您选择的文件类型不是xls文件");
        return o;
    }
    const QString copy = AppPaths::file(copyName(now));
    if (QFileInfo(copy).absoluteFilePath() != fi.absoluteFilePath()) {
        QFile::remove(copy);
        if (!QFile::copy(path, copy)) {
            o.refusal = QStringLiteral("不能复制文件到程序目录：") + copy;
            return o;
        }
    }
    o = readWorkbook(copy);
    if (!o.ok())
        QFile::remove(copy);
    return o;
}

QString mappingRefusal(const QStringList& mapping)
{
    const QString nameCaption = FieldCaptions::columnTitle(QStringLiteral("sp"), QStringLiteral("mingcheng"));
    if (!mapping.contains(nameCaption))
        return nameCaption + QStringLiteral("必须选择");
    QSet<QString> seen;
    for (const QString& m : mapping) {
        if (m.isEmpty())
            continue;
        if (seen.contains(m))
            return QStringLiteral("不能选择相同的字段");
        seen.insert(m);
    }
    return {};
}

Imported run(const Sheet& sheet, const QStringList& mapping, const QString& categoryKey, const QString& categoryName,
             const Progress& progress)
{
    Imported out;
    out.refusal = mappingRefusal(mapping);
    if (!out.refusal.isEmpty())
        return out;

    // The sheet column of each field: the field's caption, found in the mapping.
    const QStringList caps = captions();
    QList<int> columnOf;
    for (const QString& c : caps)
        columnOf << int(mapping.indexOf(c));
    const int nameColumn = columnOf.at(int(fields().indexOf(QStringLiteral("mingcheng"))));

    QStringList cols{QStringLiteral("bianhao"), QStringLiteral("spfl"), QStringLiteral("leixing"), QStringLiteral("cfptsp"),
                     QStringLiteral("mc"),      QStringLiteral("sfkb"), QStringLiteral("sfts"),    QStringLiteral("sfjkc")};
    cols << fields();
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO sp (%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));

    const QSqlDatabase db = dm().db();
    const QString no = QStringLiteral("否");
    const int total = int(sheet.rows.size());
    Transaction t(db);
    for (int r = 0; r < total; ++r) {
        const QVariantList& row = sheet.rows.at(r);
        const auto cell = [&row](int column) { return column >= 0 && column < row.size() ? row.at(column) : QVariant(); };
        QVariantList binds{NextRecordCode(QStringLiteral("SP")),
                           categoryKey, categoryName, no, QString(), no, no, QStringLiteral("是")};
        for (qsizetype i = 0; i < fields().size(); ++i) {
            const QString& f = fields().at(i);
            const int column = columnOf.at(i);
            if (f == QLatin1String("pinyin")) {
                binds << PinyinInitials(cellText(cell(nameColumn)));
            } else if (!isNumberField(f)) {
                binds << (column >= 0 ? cellText(cell(column)) : QString());
            } else {
                double v = column >= 0 ? cellNumber(cell(column)) : (f == QLatin1String("shangxian") ? 10000.0 : 0.0);
                binds << (isMoneyField(f) ? Money::fromDouble(v).toDb() : QVariant(v));
            }
        }
        Sql::exec(db, insert, binds);
        if (progress)
            progress(r + 1, total);
    }
    t.commit();
    dm().refreshLookups(TdmLookups::Lookup::Product);
    out.count = total;
    return out;
}

}
