#include "SchemaUpgrade.h"

#include "AppError.h"
#include "Numbers.h"
#include "Schema.h"
#include "SchemaTotals.h"
#include "Sql.h"
#include "TdmLookups.h"
#include "Transaction.h"
#include "platform/IniFile.h"

#include <QSqlQuery>
#include <iterator>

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

// Rights rows added when missing, below the folders 35 and 1 of the rights tree.
struct AddedRight {
    int pid;
    const char* name;
    const char* key;
};
const AddedRight kRightsByKey[] = {
    {35, "积分单据", "jf_xs_frm"},
    {35, "积分查看", "jf_ck_frm"},
    {1, "营业报表", "tj_yybb_frm"},
};
const AddedRight kRightsByName[] = {
    {35, "不显示库存金额", "kcjine"},
    {35, "删除销售单", "xs_xsckdelete_frm"},
    {35, "历史价格查看", "lsjj_frm"},
};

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
// Step 4: the unit history (spchyd) of a file that did not keep it, rebuilt from the documents it
// holds: each serial every line lists, in the order the documents were posted as far as the file
// tells it: by date, then by the counter of the number (every number is a prefix and the next value
// of one shared counter, so of two documents of one day the lower was drawn first), then line by
// line. Purchases, sales (the loan conversions' among them), customer returns, returns to a
// supplier, transfers and the loan rows (a lend line lists the units it still has out, a give-back
// line those it brought back) are the documents that move units.
void rebuildUnitHistory(const QSqlDatabase& db)
{
    const Schema::Table& t = definition(QStringLiteral("spchyd"));
    if (!Sql::tableExists(db, t.name))
        Sql::exec(db, Schema::createTableSql(t));
    for (const QString& sql : Schema::createIndexSql(t))
        Sql::exec(db, sql);
    Sql::exec(db, QStringLiteral("DELETE FROM spchyd"));
    // A line's list is split at CR and LF, each piece trimmed of white space, as the postings read it.
    Sql::exec(db, QStringLiteral(
        "WITH RECURSIVE "
        "lines(gl, lsh, rq, r, list) AS ("
        "  SELECT 'jh', liushuihao, jhrq, rowid, ch1 FROM jhc"
        "  UNION ALL SELECT 'yewuzhu', liushuihao, xsrq, rowid, ch1 FROM yewuc"
        "  UNION ALL SELECT 'th', liushuihao, thrq, rowid, ch1 FROM thc"
        "  UNION ALL SELECT 'gsth', liushuihao, rq, rowid, ch1 FROM gsthc"
        "  UNION ALL SELECT 'diaoboz', c.liushuihao, z.riqi, c.rowid, c.ch1 FROM diaoboc c"
        "    LEFT JOIN diaoboz z ON z.liushuihao = c.liushuihao"
        "  UNION ALL SELECT 'khjiehuo', bianhao, riqi, id, ch1 FROM khjiehuo"
        "    WHERE jh = 'j' OR (jh = 'h' AND COALESCE(wc, '') <> ?)), "
        "pieces(gl, lsh, rq, r, n, serial, rest) AS ("
        "  SELECT gl, lsh, rq, r, 0, '', replace(list, char(10), char(13)) || char(13) FROM lines"
        "    WHERE COALESCE(list, '') <> ''"
        "  UNION ALL SELECT gl, lsh, rq, r, n + 1, trim(substr(rest, 1, instr(rest, char(13)) - 1), ?),"
        "    substr(rest, instr(rest, char(13)) + 1) FROM pieces WHERE rest <> '') "
        "INSERT INTO spchyd (ch1, gl, lsh) SELECT serial, gl, lsh FROM pieces WHERE serial <> '' "
        "ORDER BY rq, CAST(ltrim(upper(lsh), 'ABCDEFGHIJKLMNOPQRSTUVWXYZ') AS INTEGER), lsh, gl, r, n"),
        {QStringLiteral("是借货转销售"),
         QStringLiteral(" \t\v\f") + QChar(0x85) + QChar(0xA0) + QChar(0x3000)});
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

SchemaUpgrade::SchemaUpgrade() : m_db(dm().db()), m_settings(dm().settings()) {}

void SchemaUpgrade::write(const QString& line)
{
    m_log << line;
    if (m_sink)
        m_sink(line);
}

void SchemaUpgrade::run(const LogSink& sink)
{
    m_sink = sink;
    m_log.clear();
    write(startLine());
    try {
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
        if (version < 1)
            Sql::exec(m_db, QStringLiteral("PRAGMA user_version=1"));
        runNumberedSteps(m_db);
        Schema::stampVersion(m_db);
        t.commit();
    } catch (...) {
        write(rolledBackLine());
        throw;
    }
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
    const auto add = [&](const AddedRight& r) {
        const QString name = QString::fromUtf8(r.name);
        const QString key = QString::fromUtf8(r.key);
        const bool present =
            byKey ? Sql::exists(m_db, QStringLiteral("SELECT 1 FROM pass WHERE compass = ?"), {key})
                  : Sql::exists(m_db, QStringLiteral("SELECT 1 FROM pass WHERE name = ?"), {name});
        if (!present)
            Sql::exec(m_db, QStringLiteral("INSERT INTO pass (pid, name, compass, beizhu) VALUES (?, ?, ?, ?)"),
                      {r.pid, name, key, key});
    };
    if (byKey)
        for (const AddedRight& r : kRightsByKey)
            add(r);
    else
        for (const AddedRight& r : kRightsByName)
            add(r);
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
            const QString key = NextRecordCode(QStringLiteral("S"));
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
