// The table definitions of the shop database: one entry per table, used both to create a new
// database and to bring an older one up to date.
//
// Column lists are written as "name:kind" words:
//   A counter   P row key (order)   I integer   T text   C code/serial (NOCASE)   K text primary key (NOCASE)
//   R real      M money     D date   DT date-time             Y yes/no text   B blob
// A text column a user types into carries its size after the kind ("beizhu:T200"): the longest
// text it takes, in characters (FieldSizes refuses a longer one before any write).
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
        QString code = word.mid(colon + 1);
        qsizetype digits = code.size();
        while (digits > 0 && code.at(digits - 1).isDigit())
            --digits;
        const int size = code.mid(digits).toInt();
        code.truncate(digits);
        t.columns.append(Column{word.left(colon), kindOf(code), {}, size});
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

// Columns shared by the header tables of documents with payment (the customer return's are
// written out: they take any length).
#define PAID_HEADER "fdbianhao:C50 liushuihao:C50 zddanjuhao:C50"

QList<Table> build()
{
    QList<Table> t;

    // --- application core ---
    t << make("tceshi", "shared counter of every document number and record code",
              "id:A t:T50");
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
              "id:A ckbianhao:C50 spbianhao:C50 sl1:R sl2:R slcha:R jine:M ywy:C50 rq:D",
              "rq spbianhao");
    t << make("jfmx", "points ledger of the customers",
              "id:A khbianhao:C50 ywybianhao:C50 rq:D jf:R shiyou:T200 bz:T200 zj:T50 djh:C50",
              "khbianhao djh rq");
    t << make("temp_baobiao", "work table of the business report per product",
              "id:A cpbh:C50 gsjh:R gsjhje:M gsth:R gsthje:M khxf:R khxfje:M khth:R khthje:M kc:R",
              "cpbh");
    t << make("spfl", "product category tree",
              "keyid:K50 parentid:C50 CataName:T50", "parentid");
    t << make("Pos_Setting", "receipt layout: one row per receipt column",
              "id:A CataType:T50 ColIndex:R Title:T50 Field:T50 Width:R Align:R");
    t << make("myole", "product pictures (one per product)",
              "spid:C50 spimage:B tpgs:T50 pic:T50", "spid");
    t << make("khjiehuo", "lines of customer loans, give-backs and loan conversions",
              "id:A khbianhao:C50 ckbianhao:C50 spbianhao:C50 riqi:D bianhao:C50 zbianhao:C50 shuliang:R "
              "ywybianhao:C50 bz:T50 jh:T50 wc:T50 sysl:R ch1:C200 jhid:I",
              "bianhao khbianhao spbianhao riqi");
    t << make("jiehuo", "quantity on loan per customer and product",
              "id:A khbianhao:C50 spbianhao:C50 shuliang:R", "khbianhao+spbianhao spbianhao");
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
    // The serial texts whose documents the upgrade of a file without the history could not order
    // by their dates (core/UndecidedSerials): no history, and a delete reading a unit by one is refused.
    t << make("spchwd", "serial texts the upgrade could not give a history: deletes reading them are refused",
              "ch1:C", "!ch1");
    t << make("ohterhytixing", "member reminders (once, weekly, monthly)",
              "id:A hymc:T50 hycard:C50 content:T200 context:T riqi:D qtriqi:T50 fs:I");

    // --- master data ---
    // (bianhao, avgPrice): the stock list's amount reads the cost from the index alone.
    t << make("sp", "products",
              "bianhao:C50 zbianhao:C50 mingcheng:T50 pinyin:T50 danwei:T50 xinghao:T50 guige:T50 miaoshu:T200 "
              "jinjia:M lsjia:M pfjia:M pfjia2:M pfjia3:M pfjia4:M leixing:T50 spfl:C50 jifen:R "
              "tiaoxingma:C50 avgPrice:M xianxian:R shangxian:R ygtc:R scchangjia:T50 candi:T50 "
              "sfjkc:Y50 yanse:T50 sfkb:Y50 mc:T50 sfts:Y50 cfptsp:Y50",
              "!bianhao zbianhao tiaoxingma spfl leixing bianhao+avgPrice");
    t << make("spys", "colour list", "id:A yanse:T");
    t << make("spxh", "model list", "id:A xinghao:T");
    t << make("floor", "special-model rows per product",
              "id:A spbianhao:C50 guige:T50 js:R tydw:R mj:T50 sl:R ckbianhao:C50", "spbianhao");
    t << make("khinfo", "customers and members with their balances and points",
              "bianhao:C50 zbianhao:C50 mingcheng:T50 pinyin:T50 zhulxr:T50 dianhua:T200 shouji:T50 youxiang:T50 "
              "qtlxfs:T200 xingbie:T50 zhengjianlx:T50 nianling:T50 zhengjianhao:T50 shuihao:T50 kaihuhang:T50 "
              "yinyangzh:T50 kehuly:T50 kehulx:T50 zhuying:T200 xuqiu:T200 qitams:T200 dizhi:T240 jdrq:DT "
              "yucunje:M qiankuanje:M zhuangtai:T50 fongxuleixing:T50 qq:T50 jiesuanje:M jbywyxm:C50 jifen:R",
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
              "bianhao:C50 zbianhao:C50 mingcheng:T50 pinyin:T50 lianxiren:T50 dianhua:T50 shouji:T50 dizhi:T50 sfmr:Y50",
              "!bianhao mingcheng");
    t << make("gy", "suppliers with their balances",
              "bianhao:C50 zbianhao:C50 mingcheng:T50 pinyin:T50 xingbie:T50 nianling:T50 dianhua:T50 shouji:T50 "
              "dizhi:T50 qq:T50 Email:T50 jiesuanje:M yucunje:M qiankuanje:M jbywyxm:C50 sfmr:Y50 jdrq:D",
              "!bianhao");
    t << make("yewuyuan", "salespeople",
              "bianhao:C zbianhao:C mingcheng:T pinyin:T xingbie:T ruzhiriqi:D sfzaigang:Y "
              "jbgongzi:M ljjiangjin:M yiewufw:T yiewupq:T QQ:T EMAIL:T shouji:T dianhua:T "
              "yuanji:T xianzhu:T",
              "!bianhao");
    t << make("gscc", "company fund accounts (cash boxes and bank accounts) with their balances",
              "bianhao:C50 leixing:T50 kahao:C50 jine:M sfmr:Y50 jdrq:D", "!bianhao leixing+kahao");
    t << make("fd", "branches",
              "bianhao:C50 zbianhao:C50 mingcheng:T50 pinyin:T50 lianxiren:T50 dianhua:T50 shouji:T50 dizhi:T50",
              "!bianhao");

    // --- money rows ---
    // The date index holds the amount: the journal's count and footer read the index alone.
    t << make("gsccmx", "company account journal: one row per money movement",
              "编号:A kahao:C50 jine:M mx:T50 ywybianhao:C50 khmc:T50 gl:C50 lsh:C50 rq:D khbianhao:C50",
              "kahao+rq lsh+gl rq+jine ywybianhao+rq khmc+rq");
    t << make("khhk", "customer ledger: arrears, credits and payments on account",
              "id:A riqi:D khbianhao:C50 ywy:C50 leixing:T50 jine:M caozuo:C50 beizhu:T50 zhanghao:C",
              "khbianhao+riqi caozuo riqi");
    t << make("gyhk", "supplier ledger: arrears, credits and payments on account",
              "id:A riqi:D khbianhao:C50 ywy:C50 leixing:T50 jine:M caozuo:C50 beizhu:T50 zhanghao:C",
              "khbianhao+riqi caozuo riqi");

    // --- stock and serials ---
    // The product's quantities beside its code: the business report's stock per product (every
    // product, each report) and a product's total stock read the index alone, not a row per
    // warehouse through the pair's index.
    t << make("kc", "stock per product and warehouse (a missing row means zero)",
              "spbianhao:C50 kcshuliang:R ckbianhao:C50", "!spbianhao+ckbianhao ckbianhao spbianhao+kcshuliang");
    // A scan looks a serial up in one warehouse: without the pair the planner may walk the
    // warehouse's index (a quarter of a million rows) instead of the serial's.
    t << make("spch", "serial numbers, one row per unit (sl 1 in stock, 0 out)",
              "spbianhao:C rq:D sl:I ckbianhao:C ch1:C ch2:C", "ch1 ch1+ckbianhao spbianhao ckbianhao");

    // --- sales ---
    // The date index holds the sales list's footer sums: a period's (or every) count and footer
    // read the index alone, a few MB in date order, not the headers spread over the file (after
    // a restart with nothing cached: 0.3-0.7 s for a year, 1-3 s for every date).
    t << make("yewuzhu", "sales document headers",
              PAID_HEADER " riqi:D khbianhao:C50 ckbianhao:C50 jbywybianhao:C50 zjine:M zhekou:R "
              "yfjine:M sfjine:M qkjine:M zshuliang:R qita:M beizhu:T50 gscc:C50 chae:T50 zdyouhui:M "
              "sfpf:T50 jifen:R djzhuangtai:M sfshangchuan:T200 yddh:C",
              "!liushuihao riqi+zjine+yfjine+sfjine+qkjine+zshuliang+qita+djzhuangtai khbianhao jbywybianhao gscc");
    // The lines' product and date indexes cover what the statistics sum: a period's count and
    // footers, and the business report's sums per product, read the date index alone, never the
    // lines with their serials.
    t << make("yewuc", "sales document lines",
              "liushuihao:C50 spbianhao:C50 ckbianhao:C50 danjia:M xjjine:M avgprice:M ywybianhao:C50 "
              "khbianhao:C50 sfpf:T50 ch1:C xh:T50 xsrq:D shuliang:R zhekou:R zdyms:T tcds:R jifen:R",
              "liushuihao spbianhao+xsrq+ckbianhao+shuliang+xjjine xsrq+shuliang+xjjine+avgprice+tcds+spbianhao+ckbianhao "
              "khbianhao ywybianhao ckbianhao");
    t << make("th", "customer return headers",
              "fdbianhao:C liushuihao:C zddanjuhao:C riqi:D ckbianhao:C khbianhao:C jbywybianhao:C zjine:M zhekou:R "
              "yfjine:M sfjine:M qkjine:M beizhu:T zshuliang:R qita:M gscc:C chae:T zdyouhui:M jifen:R",
              "!liushuihao riqi khbianhao gscc");
    t << make("thc", "customer return lines",
              "liushuihao:C50 spbianhao:C50 ckbianhao:C50 danjia:M xjjine:M ywybianhao:C50 khbianhao:C50 "
              "avgprice:M ch1:C xh:T thrq:D shuliang:R zhekou:R zdyms:T sfpf:T50 tcds:R jifen:R",
              "liushuihao spbianhao+thrq+ckbianhao+shuliang+xjjine thrq+shuliang+xjjine+avgprice+tcds+spbianhao+ckbianhao "
              "khbianhao ywybianhao ckbianhao");

    // --- purchasing and orders ---
    t << make("jh", "purchase document headers",
              PAID_HEADER " riqi:D khbianhao:C50 ckbianhao:C50 jbywybianhao:C50 zshuliang:R zjine:M "
              "zhekou:R yfjine:M sfjine:M qkjine:M zdyouhui:M chae:T50 gscc:C50 qita:M beizhu:T200",
              "!liushuihao riqi khbianhao gscc");
    t << make("jhc", "purchase document lines",
              "liushuihao:C50 spbianhao:C50 ckbianhao:C50 jinjia:M zhekou:R shuliang:R xjjine:M "
              "ywybianhao:C50 khbianhao:C50 jhrq:D ch1:C xh:T50",
              "liushuihao spbianhao+jhrq+ckbianhao+shuliang+xjjine jhrq+shuliang+xjjine+spbianhao+ckbianhao "
              "khbianhao ywybianhao ckbianhao");
    t << make("gsth", "return-to-supplier headers",
              PAID_HEADER " riqi:D khbianhao:C50 ckbianhao:C50 jbywybianhao:C50 zjine:M zhekou:R "
              "yfjine:M sfjine:M qkjine:M zshuliang:R qita:M beizhu:T50 gscc:C50 chae:T50 zdyouhui:M",
              "!liushuihao riqi khbianhao gscc");
    t << make("gsthc", "return-to-supplier lines",
              "liushuihao:C50 spbianhao:C50 ckbianhao:C50 danjia:M zhekou:R shuliang:R xjjine:M "
              "avgprice:M ywybianhao:C50 khbianhao:C50 ch1:C rq:D xh:T50",
              "liushuihao spbianhao+rq+ckbianhao+shuliang+xjjine rq+shuliang+xjjine+spbianhao+ckbianhao "
              "khbianhao ywybianhao ckbianhao");
    t << make("gsydjh", "purchase order headers",
              PAID_HEADER " riqi:D khbianhao:C50 zjine:M zhekou:R yfjine:M sfjine:M zshuliang:R "
              "qhriqi:D sfdh:Y50 beizhu:T",
              "!liushuihao riqi khbianhao");
    t << make("khyd", "customer reservation headers",
              PAID_HEADER " riqi:D khbianhao:C50 zjine:M zhekou:R yfjine:M sfjine:M zshuliang:R "
              "qhriqi:D sfdh:Y50 beizhu:T",
              "!liushuihao riqi khbianhao");
    t << make("gsydc", "purchase order lines",
              "liushuihao:C50 spbianhao:C50 danjia:M zhekou:R shuliang:R xjjine:M sdsl:R khbianhao:C50",
              "liushuihao spbianhao");
    t << make("khydc", "customer reservation lines",
              "liushuihao:C50 spbianhao:C50 danjia:M zhekou:R shuliang:R xjjine:M sdsl:R khbianhao:C50",
              "liushuihao spbianhao");

    // --- stock operations ---
    t << make("warning", "work table of the stock alarm", "库存数量:R 商品编号:C50", "商品编号");
    t << make("diaoboz", "transfer headers",
              "liushuihao:C50 zddanjuhao:C50 riqi:D jbywybianhao:C50 zshuliang:R beizhu:T50 "
              "ckbianhao0:C50 ckbianhao1:C50",
              "!liushuihao riqi");
    t << make("diaoboc", "transfer lines",
              "liushuihao:C50 spbianhao:C50 ckbianhao0:C50 ckbianhao1:C50 shuliang:R ywybianhao:C50 ch1:C",
              "liushuihao spbianhao");
    t << make("dbsp", "bundle components",
              "bianhao:A sp:C50 spbianhao:C50 spshuliang:R danjia:M zhekou:R avgprice:M kbchangku:C50 chushi:R",
              "sp spbianhao");
    t << make("cfptsp", "split products and their detail product",
              "spbianhao:C50 sp:C50 mxsl:R", "spbianhao sp");

    // --- repairs ---
    const char* repairColumns =
        "bianhao:C50 sjch:C50 sjbh:C50 xsbh:C50 xsjg:M khbianhao:C50 sxrq:D sfxs:T50 kb:T50 sfqz:Y50 pjfy:M "
        "wxfy:M zjje:M xhrq:D gzyy:T50 chuli:T50 bz:T50 wxr:C50 ck:C50 qzrq:D zhekou:R yfjine:M sfjine:M "
        "qkjine:M jbr:C50";
    const char* repairIndexes = "!bianhao sjch sxrq qzrq khbianhao kb xsbh";
    t << make("spwx", "after-sales repairs of goods the shop sold", repairColumns, repairIndexes);
    t << make("wlspwx", "professional repairs of outside goods", repairColumns, repairIndexes);
    t << make("spwxc", "spare-part lines of both repair kinds",
              "bianhao:C50 spbianhao:C50 ckbianhao:C50 danjia:M zhekou:R shuliang:R xjjine:M avgprice:M "
              "ywybianhao:C50 khbianhao:C50 sfsh:T50 sfjkc:Y50",
              "bianhao spbianhao");
    t << make("wxsp", "outside goods registered for repair",
              "bianhao:C50 spch:C50 zbianhao:C50 mingcheng:T50 pinyin:T50 bxsj:R djrq:D guige:T50 xinghao:T50 "
              "danwei:T50 yanse:T50 sxlxr:C50 lxfs:T50 bz:T50 orther1:T50 orther2:T50 orther3:T50 orther4:T50",
              "!bianhao spch");

    // --- finance and statistics ---
    t << make("gsqtzc", "other expense entries",
              "id:A zcxm:T50 gsmc:T50 jine:M bz:T ywybh:C50 gscc:C50 rq:D", "rq gscc");
    t << make("gsqtsr", "other income entries",
              "id:A srxm:T50 gsmc:T50 jine:M bz:T ywybh:C50 gscc:C50 rq:D", "rq gscc");
    t << make("temp", "work table of the sales summary",
              "liushuihao:C50 spbianhao:C50 ckbianhao:C50 danjia:M shuliang:R zhekou:R xjjine:M "
              "ywybianhao:C50 khbianhao:C50 avgprice:M rq:D");
    t << make("tempjh", "work table of the purchase summary",
              "liushuihao:C50 spbianhao:C50 ckbianhao:C50 danjia:M shuliang:R zhekou:R xjjine:M "
              "ywybianhao:C50 khbianhao:C50 rq:D");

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
