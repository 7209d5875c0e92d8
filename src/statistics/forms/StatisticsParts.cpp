/*
 * Builds what the statistics windows have in common: column lists for their grids, small named
 * widgets and the cross-tab print menu. Both column lists start with a block common to the two
 * sides and then branch on the side of the FactSource for the fields that differ. showRows passes
 * a finished statement on to the SQL model of a grid. The menu is put together from two string
 * lists that are matched by position. No state is kept here, and the widgets belong to the parent
 * handed in.
 */
#include "StatisticsParts.h"

#include "core/FieldCaptions.h"
#include "core/SqlListModel.h"
#include "framework/GridList.h"
#include "core/TdmLookups.h"
#include "core/SlotGuard.h"

#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace StatisticsParts {
namespace {
using F = GridColumn::Format;

// The built-in caption is decoded as UTF-8 because it holds Chinese text; section and key are
// plain Latin-1 names.
QString cap(const char* section, const char* key, const char* builtIn)
{
    return FieldCaptions::caption(QLatin1String(section), QLatin1String(key), QString::fromUtf8(builtIn));
}

// A column gets a footer sum only when summed is true, so a unit price stays without a total while
// a line amount has one.
GridColumn money(const QString& field, const QString& title, bool summed)
{
    GridColumn c(field, title, 90, F::Money);
    if (summed)
        c.sum();
    return c;
}

// Shows up to four decimals instead of the column's default, for quantities and discounts that
// need not be whole.
GridColumn number(const QString& field, const QString& title, bool summed)
{
    GridColumn c(field, title, 70, F::Number);
    c.decimals = 4;
    if (summed)
        c.sum();
    return c;
}
}

// The price column takes its field name from the source, so one list serves both sides. Quantity
// and amount are summed; price and discount are not, since adding them up over lines gives no
// meaningful figure. The text 合计： in the product name column labels the footer row.
GridColumns reportColumns(const Statistics::FactSource& source)
{
    const bool sales = source.side == Statistics::Side::Sales;
    GridColumns c{
        GridColumn("ckmingcheng", cap("ck", "mingcheng", "仓库名称"), 90),
        GridColumn("spmingcheng", cap("sp", "mingcheng", "商品名称"), 140).text(QStringLiteral("合计：")),
        GridColumn("spguige", cap("sp", "guige", "商品规格"), 90),
        GridColumn("spxinghao", cap("sp", "xinghao", "商品型号"), 90),
        GridColumn("spyanse", cap("sp", "yanse", "商品颜色"), 70),
        money(source.priceField, QStringLiteral("单价"), false),
        number("shuliang", QStringLiteral("数量"), true),
        number("zhekou", QStringLiteral("折扣"), false),
        money("xjjine", QStringLiteral("小计金额"), true),
        GridColumn("ch1", cap("chother", "ch1", "串号"), 140),
    };
    // Gross profit is added for sales only. The tail also differs in order: sales show the name
    // before the date, purchases the date before the name.
    if (sales) {
        c << money("mltj", QStringLiteral("毛利"), true) << GridColumn("khmingcheng", cap("sjk", "mingcheng", "姓名"), 90)
          << GridColumn("xsrq", QStringLiteral("日期"), 90, F::Date) << GridColumn("sfpf", QStringLiteral("方式"), 60);
    } else {
        c << GridColumn("jhrq", QStringLiteral("日期"), 90, F::Date)
          << GridColumn("khmingcheng", cap("sjk", "mingcheng", "姓名"), 90);
    }
    return c;
}

// The fields are mostly not those of reportColumns (czspmc here, spmingcheng there), so a list
// fits only rows that carry its own names.
GridColumns detailColumns(const Statistics::FactSource& source, bool withCommission)
{
    const bool sales = source.side == Statistics::Side::Sales;
    GridColumns c{
        GridColumn("czywymc", cap("ywy", "mingcheng", "业务员"), 80),
        GridColumn("czspmc", cap("sp", "mingcheng", "商品名称"), 140).text(QStringLiteral("合计：")),
        GridColumn("czspguige", cap("sp", "guige", "商品规格"), 90),
        GridColumn("czspxh", cap("sp", "xinghao", "商品型号"), 90),
        GridColumn("czspyanse", cap("sp", "yanse", "商品颜色"), 70),
        money(source.priceField, QStringLiteral("单价"), false),
        number("shuliang", QStringLiteral("数量"), true),
        number("zhekou", QStringLiteral("折扣"), false),
        money("xjjine", QStringLiteral("小计金额"), true),
    };
    if (sales) {
        c << money("mltj", QStringLiteral("毛利"), true) << GridColumn("czkhmc", cap("sjk", "mingcheng", "姓名"), 90)
          << GridColumn("zdyms", QStringLiteral("描述"), 100) << GridColumn("czckmc", QStringLiteral("仓库名称"), 90)
          << GridColumn("xsrq", QStringLiteral("销售日期"), 90, F::Date)
          << GridColumn("ch1", cap("chother", "ch1", "串号"), 140) << GridColumn("sfpf", QStringLiteral("方式"), 60);
        // The commission column depends on the flag within the sales branch; for purchases
        // withCommission has no effect.
        if (withCommission)
            c << money("khjf", QStringLiteral("员工提成"), true);
    } else {
        c << GridColumn("czkhmc", cap("sjk", "mingcheng", "姓名"), 90) << GridColumn("czckmc", QStringLiteral("仓库名称"), 90)
          << GridColumn("jhrq", QStringLiteral("日期"), 90, F::Date) << GridColumn("ch1", cap("chother", "ch1", "串号"), 140);
    }
    return c;
}

// The order fields are passed apart from the SQL, each ascending and in their given sequence, so
// the first one ranks highest. The totals statement goes along with its own binds, separate from
// those of the rows.
void showRows(GridList* list, const Statistics::Select& rows)
{
    SqlListModel::Reading r;
    for (const QString& f : rows.order)
        r.order.append({f, Qt::AscendingOrder});
    r.totalsSql = rows.totalsSql;
    r.totalsBinds = rows.totalsBinds;
    r.totals = rows.totals;
    list->sql()->setQuery(rows.sql, rows.binds, rows.keyColumn, r);
}

QLabel* banner(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("Image1"));
    l->setFixedHeight(40);
    return l;
}

QDateEdit* dateEdit(QWidget* parent, const char* objectName, const QDate& date)
{
    auto* d = new QDateEdit(date, parent);
    d->setObjectName(QLatin1String(objectName));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

QPushButton* button(QWidget* parent, const char* objectName, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(objectName));
    return b;
}

QString printingSalesperson()
{
    return dm().lookupName(TdmLookups::Lookup::Salesperson, dm().CurrentSalespersonCode);
}

QString company() { return dm().company().userunitname; }

// The sequence must stay that of crossTabTexts, because crossTabMenu joins the two lists by index.
QStringList crossTabTemplates(const QString& family)
{
    QStringList t;
    for (const char* part : {"仓库", "客户", "日期", "业务员"})
        t << family + QStringLiteral("(") + QString::fromUtf8(part) + QStringLiteral(").fr3");
    return t;
}

QStringList crossTabTexts(const Statistics::FactSource& source)
{
    const QString party = source.side == Statistics::Side::Sales ? QStringLiteral("按客户") : QStringLiteral("按供货商");
    return {QStringLiteral("按仓库"), party, QStringLiteral("按日期"), QStringLiteral("按业务员")};
}

// The parent owns the menu and is also the context of the connections, so they end when it is
// destroyed.
QMenu* crossTabMenu(QWidget* parent, const Statistics::FactSource& source, const QString& family,
                    const std::function<void(const QString&, bool)>& print)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("pmdy"));
    const QStringList templates = crossTabTemplates(family);
    const QStringList texts = crossTabTexts(source);
    for (bool design : {false, true}) {
        if (design)
            menu->addSeparator();
        for (int i = 0; i < templates.size(); ++i) {
            QAction* a = menu->addAction(texts.at(i) + (design ? QStringLiteral("（设计）") : QStringLiteral("（打印）")));
            // Prints are named N2 to N5 and designs N7 to N10. For example, the second design
            // entry has i = 1 and becomes N8, with the 客户 template.
            a->setObjectName(QStringLiteral("N%1").arg(design ? 7 + i : 2 + i));
            const QString t = templates.at(i);
            // Everything is captured by value: print is a reference parameter and t a loop local,
            // and both may be gone when the entry is clicked.
            QObject::connect(a, &QAction::triggered, parent, [print, t, design] { guarded([&] { print(t, design); }); });
        }
    }
    return menu;
}
}
