/*
 * Lists recorded stock counts for the period chosen in the base form. The constructor trims the
 * inherited controls and sets the columns, FormCreate runs the first query, and query() passes the
 * select built by Stocktake to the list. The columns must be in place before the query fills them.
 */
#include "kcpd_frm.h"

#include "core/FieldCaptions.h"
#include "framework/DataGrid.h"
#include "stock/Stocktake.h"

#include <QAction>
#include <QPushButton>

namespace {
using F = GridColumn::Format;

GridColumns detailColumns()
{
    // The keys are plain ASCII, while the built-in captions are UTF-8 text, hence the two
    // different conversions.
    auto sp = [](const char* key, const char* builtIn) {
        return FieldCaptions::caption(QStringLiteral("sp"), QLatin1String(key), QString::fromUtf8(builtIn));
    };
    return {
        GridColumn("rq", "日期", 90, F::Date).text(QStringLiteral("合计：")).align(Qt::AlignCenter),
        GridColumn("ckmc", FieldCaptions::caption(QStringLiteral("ck"), QStringLiteral("mingcheng"),
                                                  QStringLiteral("仓库名称")), 100).count(),
        GridColumn("spmc", sp("mingcheng", "商品名称"), 140),
        GridColumn("spguige", sp("guige", "规格"), 80),
        GridColumn("spxinghao", sp("xinghao", "型号"), 80),
        GridColumn("spyanse", sp("yanse", "颜色"), 60),
        GridColumn("sl1", "帐面库存", 70, F::Number).sum(),
        GridColumn("sl2", "实盘数", 70, F::Number).sum(),
        GridColumn("slcha", "盈亏", 70, F::Number).sum(),
        GridColumn("zjine", "金额", 90, F::Money).sum(),
    };
}
}

Tkcpd_frm::Tkcpd_frm(QWidget* parent) : TB_ck_frm(parent)
{
    setObjectName(QStringLiteral("kcpd_frm"));
    setWindowTitle(QStringLiteral("盘点明细"));
    setBannerTitle(QStringLiteral("盘点明细"));
    queryButton->setText(QStringLiteral("查找"));
    // a list of counts: no "全部", nothing to view or delete
    showAllButton->hide();
    viewAction->setVisible(false);
    deleteAction->setVisible(false);
    list->setColumns(detailColumns());
}

void Tkcpd_frm::FormCreate()
{
    // The base set-up runs first because query() reads the period through firstDay() and
    // lastDay().
    TB_ck_frm::FormCreate();
    query();
}

void Tkcpd_frm::query()
{
    // detailSelect fills binds through a reference, so it must run before setQuery receives the
    // list.
    QVariantList binds;
    const QString sql = Stocktake::detailSelect(firstDay(), lastDay(), binds);
    list->setQuery(sql, binds, QStringLiteral("id"));
}
