/*
 * Builds the fixed tables of what the shells can open and runs the checks that stand between a
 * click and a form. The main window's table is built once; the tables of the page-switching shell
 * and the page shell are derived from it, borrowing its rights and refusal texts by form key, so a
 * right changed in the main table reaches them too. A shell takes an entry, asks isAvailable()
 * whether the program has its target, and hands form entries to open(). That applies the
 * older-file refusal, the right and the warehouse condition in this order before the form
 * catalogue is asked for the form.
 */
#include "Navigation.h"

#include "core/Database.h"
#include "core/Prompt.h"
#include "core/Rights.h"
#include "core/SlotGuard.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "framework/FormCatalog.h"

namespace Navigation {
namespace {
using P = NavEntry::Place;
using K = NavEntry::Kind;

// Both texts are set up when the program starts, and buildTable() copies them into the entries.
// The tables should therefore first be asked for from running code, not from the initialiser of
// another file's global, which may run before these two exist.
const QString kNoRight = QStringLiteral("没有权限");
const QString kYouNoRight = QStringLiteral("您没有权限");

// The id comes from the tag: 100 gives "PNGButton1" and 110 gives "PNGButton11". Changing a tag
// renames the button, and find() no longer knows the old id.
NavEntry top(int tag, const char* caption, const char* form, const char* right, const QString& refusal,
             K kind = K::Form)
{
    NavEntry e;
    e.id = QStringLiteral("PNGButton%1").arg(tag - 99);
    e.caption = QString::fromUtf8(caption);
    e.place = P::Top;
    e.form = QString::fromLatin1(form);
    e.right = QString::fromLatin1(right);
    // A row without a right never carries a refusal, whatever text was passed, so an empty right
    // and an empty refusal go together in the whole table.
    e.refusal = e.right.isEmpty() ? QString() : refusal;
    e.kind = kind;
    return e;
}

NavEntry page(int index, const char* caption, const char* form, const char* right, const QString& refusal,
              bool hidden = false)
{
    NavEntry e;
    // The page index is part of the id because one form may stand on several pages: the stock form
    // becomes "p1_kc_frm", "p2_kc_frm" and "p5_kc_frm". The same form twice on one page would give
    // two equal ids, and find() would return just the first.
    e.id = QStringLiteral("p%1_%2").arg(index).arg(QString::fromLatin1(form));
    e.caption = QString::fromUtf8(caption);
    e.place = P::Page;
    e.page = index;
    e.form = QString::fromLatin1(form);
    e.right = QString::fromLatin1(right);
    e.refusal = e.right.isEmpty() ? QString() : refusal;
    e.hidden = hidden;
    return e;
}

// Menu ids are written out by hand, since several rows have no form to derive one from. Form key
// and right key are separate strings and may be spelled differently: "Fbackup" names the form,
// "FBackup" the right.
NavEntry menu(const char* id, const char* caption, const char* form, const char* right, const QString& refusal,
              K kind = K::Form, bool hidden = false)
{
    NavEntry e;
    e.id = QString::fromLatin1(id);
    e.caption = QString::fromUtf8(caption);
    e.place = P::Menu;
    e.form = QString::fromLatin1(form);
    e.right = QString::fromLatin1(right);
    e.refusal = e.right.isEmpty() ? QString() : refusal;
    e.kind = kind;
    e.hidden = hidden;
    return e;
}

// A form listed more than once carries the same right and refusal in each of its rows. Keep it so:
// repeated() reads the first matching row and would not notice a later one that differs.
QList<NavEntry> buildTable()
{
    QList<NavEntry> t;
    // Top picture buttons (Tag 100-110).
    t << top(100, "客户管理", "kh_jiben_frm", "kh_jiben_frm", kYouNoRight)
      << top(101, "入库单", "jinhuo_xs_frm", "jinhuo_xs_frm", kNoRight)
      << top(102, "全款销售单", "xs_xs_frm", "xs_xs_frm", kNoRight);
    // Built apart from the chain because top() has no parameter for maximised. It is streamed in
    // straight after tag 102, which keeps the buttons in tag order.
    NavEntry pos = top(103, "欠款销售单", "xs_xspos_frm", "", {});
    pos.maximised = true;
    t << pos
      << top(104, "库存查寻", "kc_frm", "kc_frm", kNoRight)
      << top(105, "库存报警", "warning_frm", "warning_frm", kYouNoRight)
      << top(106, "销售汇总", "tj_frm", "tj_frm", kNoRight)
      << top(107, "应收应付", "gsccmx_frm", "gsccmx_frm", kNoRight)
      << top(108, "收支管理", "tj_cwtj_frm", "tj_cwtj_frm", kNoRight)
      << top(109, "系统锁定", "Form5", "", {}, K::Relogin)
      << top(110, "事件提醒", "hytixing_frm", "", {});

    // 基础数据
    t << page(0, "员工信息", "ywy_jiben_frm", "ywy_jiben_frm", kNoRight)
      << page(0, "供货商信息", "ghs_jiben_frm", "ghs_jiben_frm", kNoRight)
      << page(0, "仓库信息", "ck_jiben_frm", "ck_jiben_frm", kNoRight)
      << page(0, "店面信息", "fd_jiben_frm", "fd_jiben_frm", kNoRight, true)
      << page(0, "账户信息", "gscc_jiben_frm", "gscc_jiben_frm", kNoRight)
      << page(0, "客户信息", "kh_jiben_frm", "kh_jiben_frm", kYouNoRight);
    // Built apart to set needsWarehouse, which makes open() look for a row in ck before it shows
    // the form.
    NavEntry products = page(0, "产品信息", "sp_jiben_frm", "sp_jiben_frm", kNoRight);
    products.needsWarehouse = true;
    t << products << page(0, "其它功能", "qtgn_frm", "", {}, true);

    // 采购入库
    t << page(1, "进货单", "jinhuo_xs_frm", "jinhuo_xs_frm", kNoRight)
      << page(1, "退货单", "gsth_xs_frm", "gsth_xs_frm", kNoRight)
      << page(1, "退货列表", "gsth_ck_frm", "gsth_ck_frm", kNoRight)
      << page(1, "进货列表", "jinhuo_ck_frm", "jinhuo_ck_frm", kNoRight)
      << page(1, "库存", "kc_frm", "kc_frm", kNoRight);

    // 批发
    t << page(2, "销售单", "xs_xs_frm", "xs_xs_frm", kNoRight)
      << page(2, "客户退货单", "khth_xs_frm", "khth_xs_frm", kNoRight)
      << page(2, "销售列表", "xs_ck_frm", "xs_ck_frm", kNoRight)
      << page(2, "客户退货列表", "khth_ck_frm", "khth_ck_frm", kNoRight)
      << page(2, "库存", "kc_frm", "kc_frm", kNoRight)
      << page(2, "借货列表", "khjh_ck_frm", "", {});

    // 统计报表
    t << page(3, "进货报表", "tj_jh_frm", "tj_jh_frm", kYouNoRight)
      << page(3, "进货明细", "tj_jhmx_frm", "tj_jhmx_frm", kYouNoRight)
      << page(3, "进货统计", "tj_jhfl_frm", "tj_jhfl_frm", kYouNoRight)
      << page(3, "营业报表", "tj_yybb_frm", "tj_yybb_frm", kNoRight)
      << page(3, "财务查询", "tj_cwtj_frm", "tj_cwtj_frm", kNoRight)
      << page(3, "销售报表", "tj_frm", "tj_frm", kNoRight)
      << page(3, "销售明细", "tj_mx_frm", "tj_mx_frm", kNoRight)
      << page(3, "销售统计", "tj_fl_frm", "tj_fl_frm", kNoRight);
    // The serial trace button; its caption is the serial-number word of the settings.
    NavEntry serials = page(3, "串号", "spch_ck_frm", "spch_ck_frm", kNoRight);
    // Replaces the generated "p3_spch_ck_frm", so this button is found under its own object name
    // and not by the page pattern.
    serials.id = QStringLiteral("RzBmpButton2");
    t << serials;

    // 财务管理
    t << page(4, "财务查询", "gsccmx_frm", "gsccmx_frm", kNoRight)
      << page(4, "积分查看", "jf_ck_frm", "jf_ck_frm", kNoRight)
      << page(4, "供应商往来打款", "ghswldk_frm", "ghswldk_frm", kNoRight)
      << page(4, "积分单据", "jf_xs_frm", "jf_xs_frm", kNoRight)
      << page(4, "其它收入列表", "gsqtsrlb_frm", "gsqtsrlb_frm", kNoRight)
      << page(4, "其它收入", "gsqtsr_frm", "gsqtsr_frm", kNoRight)
      << page(4, "其它支出", "gsqtzc_frm", "gsqtzc_frm", kNoRight)
      << page(4, "其它支出列表", "gsqtzclb_frm", "gsqtzclb_frm", kNoRight)
      << page(4, "客户往来打款", "khwldk_frm", "khwldk_frm", kNoRight);

    // 收支管理
    t << page(5, "店别", "db_frm", "db_frm", kNoRight, true)
      << page(5, "积分", "jf_frm", "jf_frm", kNoRight, true)
      << page(5, "会员级别", "djjf_frm", "djjf_frm", kNoRight, true)
      << page(5, "商品类折扣", "spzk_frm", "spzk_frm", kNoRight, true)
      << page(5, "库存", "kc_frm", "kc_frm", kNoRight)
      << page(5, "拆分普通商品", "cfsp_pt_frm", "cfsp_pt_frm", kNoRight)
      << page(5, "库存报警", "warning_frm", "warning_frm", kYouNoRight)
      << page(5, "预定单", "gs_yuding_frm", "gs_yuding_frm", kNoRight)
      << page(5, "预定进货列表", "gsyd_ck_frm", "gsyd_ck_frm", kNoRight)
      << page(5, "调拨列表", "diaoboz_ck_frm", "diaoboz_ck_frm", kNoRight)
      << page(5, "调拨单", "diaoboz_frm", "diaoboz_frm", kNoRight)
      << page(5, "拆分打包", "kbcaifen_frm", "kbcaifen_frm", kNoRight)
      << page(5, "打包商品", "kbzengjia_frm", "kbzengjia_frm", kNoRight)
      << page(5, "客户预定列表", "khyd_ck_frm", "khyd_ck_frm", kNoRight)
      << page(5, "客户预定", "kh_yuding_frm", "kh_yuding_frm", kNoRight);

    // 零售
    t << page(6, "售后维修", "spwx_frm", "spwx_frm", kNoRight)
      << page(6, "专业维修", "wlspwx_frm", "wlspwx_frm", kNoRight)
      << page(6, "维修查询", "wxcx_ck_frm", "wxcx_ck_frm", kNoRight);

    // Main menu: "文件", "帮助", "在线咨询购买".
    t << menu("N_logpass", "权限管理", "logpass_frm", "logpass_frm", kNoRight)
      << menu("N_backup", "备份恢复", "Fbackup", "FBackup", kNoRight)
      << menu("N_company", "公司信息", "Company_frm", "Company_frm", kNoRight)
      << menu("N_connection", "更改设置", "con_frm", "", {}, K::Form, true)
      << menu("N_clearall", "清除数据", "clear_all", "", {}, K::Action)
      << menu("N_clearbusiness", "保留基本数据", "clear_business", "", {}, K::Action)
      << menu("N_login", "登陆", "Form5", "", {}, K::Relogin)
      << menu("N_upgrade", "升级数据库", "updata_frm", "", {})
      << menu("N_print", "打印设置", "print_option_frm", "", {})
      << menu("N_skins", "设置皮肤", "", "", {}, K::Skins, true)
      << menu("N_help", "使用说明", "", "", {}, K::HelpFile)
      << menu("N_video", "视频帮助", "", "", {}, K::VideoHelp, true)
      << menu("N_consult", "在线咨询购买", "zx_frm", "", {});
    return t;
}

// The same forms in the other shells, each named by its catalogue key and opened with the right
// and refusal of the main window's entry above; the shells place and name them their own way.
// `right` given: the shell's own (empty: none), for a form the main window does not check so or
// does not show.
struct Repeat {
    int page;              // the page-switching shell's page (1-6); 0 for a link of the page shell
    const char* caption;   // a link's name is also its id
    const char* form;
    // Null and "" mean different things here. Null takes right and refusal from the main table, ""
    // opens the form without a right check, and another string is checked as the right key.
    const char* right = nullptr;
    // Read only when the row gives a non-empty right of its own; otherwise the refusal comes from
    // the main table or stays empty.
    bool youNoRight = false;
};

// TMain_frm's pages, each in its order.
const Repeat kPageShell[] = {
    {1, "进货单", "jinhuo_xs_frm"}, {1, "退货单", "gsth_xs_frm"}, {1, "供货商信息", "ghs_jiben_frm"},
    {1, "退货列表", "gsth_ck_frm"}, {1, "进货列表", "jinhuo_ck_frm"},
    {2, "销售单", "xs_xs_frm"}, {2, "客户退货单", "khth_xs_frm"}, {2, "客户信息", "kh_jiben_frm"},
    {2, "销售列表", "xs_ck_frm"}, {2, "客户退货列表", "khth_ck_frm"},
    {2, "打包商品", "kbzengjia_frm"}, {2, "拆分打包", "kbcaifen_frm"}, {2, "普通商品拆分", "cfsp_pt_frm"},
    {3, "调拨单", "diaoboz_frm"}, {3, "仓库信息", "ck_jiben_frm"}, {3, "库存", "kc_frm"},
    {3, "调拨列表", "diaoboz_ck_frm"}, {3, "库存报警", "warning_frm"},
    {4, "销售报表", "tj_frm"}, {4, "销售明细", "tj_mx_frm"}, {4, "销售统计", "tj_fl_frm"},
    {4, "进货报表", "tj_jh_frm"}, {4, "进货明细", "tj_jhmx_frm"}, {4, "进货统计", "tj_jhfl_frm"},
    {4, "营业报表", "tj_yybb_frm"}, {4, "往来明细", "gsccmx_frm", ""},   // this shell checks no right for it
    {5, "客户往来打款", "khwldk_frm"}, {5, "其它收入", "gsqtsr_frm"}, {5, "财务查询", "tj_cwtj_frm"},
    {5, "供应商往来打款", "ghswldk_frm"}, {5, "其它支出", "gsqtzc_frm"}, {5, "其它收入列表", "gsqtsrlb_frm"},
    {5, "其它支出列表", "gsqtzclb_frm"},
    {6, "维修查询", "wxcx_ck_frm"}, {6, "专业维修", "wlspwx_frm"}, {6, "售后维修", "spwx_frm"},
    {6, "串号查询", "spch_ck_frm"},
};

// TMainForm_frm's links, by the names picture/index.html uses ("$客户$"); the page itself holds
// one link per name (tst_navshells holds the two equal).
const Repeat kLinks[] = {
    {0, "客户", "kh_jiben_frm"}, {0, "职员", "ywy_jiben_frm"}, {0, "供货商", "ghs_jiben_frm"},
    {0, "仓库", "ck_jiben_frm"}, {0, "帐户", "gscc_jiben_frm"}, {0, "商品", "sp_jiben_frm"},
    {0, "入库单", "jinhuo_xs_frm"}, {0, "入库列表", "jinhuo_ck_frm"}, {0, "退货单", "gsth_xs_frm"},
    {0, "退货列表", "gsth_ck_frm"}, {0, "销售单", "xs_xs_frm"}, {0, "销售列表", "xs_ck_frm"},
    {0, "顾客退货单", "khth_xs_frm"}, {0, "顾客退货列表", "khth_ck_frm"}, {0, "客户收付", "khwldk_frm"},
    {0, "供货商收付", "ghswldk_frm"}, {0, "库存", "kc_frm"}, {0, "打包商品", "kbzengjia_frm"},
    {0, "拆分商品", "kbcaifen_frm"}, {0, "调拨商品", "diaoboz_frm"}, {0, "调拨列表", "diaoboz_ck_frm"},
    {0, "客户预定", "kh_yuding_frm"}, {0, "积分", "jf_frm"},
    {0, "换算", "floor_set_frm", "floor_set_frm"},   // the main window has no entry for it
    {0, "往来明细", "gsccmx_frm"}, {0, "客户预定列表", "khyd_ck_frm"}, {0, "公司预定列表", "gsyd_ck_frm"},
    {0, "串号查询", "spch_ck_frm"}, {0, "会员等级", "djjf_frm"}, {0, "商品折扣", "spzk_frm"},
    {0, "财务查询", "tj_cwtj_frm"}, {0, "查询查询（天月）", "tj_frm"}, {0, "销售查询（汇总）", "tj_fl_frm"},
    {0, "销售查询（明细）", "tj_mx_frm"}, {0, "专业维修", "wlspwx_frm"}, {0, "售后维修", "spwx_frm"},
    {0, "维修查询", "wxcx_ck_frm"}, {0, "库存报警", "warning_frm"}, {0, "汇总进货查询", "tj_jhfl_frm"},
    {0, "明细进货查询", "tj_jhmx_frm"}, {0, "天月进货查询", "tj_jh_frm"}, {0, "店面", "fd_jiben_frm"},
    {0, "设置本店", "db_frm"}, {0, "预定进货", "gs_yuding_frm"},
};

// Fills in everything but the id and page, which the two callers set in their own way. Flags such
// as hidden are not taken over from the main table: "店面" is hidden in the main window, yet its
// link entry is not.
NavEntry repeated(const Repeat& r, const QList<NavEntry>& table)
{
    NavEntry e;
    e.caption = QString::fromUtf8(r.caption);
    e.place = P::Page;
    e.form = QString::fromLatin1(r.form);
    // Tests the pointer, not the text, so a row with "" ends here too. "往来明细" on page 4 gets no
    // right this way, while the link of the same name has null and inherits "gsccmx_frm".
    if (r.right) {
        e.right = QString::fromLatin1(r.right);
        e.refusal = e.right.isEmpty() ? QString() : r.youNoRight ? kYouNoRight : kNoRight;
        return e;
    }
    // The first form entry with this key wins. Hidden rows count as well, which is how the links
    // for jf_frm or spzk_frm get their rights although the main window does not show them.
    for (const NavEntry& main : table)
        if (main.kind == K::Form && main.form == e.form) {
            e.right = main.right;
            e.refusal = main.refusal;
            return e;
        }
    // Not in the main window: checked under its own key, which a missing right refuses.
    Q_ASSERT_X(false, "Navigation", r.form);
    // A debug build stops at the assertion above. In a build without assertions the row goes on
    // with its form key as the right, so a forgotten entry is still checked and not open to every
    // user.
    e.right = e.form;
    e.refusal = kNoRight;
    return e;
}
}

const QList<NavEntry>& entries()
{
    // Built on the first call and unchanged afterwards, so references to the list and pointers to
    // its entries hold until the program ends.
    static const QList<NavEntry> table = buildTable();
    return table;
}

const QList<NavEntry>& pageShellEntries()
{
    static const QList<NavEntry> t = [] {
        QList<NavEntry> out;
        for (const Repeat& r : kPageShell) {
            NavEntry e = repeated(r, entries());
            // The same pattern as the main window's page ids, so the two lists overlap:
            // "p1_jinhuo_xs_frm" is in both. Look such an id up in the list of the shell it came
            // from.
            e.id = QStringLiteral("p%1_%2").arg(r.page).arg(e.form);
            e.page = r.page;
            out << e;
        }
        return out;
    }();
    return t;
}

const QList<NavEntry>& linkEntries()
{
    static const QList<NavEntry> t = [] {
        QList<NavEntry> out;
        for (const Repeat& r : kLinks) {
            NavEntry e = repeated(r, entries());
            // The link name serves as the id, so each name may stand only once in kLinks. The page
            // number is not set and stays -1.
            e.id = e.caption;
            out << e;
        }
        return out;
    }();
    return t;
}

// Searches the main window's entries only, not those of the other shells. The pointer refers into
// the static table and must not be deleted; an unknown id gives null, which callers have to test.
const NavEntry* find(const QString& id)
{
    for (const NavEntry& e : entries())
        if (e.id == id)
            return &e;
    return nullptr;
}

bool isAvailable(const NavEntry& entry)
{
    switch (entry.kind) {
    case NavEntry::Kind::Form: return FormCatalog::has(entry.form);
    case NavEntry::Kind::Action: return FormCatalog::hasAction(entry.form);
    // The remaining kinds do not go through the catalogue. Their form may be empty, or a name such
    // as "Form5" that is not looked up here.
    default: return true;
    }
}

bool leadsToUpgrade(const NavEntry& entry)
{
    // the page-switching shell's settings page holds the upgrade and the backup
    return entry.kind == NavEntry::Kind::Form
        && (entry.form == QLatin1String("updata_frm") || entry.form == QLatin1String("Fbackup")
            || entry.form == QLatin1String("dt_peizhi_frm"));
}

// The file is asked anew at each call and nothing is remembered. Each call on an older file shows
// the message again, so call it once per user action.
bool refusedBeforeUpgrade()
{
    const QString older = Database::olderFileRefusal(dm().db());
    if (older.isEmpty())
        return false;
    // as guarded() shows the same refusal when a write meets it
    Prompt::current().error(older, Prompt::defaultCaption());
    return true;
}

// Handles form entries only. For a login, flow, help or skin entry it returns false without a
// message, so the caller has to run those kinds itself.
bool open(const NavEntry& entry)
{
    if (entry.kind != NavEntry::Kind::Form || !isAvailable(entry))
        return false;
    // before the rights: an older file may lack what they read
    if (!leadsToUpgrade(entry) && refusedBeforeUpgrade())
        return false;
    bool opened = false;
    guarded([&] {
        // This return leaves only the lambda; opened is still false, and open() reports that. An
        // entry without a right skips CheckRight altogether.
        if (!entry.right.isEmpty() && !CheckRight(entry.right, entry.refusal))
            return;
        // One row in ck is enough. The check follows the rights, so a user without the right gets
        // the refusal and not the hint about warehouses.
        if (entry.needsWarehouse && !Sql::exists(dm().db(), QStringLiteral("SELECT 1 FROM ck LIMIT 1"))) {
            Prompt::current().info(QStringLiteral("请先输入仓库信息，再输入产品信息"), Prompt::defaultCaption());
            return;
        }
        // Set before the form is opened, so true means that all checks were passed. An error that
        // guarded() catches while the form runs does not turn the result back to false.
        opened = true;
        FormCatalog::open(entry.form, entry.maximised);
    });
    return opened;
}
}
