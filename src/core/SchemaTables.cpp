// The table definitions of the shop database: one entry per table, used both to create a new
// database and to bring an older one up to date.
//
// Column lists are written as "name:kind" words:
//   A counter   P row key (order)   I integer   T text   C code/serial (NOCASE)   K text primary key (NOCASE)
//   R real      M money     D date   DT date-time             Y yes/no text   B blob
// Index lists are comma-free words; columns of one index are joined by '+', a leading '!'
// makes the index unique.
#include "Schema.h"

#include <QHash>

namespace Schema {
namespace {

Kind kindOf(const QString& code)
{
    static const QHash<QString, Kind> kinds = {
        {QStringLiteral("A"), Kind::Counter}, {QStringLiteral("P"), Kind::RowKey}, {QStringLiteral("I"), Kind::Integer},
        {QStringLiteral("T"), Kind::Text},    {QStringLiteral("C"), Kind::Code},
        {QStringLiteral("K"), Kind::Key},     {QStringLiteral("R"), Kind::Real},
        {QStringLiteral("M"), Kind::Money},   {QStringLiteral("D"), Kind::Date},
        {QStringLiteral("DT"), Kind::DateTime}, {QStringLiteral("Y"), Kind::YesNo},
        {QStringLiteral("B"), Kind::Blob},
    };
    Q_ASSERT(kinds.contains(code));
    return kinds.value(code, Kind::Text);
}

Table make(const char* name, const char* purpose, const char* columns, const char* indexes = "")
{
    Table t;
    t.name = QString::fromUtf8(name);
    t.purpose = QString::fromUtf8(purpose);
    const QStringList words = QString::fromUtf8(columns).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        const qsizetype colon = word.lastIndexOf(QLatin1Char(':'));
        Q_ASSERT(colon > 0);
        t.columns.append(Column{word.left(colon), kindOf(word.mid(colon + 1)), {}});
    }
    const QStringList idx = QString::fromUtf8(indexes).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString word : idx) {
        Index index;
        if (word.startsWith(QLatin1Char('!'))) {
            index.unique = true;
            word.remove(0, 1);
        }
        index.columns = word.split(QLatin1Char('+'));
        index.name = QStringLiteral("ix_%1_%2").arg(t.name, index.columns.join(QLatin1Char('_')));
        t.indexes.append(index);
    }
    return t;
}

// Columns shared by the header tables of documents with payment.
#define PAID_HEADER "fdbianhao:C liushuihao:C zddanjuhao:C"

QList<Table> build()
{
    QList<Table> t;

    // --- application core ---
    t << make("tceshi", "shared counter of every document number and record code",
              "id:A t:T");
    t << make("pass", "rights tree: folders (pid 0) and the right keys the rights check looks up",
              "id:A pid:I name:T compass:C beizhu:T", "compass pid name");
    t << make("logpass", "grants: whether a login user holds a right (enable 1) or not (0)",
              "logid:I passid:I enable:I", "logid+passid");
    t << make("log", "login users; password holds a salted hash, qx 'a' marks the undeletable account",
              "id:A name:T password:T memo:T ywybianhao:C qx:T", "name");
    t << make("company", "the shop's own name and contact (one row)",
              "userunitname:T Address:T Contact:T Phone:T");

    // --- tables added by later versions (also created by the upgrade) ---
    t << make("kcpd", "stocktake rows: counted against booked quantity per product and warehouse",
              "id:A ckbianhao:C spbianhao:C sl1:R sl2:R slcha:R jine:M ywy:C rq:D",
              "rq spbianhao");
    t << make("jfmx", "points ledger of the customers",
              "id:A khbianhao:C ywybianhao:C rq:D jf:R shiyou:T bz:T zj:T djh:C",
              "khbianhao djh rq");
    t << make("temp_baobiao", "work table of the business report per product",
              "id:A cpbh:C gsjh:R gsjhje:M gsth:R gsthje:M khxf:R khxfje:M khth:R khthje:M kc:R",
              "cpbh");
    t << make("spfl", "product category tree",
              "keyid:K parentid:C CataName:T", "parentid");
    t << make("Pos_Setting", "receipt layout: one row per receipt column",
              "id:A CataType:T ColIndex:R Title:T Field:T Width:R Align:R");
    t << make("myole", "product pictures (one per product)",
              "spid:C spimage:B tpgs:T pic:T", "spid");
    t << make("khjiehuo", "lines of customer loans, give-backs and loan conversions",
              "id:A khbianhao:C ckbianhao:C spbianhao:C riqi:D bianhao:C zbianhao:C shuliang:R "
              "ywybianhao:C bz:T jh:T wc:T sysl:R ch1:C jhid:I",
              "bianhao khbianhao spbianhao riqi");
    t << make("jiehuo", "quantity on loan per customer and product",
              "id:A khbianhao:C spbianhao:C shuliang:R", "khbianhao+spbianhao spbianhao");
    // Each unit's history, in posting order (id: a new row goes above every row there): one row
    // per unit a document moved, named by the document's header table and number. A delete may put a unit back only
    // while its document holds the unit's last row (dates cannot order two documents of one day).
    // chid names the unit: its spch rowid, kept through its whole life (a unit returned to the
    // supplier keeps it while it is gone, and no new unit takes it). ch1 is the text the
    // document's line wrote at the move (a rename does not change it). What the unit was before
    // the move, so that a delete puts back exactly that: qck its warehouse, qzt its state (1 in
    // stock, 0 sold, 2 lent; NULL for a unit the move created), qrq its received day (spch.rq).
    t << make("spchyd", "unit moves: the documents that moved each unit, in posting order",
              "id:P ch1:C gl:T lsh:C chid:I qck:C qzt:I qrq:D", "ch1 lsh chid");
    t << make("ohterhytixing", "member reminders (once, weekly, monthly)",
              "id:A hymc:T hycard:C content:T context:T riqi:D qtriqi:T fs:I");

    // --- master data ---
    // (bianhao, avgPrice): the stock list's amount reads the cost from the index alone.
    t << make("sp", "products",
              "bianhao:C zbianhao:C mingcheng:T pinyin:T danwei:T xinghao:T guige:T miaoshu:T "
              "jinjia:M lsjia:M pfjia:M pfjia2:M pfjia3:M pfjia4:M leixing:T spfl:C jifen:R "
              "tiaoxingma:C avgPrice:M xianxian:R shangxian:R ygtc:R scchangjia:T candi:T "
              "sfjkc:Y yanse:T sfkb:Y mc:T sfts:Y cfptsp:Y",
              "!bianhao zbianhao tiaoxingma spfl leixing bianhao+avgPrice");
    t << make("spys", "colour list", "id:A yanse:T");
    t << make("spxh", "model list", "id:A xinghao:T");
    t << make("floor", "special-model rows per product",
              "id:A spbianhao:C guige:T js:R tydw:R mj:T sl:R ckbianhao:C", "spbianhao");
    t << make("khinfo", "customers and members with their balances and points",
              "bianhao:C zbianhao:C mingcheng:T pinyin:T zhulxr:T dianhua:T shouji:T youxiang:T "
              "qtlxfs:T xingbie:T zhengjianlx:T nianling:T zhengjianhao:T shuihao:T kaihuhang:T "
              "yinyangzh:T kehuly:T kehulx:T zhuying:T xuqiu:T qitams:T dizhi:T jdrq:DT "
              "yucunje:M qiankuanje:M zhuangtai:T fongxuleixing:T qq:T jiesuanje:M jbywyxm:C jifen:R",
              "!bianhao zbianhao mingcheng");
    t << make("yewulianxi", "CRM: business contacts with a customer",
              "id:A khbianhao:C riqi:DT zhuti:T gjren:T qtfangshi:T beizhu:T djren:T", "khbianhao");
    t << make("lianxiren", "CRM: contact persons of a customer",
              "id:A khbianhao:C xingming:T zhulianxiren:I bumen:T zhiwu:T bgdianhua:T shouji:T "
              "jtdianhua:T cuanzhen:T Email:T dizhi:T aihao:T qq:T beizhu:T",
              "khbianhao");
    t << make("spbaojia", "CRM: price quotations to a customer",
              "id:A khbianhao:C baojiariqi:DT pinming:T leixing:T guige:T danjia:T baojiadh:C "
              "wenjianlj:T beizhu:T",
              "khbianhao");
    t << make("shhuifang", "CRM: after-sales follow-up calls",
              "id:A khbianhao:C hfriqi:DT hfrenyuan:T hfneirong:T hfjieguo:T", "khbianhao");
    t << make("toushufankui", "CRM: complaints and their handling",
              "id:A khbianhao:C riqi:DT clriqi:DT jiedairen:T clrenyuan:T tsneirong:T cljieguo:T",
              "khbianhao");
    t << make("khcanpin", "CRM: products of a customer",
              "id:A khbianhao:C riqi:DT pinming:T xinghao:T guige:T shengcannl:T jihuoliang:T beizhu:T",
              "khbianhao");
    t << make("shiwutixing", "CRM: task reminders",
              "id:A khbianhao:C txriqi:DT txshijian:T shiwuzhuti:T lrriqi:DT xxmiaoshu:T lrrenyuan:T "
              "yiban:T",
              "khbianhao txriqi");
    t << make("djjf", "member levels by points", "id:A hydj:T jfxx:R jfsx:R");
    t << make("spdz", "discount schemes per member level", "id:A mc:T hydj:T dzbl:R", "mc+hydj");
    t << make("ck", "warehouses",
              "bianhao:C zbianhao:C mingcheng:T pinyin:T lianxiren:T dianhua:T shouji:T dizhi:T sfmr:Y",
              "!bianhao mingcheng");
    t << make("gy", "suppliers with their balances",
              "bianhao:C zbianhao:C mingcheng:T pinyin:T xingbie:T nianling:T dianhua:T shouji:T "
              "dizhi:T qq:T Email:T jiesuanje:M yucunje:M qiankuanje:M jbywyxm:C sfmr:Y jdrq:D",
              "!bianhao");
    t << make("yewuyuan", "salespeople",
              "bianhao:C zbianhao:C mingcheng:T pinyin:T xingbie:T ruzhiriqi:D sfzaigang:Y "
              "jbgongzi:M ljjiangjin:M yiewufw:T yiewupq:T QQ:T EMAIL:T shouji:T dianhua:T "
              "yuanji:T xianzhu:T",
              "!bianhao");
    t << make("gscc", "company fund accounts (cash boxes and bank accounts) with their balances",
              "bianhao:C leixing:T kahao:C jine:M sfmr:Y jdrq:D", "!bianhao leixing+kahao");
    t << make("fd", "branches",
              "bianhao:C zbianhao:C mingcheng:T pinyin:T lianxiren:T dianhua:T shouji:T dizhi:T",
              "!bianhao");

    // --- money rows ---
    // The date index holds the amount: the journal's count and footer read the index alone.
    t << make("gsccmx", "company account journal: one row per money movement",
              "编号:A kahao:C jine:M mx:T ywybianhao:C khmc:T gl:C lsh:C rq:D khbianhao:C",
              "kahao+rq lsh+gl rq+jine ywybianhao+rq khmc+rq");
    t << make("khhk", "customer ledger: arrears, credits and payments on account",
              "id:A riqi:D khbianhao:C ywy:C leixing:T jine:M caozuo:C beizhu:T zhanghao:C",
              "khbianhao+riqi caozuo riqi");
    t << make("gyhk", "supplier ledger: arrears, credits and payments on account",
              "id:A riqi:D khbianhao:C ywy:C leixing:T jine:M caozuo:C beizhu:T zhanghao:C",
              "khbianhao+riqi caozuo riqi");

    // --- stock and serials ---
    t << make("kc", "stock per product and warehouse (a missing row means zero)",
              "spbianhao:C kcshuliang:R ckbianhao:C", "!spbianhao+ckbianhao ckbianhao");
    // A scan looks a serial up in one warehouse: without the pair the planner may walk the
    // warehouse's index (a quarter of a million rows) instead of the serial's.
    t << make("spch", "serial numbers, one row per unit (sl 1 in stock, 0 out)",
              "spbianhao:C rq:D sl:I ckbianhao:C ch1:C ch2:C", "ch1 ch1+ckbianhao spbianhao ckbianhao");

    // --- sales ---
    // The date index holds the sales list's footer sums: a period's (or every) count and footer
    // read the index alone, a few MB in date order, not the headers spread over the file (after
    // a restart with nothing cached: 0.3-0.7 s for a year, 1-3 s for every date).
    t << make("yewuzhu", "sales document headers",
              PAID_HEADER " riqi:D khbianhao:C ckbianhao:C jbywybianhao:C zjine:M zhekou:R "
              "yfjine:M sfjine:M qkjine:M zshuliang:R qita:M beizhu:T gscc:C chae:T zdyouhui:M "
              "sfpf:T jifen:R djzhuangtai:M sfshangchuan:T yddh:C",
              "!liushuihao riqi+zjine+yfjine+sfjine+qkjine+zshuliang+qita+djzhuangtai khbianhao jbywybianhao gscc");
    // The lines' product and date indexes cover what the statistics sum: a period's count and
    // footers read the date index alone, the business report's sums per product the product
    // index in its order (no sort of the period's lines), never the lines with their serials.
    t << make("yewuc", "sales document lines",
              "liushuihao:C spbianhao:C ckbianhao:C danjia:M xjjine:M avgprice:M ywybianhao:C "
              "khbianhao:C sfpf:T ch1:C xh:T xsrq:D shuliang:R zhekou:R zdyms:T tcds:R jifen:R",
              "liushuihao spbianhao+xsrq+ckbianhao+shuliang+xjjine xsrq+shuliang+xjjine+avgprice+tcds "
              "khbianhao ywybianhao ckbianhao");
    t << make("th", "customer return headers",
              PAID_HEADER " riqi:D ckbianhao:C khbianhao:C jbywybianhao:C zjine:M zhekou:R "
              "yfjine:M sfjine:M qkjine:M beizhu:T zshuliang:R qita:M gscc:C chae:T zdyouhui:M jifen:R",
              "!liushuihao riqi khbianhao gscc");
    t << make("thc", "customer return lines",
              "liushuihao:C spbianhao:C ckbianhao:C danjia:M xjjine:M ywybianhao:C khbianhao:C "
              "avgprice:M ch1:C xh:T thrq:D shuliang:R zhekou:R zdyms:T sfpf:T tcds:R jifen:R",
              "liushuihao spbianhao+thrq+ckbianhao+shuliang+xjjine thrq+shuliang+xjjine+avgprice+tcds "
              "khbianhao ywybianhao ckbianhao");

    // --- purchasing and orders ---
    t << make("jh", "purchase document headers",
              PAID_HEADER " riqi:D khbianhao:C ckbianhao:C jbywybianhao:C zshuliang:R zjine:M "
              "zhekou:R yfjine:M sfjine:M qkjine:M zdyouhui:M chae:T gscc:C qita:M beizhu:T",
              "!liushuihao riqi khbianhao gscc");
    t << make("jhc", "purchase document lines",
              "liushuihao:C spbianhao:C ckbianhao:C jinjia:M zhekou:R shuliang:R xjjine:M "
              "ywybianhao:C khbianhao:C jhrq:D ch1:C xh:T",
              "liushuihao spbianhao+jhrq+ckbianhao+shuliang+xjjine jhrq+shuliang+xjjine "
              "khbianhao ywybianhao ckbianhao");
    t << make("gsth", "return-to-supplier headers",
              PAID_HEADER " riqi:D khbianhao:C ckbianhao:C jbywybianhao:C zjine:M zhekou:R "
              "yfjine:M sfjine:M qkjine:M zshuliang:R qita:M beizhu:T gscc:C chae:T zdyouhui:M",
              "!liushuihao riqi khbianhao gscc");
    t << make("gsthc", "return-to-supplier lines",
              "liushuihao:C spbianhao:C ckbianhao:C danjia:M zhekou:R shuliang:R xjjine:M "
              "avgprice:M ywybianhao:C khbianhao:C ch1:C rq:D xh:T",
              "liushuihao spbianhao+rq+ckbianhao+shuliang+xjjine rq+shuliang+xjjine "
              "khbianhao ywybianhao ckbianhao");
    t << make("gsydjh", "purchase order headers",
              PAID_HEADER " riqi:D khbianhao:C zjine:M zhekou:R yfjine:M sfjine:M zshuliang:R "
              "qhriqi:D sfdh:Y beizhu:T",
              "!liushuihao riqi khbianhao");
    t << make("khyd", "customer reservation headers",
              PAID_HEADER " riqi:D khbianhao:C zjine:M zhekou:R yfjine:M sfjine:M zshuliang:R "
              "qhriqi:D sfdh:Y beizhu:T",
              "!liushuihao riqi khbianhao");
    t << make("gsydc", "purchase order lines",
              "liushuihao:C spbianhao:C danjia:M zhekou:R shuliang:R xjjine:M sdsl:R khbianhao:C",
              "liushuihao spbianhao");
    t << make("khydc", "customer reservation lines",
              "liushuihao:C spbianhao:C danjia:M zhekou:R shuliang:R xjjine:M sdsl:R khbianhao:C",
              "liushuihao spbianhao");

    // --- stock operations ---
    t << make("warning", "work table of the stock alarm", "库存数量:R 商品编号:C", "商品编号");
    t << make("diaoboz", "transfer headers",
              "liushuihao:C zddanjuhao:C riqi:D jbywybianhao:C zshuliang:R beizhu:T "
              "ckbianhao0:C ckbianhao1:C",
              "!liushuihao riqi");
    t << make("diaoboc", "transfer lines",
              "liushuihao:C spbianhao:C ckbianhao0:C ckbianhao1:C shuliang:R ywybianhao:C ch1:C",
              "liushuihao spbianhao");
    t << make("dbsp", "bundle components",
              "bianhao:A sp:C spbianhao:C spshuliang:R danjia:M zhekou:R avgprice:M kbchangku:C chushi:R",
              "sp spbianhao");
    t << make("cfptsp", "split products and their detail product",
              "spbianhao:C sp:C mxsl:R", "spbianhao sp");

    // --- repairs ---
    const char* repairColumns =
        "bianhao:C sjch:C sjbh:C xsbh:C xsjg:M khbianhao:C sxrq:D sfxs:T kb:T sfqz:Y pjfy:M "
        "wxfy:M zjje:M xhrq:D gzyy:T chuli:T bz:T wxr:C ck:C qzrq:D zhekou:R yfjine:M sfjine:M "
        "qkjine:M jbr:C";
    const char* repairIndexes = "!bianhao sjch sxrq qzrq khbianhao kb xsbh";
    t << make("spwx", "after-sales repairs of goods the shop sold", repairColumns, repairIndexes);
    t << make("wlspwx", "professional repairs of outside goods", repairColumns, repairIndexes);
    t << make("spwxc", "spare-part lines of both repair kinds",
              "bianhao:C spbianhao:C ckbianhao:C danjia:M zhekou:R shuliang:R xjjine:M avgprice:M "
              "ywybianhao:C khbianhao:C sfsh:T sfjkc:Y",
              "bianhao spbianhao");
    t << make("wxsp", "outside goods registered for repair",
              "bianhao:C spch:C zbianhao:C mingcheng:T pinyin:T bxsj:R djrq:D guige:T xinghao:T "
              "danwei:T yanse:T sxlxr:C lxfs:T bz:T orther1:T orther2:T orther3:T orther4:T",
              "!bianhao spch");

    // --- finance and statistics ---
    t << make("gsqtzc", "other expense entries",
              "id:A zcxm:T gsmc:T jine:M bz:T ywybh:C gscc:C rq:D", "rq gscc");
    t << make("gsqtsr", "other income entries",
              "id:A srxm:T gsmc:T jine:M bz:T ywybh:C gscc:C rq:D", "rq gscc");
    t << make("temp", "work table of the sales summary",
              "liushuihao:C spbianhao:C ckbianhao:C danjia:M shuliang:R zhekou:R xjjine:M "
              "ywybianhao:C khbianhao:C avgprice:M rq:D");
    t << make("tempjh", "work table of the purchase summary",
              "liushuihao:C spbianhao:C ckbianhao:C danjia:M shuliang:R zhekou:R xjjine:M "
              "ywybianhao:C khbianhao:C rq:D");

    // Kept for the data clearing lists; nothing else reads or writes them.
    t << make("cfsp", "reserved (emptied by the data clearing only)", "id:A");
    t << make("chengjiaojl", "reserved (emptied by the data clearing only)", "id:A");
    t << make("djjf1", "reserved (emptied by the data clearing only)", "id:A");
    t << make("thc1", "reserved (emptied by the data clearing only)", "id:A");

    // A new reminder starts open ("未办").
    for (Table& table : t) {
        if (table.name == QLatin1String("shiwutixing"))
            for (Column& c : table.columns)
                if (c.name == QLatin1String("yiban"))
                    c.defaultValue = QStringLiteral("未办");
    }
    return t;
}
#undef PAID_HEADER
}

const QList<Table>& tables()
{
    static const QList<Table> all = build();
    return all;
}
}
