#include "SchemaUpgrade.h"

#include "AppError.h"
#include "Database.h"
#include "Money.h"
#include "Numbers.h"
#include "Schema.h"
#include "SchemaTotals.h"
#include "SerialText.h"
#include "Sql.h"
#include "TdmLookups.h"
#include "Transaction.h"
#include "UndecidedSerials.h"
#include "UnitHistory.h"
#include "UnitHistoryRebuild.h"
#include "platform/IniFile.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>

namespace {

// Tables introduced by later versions, in the order they are created, with their log lines.
struct AddedTable {
    const char* name;
    const char* logLine;
};
const AddedTable kAddedTables[] = {
    {"kcpd", "添加库存盘点表090307"},
    {"jfmx", "添加积分明细表090327"},
    {"temp_baobiao", "报表090330"},
    {"spfl", "分类表090402"},
    {"Pos_Setting", "小票打印设置表090505"},
    {"myole", "图片表090602"},
    {"tceshi", "编号表090609"},
    {"khjiehuo", "借货表090622"},
    {"jiehuo", "客户借货数量表090622"},
    {"ohterhytixing", "其它提醒"},
};

// Columns introduced by later versions, each with the update that initialises it.
struct AddedColumn {
    const char* table;
    const char* column;
    const char* update;   // nullptr: none
    const char* logLine;
};
const AddedColumn kAddedColumns[] = {
    {"sp", "pfjia2", nullptr, "***********sp,pfjia2,090307*************"},
    {"sp", "pfjia3", nullptr, "***********sp,pfjia3,090307*************"},
    {"sp", "pfjia4", nullptr, "***********sp,pfjia4,090307*************"},
    {"sp", "spfl", nullptr, "***********sp,spfl,090402*************"},
    {"thc", "sfpf", "UPDATE thc SET sfpf = '客户退货'", "***********thc,sfpf,090327*************"},
    {"yewuc", "jifen", "UPDATE yewuc SET jifen = 0", "***********yewuc,jifen,090327*************"},
    {"thc", "jifen", "UPDATE thc SET jifen = 0", "***********thc,jifen,090327*************"},
    {"thc", "tcds", "UPDATE thc SET tcds = 0", "***********thc,tcds,090331 员工提成点数*************"},
    {"yewuc", "tcds", "UPDATE yewuc SET tcds = 0", "***********yewuc,tcds,090331 员工提成点数*************"},
    {"myole", "pic", "UPDATE myole SET pic = '' WHERE pic IS NULL", "***********myole,pic,090624*************"},
    {"jfmx", "djh", "UPDATE jfmx SET djh = ''", "***********jfmx,djh,090327*************"},
};
constexpr int kSpColumnsEnd = 4;      // sp columns
constexpr int kLineColumnsEnd = 9;    // thc / yewuc columns
constexpr int kAllColumnsEnd = 11;    // myole, jfmx

// Text columns every writer fills, with empty text when there is nothing to say; earlier builds
// left NULL in some rows. Columns that a writer may leave unset (sp.spfl of a product from the
// quick dialog, gsccmx.khbianhao) are not listed.
struct TextColumn {
    const char* table;
    const char* column;
};
const TextColumn kEmptyTexts[] = {
    {"yewuzhu", "zddanjuhao"}, {"yewuzhu", "beizhu"},  {"yewuzhu", "yddh"},   {"yewuzhu", "sfshangchuan"},
    {"yewuc", "ch1"},          {"yewuc", "zdyms"},     {"th", "zddanjuhao"},  {"th", "beizhu"},
    {"thc", "ch1"},            {"thc", "zdyms"},       {"jh", "zddanjuhao"},  {"jh", "beizhu"},
    {"jhc", "ch1"},            {"gsth", "zddanjuhao"}, {"gsth", "beizhu"},    {"gsthc", "ch1"},
    {"jfmx", "djh"},           {"spfl", "parentid"},   {"sp", "zbianhao"},    {"sp", "mingcheng"},
    {"sp", "pinyin"},          {"sp", "danwei"},       {"sp", "xinghao"},     {"sp", "yanse"},
    {"sp", "guige"},           {"sp", "miaoshu"},      {"sp", "tiaoxingma"},  {"sp", "scchangjia"},
    {"sp", "candi"},           {"sp", "leixing"},      {"sp", "mc"},
};

bool isAddedColumn(const QString& table, const QString& column)
{
    for (const AddedColumn& c : kAddedColumns)
        if (table.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0
            && column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const Schema::Table& definition(const QString& name)
{
    const Schema::Table* t = Schema::table(name);
    if (!t)
        throw AppError(QStringLiteral("数据表 %1 没有定义").arg(name));
    return *t;
}
}

namespace {
// The conversions numbered by the schema version they bring a file to, in order. Each runs once:
// when the file's user_version is below its number, and the version is stamped with it.
// They write no log line: the log is the one the earlier versions wrote.
struct NumberedStep {
    int version;
    void (*run)(const QSqlDatabase& db);
};

// A table of the definitions with its indexes, made where the file lacks it (a step run alone may
// find it missing).
void ensureTable(const QSqlDatabase& db, const QString& name)
{
    const Schema::Table& t = definition(name);
    if (!Sql::tableExists(db, t.name))
        Sql::exec(db, Schema::createTableSql(t));
    for (const QString& sql : Schema::createIndexSql(t))
        Sql::exec(db, sql);
}

// Step 4: the unit history (spchyd) of a file that did not keep it, rebuilt from the documents it
// holds (core/UnitHistoryRebuild); the texts no order its dates decide explains are undecided.
void rebuildUnitHistory(const QSqlDatabase& db)
{
    ensureTable(db, QStringLiteral("spchyd"));
    ensureTable(db, UndecidedSerials::Table);
    UnitHistory::clear(db);
    UndecidedSerials::clear(db);
    UnitHistoryRebuild::fromDocuments(db);
}

// Step 7: every history row names its unit (chid), gets back the text its document wrote and keeps
// what the unit was before the move (core/UnitHistoryRebuild); a text a row's document leaves open
// is undecided.
void fillUnitHistory(const QSqlDatabase& db)
{
    // A kept copy brought up by the numbered steps alone may lack the columns and the table of
    // the undecided texts.
    const Schema::Table& t = definition(QStringLiteral("spchyd"));
    for (const QString& column : {QStringLiteral("chid"), QStringLiteral("qck"), QStringLiteral("qzt"), QStringLiteral("qrq")})
        if (!Sql::columnExists(db, t.name, column))
            Sql::exec(db, Schema::addColumnSql(t, *t.column(column)));
    for (const QString& sql : Schema::createIndexSql(t))
        Sql::exec(db, sql);
    ensureTable(db, UndecidedSerials::Table);
    UnitHistoryRebuild::fillKeptRows(db);
}

// A sale's open arrears (djzhuangtai) are kept in fen, as its ledger row states its arrears; a
// sale saved before kept four places (9.5095 repaid 9.51 left -0.0005). Brought to the fen as
// the sale would hold them now: its arrears in fen less what was repaid in fen (the arrears less
// the open amount). A value already in fen stays as it is.
void openArrearsInFen(const QSqlDatabase& db)
{
    QList<std::pair<qint64, Money>> fixed;
    QSqlQuery q = Sql::query(db, QStringLiteral("SELECT rowid, COALESCE(qkjine, 0), djzhuangtai FROM yewuzhu "
                                                "WHERE djzhuangtai <> round(djzhuangtai, 2)"));
    while (q.next()) {
        const Money arrears = Money::fromVariant(q.value(1));
        const Money open = Money::fromVariant(q.value(2));
        const Money inFen = arrears.rounded(2) - (arrears - open).rounded(2);
        if (inFen != open)
            fixed.append({q.value(0).toLongLong(), inFen});
    }
    q.finish();
    for (const auto& [row, open] : fixed)
        Sql::exec(db, QStringLiteral("UPDATE yewuzhu SET djzhuangtai = ? WHERE rowid = ?"), {open.toDb(), row});
}

// Step 9: the date index of each line table the business report sums holds the product and the
// warehouse too, so a period's lines are read by their date alone. The narrower index it replaces
// goes; the wider one is made from the table's declaration.
void widenLineDateIndexes(const QSqlDatabase& db)
{
    const struct {
        const char* table;
        const char* narrower;
    } lines[] = {{"yewuc", "ix_yewuc_xsrq_shuliang_xjjine_avgprice_tcds"}, {"thc", "ix_thc_thrq_shuliang_xjjine_avgprice_tcds"},
                 {"jhc", "ix_jhc_jhrq_shuliang_xjjine"}, {"gsthc", "ix_gsthc_rq_shuliang_xjjine"}};
    for (const auto& l : lines) {
        Sql::exec(db, QStringLiteral("DROP INDEX IF EXISTS ") + Schema::quoted(QLatin1String(l.narrower)));
        for (const QString& sql : Schema::createIndexSql(definition(QLatin1String(l.table))))
            Sql::exec(db, sql);
    }
}

constexpr NumberedStep kNumberedSteps[] = {
    {2, [](const QSqlDatabase& db) {
         for (const QString& sql : SalesTotals::createSql())
             Sql::exec(db, sql);
         SalesTotals::rebuild(db);
     }},
    {3, [](const QSqlDatabase& db) { Sql::exec(db, SalesTotals::coveringIndexSql()); }},
    {4, rebuildUnitHistory},
    // The day totals count the lines with a cost (a group without one shows no gross profit):
    // made again from the lines. A file whose totals step 2 made already has the count.
    {5, [](const QSqlDatabase& db) {
         if (Sql::columnExists(db, SalesTotals::table(), QStringLiteral("nc")))
             return;
         for (const QString& sql : SalesTotals::dropTriggerSql())
             Sql::exec(db, sql);
         Sql::exec(db, QStringLiteral("DROP TABLE IF EXISTS tjxsri"));
         for (const QString& sql : SalesTotals::createSql())
             Sql::exec(db, sql);
         SalesTotals::rebuild(db);
     }},
    // The unit history keeps each unit's spch rowid (chid), so a delete can give a removed unit
    // its own row back; the rows written before hold none.
    {6, [](const QSqlDatabase& db) {
         if (!Sql::columnExists(db, QStringLiteral("spchyd"), QStringLiteral("chid")))
             Sql::exec(db, QStringLiteral("ALTER TABLE spchyd ADD COLUMN chid INTEGER"));
     }},
    {7, fillUnitHistory},
    {8, openArrearsInFen},
    {9, widenLineDateIndexes},
    // The serial texts an upgrade could not give a history (spchwd): a file that came to version 9
    // before the table was defined gets it, empty (what its own rebuild decided stays as it is).
    {10, [](const QSqlDatabase& db) { ensureTable(db, UndecidedSerials::Table); }},
};
constexpr bool stepsInOrder()
{
    int last = 1;
    for (const NumberedStep& step : kNumberedSteps) {
        if (step.version <= last)
            return false;
        last = step.version;
    }
    return last == Schema::CurrentVersion;
}
static_assert(stepsInOrder(), "the numbered steps in rising order, the last one bringing the current version");
}

int SchemaUpgrade::runNumberedSteps(const QSqlDatabase& db)
{
    int done = 0;
    const int from = Schema::storedVersion(db);
    for (const NumberedStep& step : kNumberedSteps) {
        if (from >= step.version)
            continue;
        step.run(db);
        Sql::exec(db, QStringLiteral("PRAGMA user_version=%1").arg(step.version));
        ++done;
    }
    return done;
}

void SchemaUpgrade::dropUnitHistory(const QSqlDatabase& db)
{
    const Database::OlderFileWrites settingBack;
    Transaction t(db);
    if (Sql::tableExists(db, QStringLiteral("spchyd")))
        UnitHistory::clear(db);
    if (Sql::tableExists(db, UndecidedSerials::Table))
        UndecidedSerials::clear(db);
    Sql::exec(db, QStringLiteral("PRAGMA user_version=3"));
    t.commit();
}

SchemaUpgrade::SchemaUpgrade() : m_db(dm().db()), m_settings(dm().settings()) {}

SchemaUpgrade::SchemaUpgrade(const QSqlDatabase& db) : m_db(db), m_settings(dm().settings()) {}

void SchemaUpgrade::upgradeFileAt(const QString& path, const LogSink& sink)
{
    const QString name = QStringLiteral("txl_upgrade_%1").arg(quintptr(QThread::currentThreadId()));
    struct Closed {
        QString name;
        ~Closed() { Database::close(name); }
    } closed{name};
    SchemaUpgrade(Database::openExisting(path, name)).upgradeFile(sink);
}

void SchemaUpgrade::write(const QString& line)
{
    m_log << line;
    if (m_sink)
        m_sink(line);
}

void SchemaUpgrade::run(const LogSink& sink)
{
    upgradeFile(sink);
    finish(sink);
}

void SchemaUpgrade::upgradeFile(const LogSink& sink)
{
    m_sink = sink;
    m_log.clear();
    write(startLine());
    try {
        const Database::OlderFileWrites upgrading;
        Transaction t(m_db);
        // An older file without a version is brought to the first by the steps that test first.
        const int version = Schema::storedVersion(m_db);
        m_tables = Schema::existingTables(m_db);
        bool categoriesCreated = false;
        createLaterTables(categoriesCreated);
        createOtherTables();
        addLaterColumns(0, kSpColumnsEnd);
        addLaterColumns(kSpColumnsEnd, kLineColumnsEnd);
        addLaterColumns(kLineColumnsEnd, kAllColumnsEnd);
        addOtherColumns();
        addRights(true);
        if (categoriesCreated)
            convertCategories();
        fixSalesHeaderColumns();
        fillEmptyTexts();
        addRights(false);
        seedReceiptLayout();
        createIndexes();
        reportSerialTexts();
        if (version < 1)
            Sql::exec(m_db, QStringLiteral("PRAGMA user_version=1"));
        runNumberedSteps(m_db);
        Schema::stampVersion(m_db);
        t.commit();
    } catch (...) {
        write(rolledBackLine());
        throw;
    }
}

void SchemaUpgrade::finish(const LogSink& sink)
{
    m_sink = sink;
    writeSettings();
    write(endLine());
}

void SchemaUpgrade::createLaterTables(bool& categoriesCreated)
{
    for (const AddedTable& added : kAddedTables) {
        const QString name = QString::fromUtf8(added.name);
        if (m_tables.contains(name.toLower()))
            continue;
        // Created as that version made it; the columns added later follow in their own step.
        Schema::Table t = definition(name);
        t.columns.removeIf([&](const Schema::Column& c) { return isAddedColumn(name, c.name); });
        Sql::exec(m_db, Schema::createTableSql(t));
        m_tables << name.toLower();
        if (name == QLatin1String("spfl"))
            categoriesCreated = true;
        write(QString::fromUtf8(added.logLine));
    }
}

void SchemaUpgrade::createOtherTables()
{
    for (const Schema::Table& t : Schema::tables()) {
        if (m_tables.contains(t.name.toLower()))
            continue;
        Sql::exec(m_db, Schema::createTableSql(t));
        m_tables << t.name.toLower();
        write(QStringLiteral("添加数据表 %1").arg(t.name));
    }
}

void SchemaUpgrade::addLaterColumns(int from, int to)
{
    for (int i = from; i < to; ++i) {
        const AddedColumn& added = kAddedColumns[i];
        const QString table = QString::fromUtf8(added.table);
        const QString column = QString::fromUtf8(added.column);
        const QStringList present = Schema::existingColumns(m_db, table);
        if (present.contains(column, Qt::CaseInsensitive))
            continue;
        const Schema::Table& t = definition(table);
        Sql::exec(m_db, Schema::addColumnSql(t, *t.column(column)));
        if (added.update)
            Sql::exec(m_db, QString::fromUtf8(added.update));
        write(QString::fromUtf8(added.logLine));
    }
}

void SchemaUpgrade::addOtherColumns()
{
    for (const Schema::Table& t : Schema::tables()) {
        const QStringList present = Schema::existingColumns(m_db, t.name);
        for (const Schema::Column& c : t.columns) {
            if (present.contains(c.name, Qt::CaseInsensitive))
                continue;
            Sql::exec(m_db, Schema::addColumnSql(t, c));
            write(QStringLiteral("添加字段 %1.%2").arg(t.name, c.name));
        }
    }
}

void SchemaUpgrade::addRights(bool byKey)
{
    // The rights tree's rows an older file may lack (Right::added), in the order they are added.
    QList<const Schema::Right*> rights;
    for (const Schema::Right& r : Schema::rightsTree())
        if (r.added > 0 && r.byName != byKey)
            rights << &r;
    std::sort(rights.begin(), rights.end(), [](const Schema::Right* a, const Schema::Right* b) { return a->added < b->added; });
    for (const Schema::Right* r : rights) {
        const bool present =
            byKey ? Sql::exists(m_db, QStringLiteral("SELECT 1 FROM pass WHERE compass = ?"), {r->key})
                  : Sql::exists(m_db, QStringLiteral("SELECT 1 FROM pass WHERE name = ?"), {r->name});
        if (!present)
            Sql::exec(m_db, QStringLiteral("INSERT INTO pass (pid, name, compass, beizhu) VALUES (?, ?, ?, ?)"),
                      {r->pid, r->name, r->key, r->key});
    }
}

void SchemaUpgrade::convertCategories()
{
    // Products without a type get no category: an unnamed root would be an empty node.
    QStringList types;
    QSqlQuery q = Sql::query(
        m_db, QStringLiteral("SELECT DISTINCT leixing FROM sp WHERE leixing IS NOT NULL AND leixing <> ''"));
    while (q.next())
        types << q.value(0).toString();
    q.finish();
    if (types.isEmpty())
        return;
    try {
        for (const QString& type : types) {
            const QString key = NextRecordCode(m_db, QStringLiteral("S"));
            Sql::exec(m_db, QStringLiteral("INSERT INTO spfl (keyid, parentid, CataName) VALUES (?, '', ?)"),
                      {key, type});
            Sql::exec(m_db, QStringLiteral("UPDATE sp SET spfl = ? WHERE leixing = ?"), {key, type});
        }
    } catch (...) {
        write(conversionFailedLine());
        throw;
    }
    write(conversionOkLine());
}

void SchemaUpgrade::fixSalesHeaderColumns()
{
    // The money type of this column is part of the current schema already.
    Sql::exec(m_db, QStringLiteral("UPDATE yewuzhu SET djzhuangtai = 0 WHERE djzhuangtai IS NULL"));
}

void SchemaUpgrade::fillEmptyTexts()
{
    for (const TextColumn& c : kEmptyTexts)
        Sql::exec(m_db, QStringLiteral("UPDATE %1 SET %2 = '' WHERE %2 IS NULL")
                            .arg(QLatin1String(c.table), QLatin1String(c.column)));
}

void SchemaUpgrade::seedReceiptLayout()
{
    if (!Sql::exists(m_db, QStringLiteral("SELECT 1 FROM Pos_Setting")))
        Schema::insertReceiptLayout(m_db);
}

void SchemaUpgrade::createIndexes()
{
    for (const Schema::Table& t : Schema::tables()) {
        for (const Schema::Index& index : t.indexes) {
            Schema::Table one = t;
            one.indexes = {index};
            const QString sql = Schema::createIndexSql(one).constFirst();
            if (!index.unique) {
                Sql::exec(m_db, sql);
                continue;
            }
            // Older data may hold a value twice: the unique index fails alone and the upgrade goes
            // on with a plain index of the same columns, so lookups stay fast. Once the rows are put
            // right, a later run builds the unique index and drops the plain one.
            Schema::Index plain = index;
            plain.unique = false;
            plain.name += QStringLiteral("_plain");
            // A database made before the index became unique holds a plain one of the same name,
            // which CREATE ... IF NOT EXISTS would leave as it is.
            if (Sql::exists(m_db, QStringLiteral("SELECT 1 FROM pragma_index_list(?) WHERE name = ? AND \"unique\" = 0"),
                            {t.name, index.name}))
                Sql::exec(m_db, QStringLiteral("DROP INDEX %1").arg(Schema::quoted(index.name)));
            try {
                Sql::exec(m_db, sql);
                Sql::exec(m_db, QStringLiteral("DROP INDEX IF EXISTS %1").arg(Schema::quoted(plain.name)));
            } catch (const DbError&) {
                one.indexes = {plain};
                Sql::exec(m_db, Schema::createIndexSql(one).constFirst());
                write(QStringLiteral("数据表 %1 的 %2 有重复值，未建立唯一索引")
                          .arg(t.name, index.columns.join(QLatin1Char(','))));
            }
        }
    }
}

namespace {
// A text as the log shows it: each control, separator and format character written out (\n, \r,
// \t, \0, \xHH, \uHHHH); a full-width form shows as it is.
QString visible(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c.isSurrogate() || SerialText::isOneLine(QString(c))) {
            out += c;
            continue;
        }
        switch (c.unicode()) {
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case 0: out += QStringLiteral("\\0"); break;
        default:
            out += c.unicode() < 0x100 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                                       : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        }
    }
    return out;
}

// Whether a list of serials would read the text as two or more: a line break or another control
// character than a tab inside.
bool splitsLines(const QString& text)
{
    for (const QChar c : text) {
        const QChar::Category k = c.category();
        if ((k == QChar::Other_Control && c != QLatin1Char('\t')) || k == QChar::Separator_Line
            || k == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

// The rows whose text may hold a character the serial rule does not read as it is (GLOB over a
// class of them, and NUL, which no pattern holds), each read again against the rule itself
// (SerialText). A line list is separated by CR and LF, which the class then leaves out.
QString notInOneFormPattern(bool lineBreaks)
{
    static const QString ranges = [] {
        QString out;
        auto add = [&out](char32_t from, char32_t to) {
            out += QStringView(QChar::fromUcs4(from)).toString();
            if (to != from)
                out += QLatin1Char('-') + QStringView(QChar::fromUcs4(to)).toString();
        };
        char32_t runFrom = 0;   // 0: no run open (the scan starts at 1)
        char32_t last = 0;
        for (char32_t c = 1; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const bool odd = !SerialText::isInOneForm(c) && c != U'\n' && c != U'\r';
            if (odd && runFrom == 0)
                runFrom = c;
            if (!odd && runFrom != 0) {
                add(runFrom, last);
                runFrom = 0;
            }
            if (odd)
                last = c;
        }
        if (runFrom != 0)
            add(runFrom, last);
        return out;
    }();
    return QStringLiteral("*[") + ranges + (lineBreaks ? QStringLiteral("\n\r") : QString()) + QStringLiteral("]*");
}
const char* const HoldsControls = "(%1 GLOB ? OR instr(CAST(%1 AS BLOB), x'00') > 0)";

// Why the serial rule reads a stored text differently, in the log's words; empty when it does not.
QString differenceOf(const QString& text)
{
    if (SerialText::isOneForm(text))
        return {};
    if (splitsLines(text))
        return QStringLiteral("含有换行符或其他控制字符，单据会把它当作多个串号");
    if (!SerialText::isOneLine(text))
        return QStringLiteral("含有制表符或不可见的格式字符，无法照样输入或扫描");
    return QStringLiteral("含有全角字符或全角空格，输入和扫描都读作“%1”").arg(SerialText::oneForm(text));
}
}

void SchemaUpgrade::reportSerialTexts()
{
    // A unit's text: one line in its one form (core/SerialText). Read through a line list a line
    // break would make it two serials or more; a tab, a format character or a full-width form would
    // stand beside a text it looks like, read at every door as another. Reported, never changed:
    // the lookups find such a unit whichever form is typed, and the clerk renames it.
    QSqlQuery units = Sql::query(m_db,
                                 QStringLiteral("SELECT ch1, spbianhao, ckbianhao, COALESCE(sl, 0) FROM spch WHERE ")
                                     + QString::fromLatin1(HoldsControls).arg(QStringLiteral("ch1"))
                                     + QStringLiteral(" ORDER BY rowid"),
                                 {notInOneFormPattern(true)});
    QStringList lines;
    while (units.next()) {
        const QString text = units.value(0).toString();
        const QString difference = differenceOf(text);
        if (difference.isEmpty())
            continue;
        lines << QStringLiteral("串号“%1”（商品 %2，仓库 %3，%4）%5，请核对改正")
                     .arg(visible(text), units.value(1).toString(), units.value(2).toString(),
                          units.value(3).toInt() == 1 ? QStringLiteral("在库") : QStringLiteral("不在库"),
                          difference);
    }
    units.finish();
    // A document line's serials, one a line.
    const struct {
        const char* table;
        const char* number;
    } lists[] = {{"jhc", "liushuihao"},   {"yewuc", "liushuihao"},   {"thc", "liushuihao"},
                 {"gsthc", "liushuihao"}, {"diaoboc", "liushuihao"}, {"khjiehuo", "bianhao"}};
    for (const auto& l : lists) {
        const QString table = QString::fromLatin1(l.table);
        if (!Sql::tableExists(m_db, table))
            continue;
        QSqlQuery q = Sql::query(m_db,
                                 QStringLiteral("SELECT %1, ch1 FROM %2 WHERE ").arg(QLatin1String(l.number), table)
                                     + QString::fromLatin1(HoldsControls).arg(QStringLiteral("ch1"))
                                     + QStringLiteral(" ORDER BY rowid"),
                                 {notInOneFormPattern(false)});
        while (q.next()) {
            static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
            for (const QString& piece : q.value(1).toString().split(lineBreak)) {
                const QString serial = piece.trimmed();
                if (serial.isEmpty() || SerialText::isOneForm(serial))
                    continue;
                if (splitsLines(serial))
                    lines << QStringLiteral("单据 %1 的串号“%2”含有控制字符，请核对改正")
                                 .arg(q.value(0).toString(), visible(serial));
                else
                    lines << QStringLiteral("单据 %1 的串号“%2”%3，请核对改正")
                                 .arg(q.value(0).toString(), visible(serial), differenceOf(serial));
            }
        }
    }
    for (const QString& line : std::as_const(lines))
        write(line);
}

void SchemaUpgrade::writeSettings()
{
    const bool ok = m_settings.writeString(QStringLiteral("sp"), QStringLiteral("pfjia"), QStringLiteral("批发价1"))
                    && m_settings.writeString(QStringLiteral("sp"), QStringLiteral("pfjia2"), QStringLiteral("批发价2"))
                    && m_settings.writeString(QStringLiteral("sp"), QStringLiteral("pfjia3"), QStringLiteral("批发价3"))
                    && m_settings.writeString(QStringLiteral("sp"), QStringLiteral("pfjia4"), QStringLiteral("批发价4"))
                    && m_settings.writeString(QStringLiteral("sjk"), QStringLiteral("zhengjianlx"),
                                              QStringLiteral("批发客户类型"))
                    && m_settings.writeBool(QStringLiteral("othertreeview"), QStringLiteral("tree2"), true);
    if (!ok)
        throw AppError(QStringLiteral("数据库已升级，但设置文件无法写入：%1").arg(m_settings.path()));
}
