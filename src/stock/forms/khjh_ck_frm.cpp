/*
 * Lists the goods still out on loan and starts the follow-up forms from it. The toolbar buttons
 * and the popup entries meet in handOver(), which creates the target form, gives it what
 * currentHandOver() reads from the current row, and then runs it. The list query is set once in
 * the constructor, and refresh() repeats it.
 */
#include "khjh_ck_frm.h"

#include "LoanForms.h"
#include "core/FieldCaptions.h"
#include "core/SlotGuard.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

Tkhjh_ck_frm::Tkhjh_ck_frm(QWidget* parent) : TB_ck_frm(parent)
{
    setObjectName(QStringLiteral("khjh_ck_frm"));
    setWindowTitle(QStringLiteral("客户借货列表"));
    setBannerTitle(QStringLiteral("借货列表"));
    // Every outstanding row, whatever its date: no period, nothing to view or delete.
    for (QWidget* w : std::initializer_list<QWidget*>{fromDate, toDate, queryButton, hiddenQueryButton, showAllButton,
                                                      findChild<QLabel*>(QStringLiteral("fromLabel")),
                                                      findChild<QLabel*>(QStringLiteral("toLabel"))})
        if (w)
            w->hide();
    viewAction->setVisible(false);
    deleteAction->setVisible(false);

    // Creates a button, appends it to the filter bar and returns it, so the order of the calls
    // below is the order on screen. Auto-default is off so that Enter does not press one of them.
    auto button = [this](const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setAutoDefault(false);
        filterLayout()->addWidget(b);
        return b;
    };
    lendButton = button("客户借货");
    giveBackButton = button("客户还货");
    convertButton = button("转销售");
    summaryButton = button("借货查看");
    refreshButton = button("刷新");
    connect(lendButton, &QPushButton::clicked, this,
            [this] { guarded([&] { FormCatalog::open(QStringLiteral("khjh_xs_frm")); }); });
    // The toolbar passes true for the whole lend. The popup entries below open the same two forms
    // with false, for the current row alone.
    connect(giveBackButton, &QPushButton::clicked, this,
            [this] { guarded([&] { handOver(QStringLiteral("khhh_xs_frm"), true); }); });
    connect(convertButton, &QPushButton::clicked, this,
            [this] { guarded([&] { handOver(QStringLiteral("khjh_xstj_frm"), true); }); });
    connect(summaryButton, &QPushButton::clicked, this,
            [this] { guarded([&] { FormCatalog::open(QStringLiteral("khhh_jl_frm")); }); });
    connect(refreshButton, &QPushButton::clicked, this, [this] { guarded([&] { refresh(); }); });
    giveBackLineAction = list->addPopupAction(QStringLiteral("N2a"), QStringLiteral("客户还货"),
                                              [this] { handOver(QStringLiteral("khhh_xs_frm"), false); });
    convertLineAction = list->addPopupAction(QStringLiteral("N3a"), QStringLiteral("借货转销售"),
                                             [this] { handOver(QStringLiteral("khjh_xstj_frm"), false); });

    using FieldCaptions::caption;
    using F = GridColumn::Format;
    const QString sp = QStringLiteral("sp");
    list->setColumns({
        GridColumn("bianhao", "编号", 110),
        GridColumn("khmc", "客户姓名", 90).text(QStringLiteral("合计：")),
        GridColumn("spmc", caption(sp, QStringLiteral("mingcheng"), QStringLiteral("商品名称")), 140).count(),
        GridColumn("spdanwei", caption(sp, QStringLiteral("danwei"), QStringLiteral("单位")), 50),
        GridColumn("spxinghao", caption(sp, QStringLiteral("xinghao"), QStringLiteral("商品型号")), 90),
        GridColumn("spguige", caption(sp, QStringLiteral("guige"), QStringLiteral("商品规格")), 90),
        GridColumn("ckmc", "仓库名称", 90),
        GridColumn("sysl", "借货数量", 70, F::Number).sum(),
        GridColumn("riqi", "日期", 90, F::Date),
        GridColumn("zbianhao", "自编号", 80),
        GridColumn("bz", "备注", 120),
        GridColumn("ch1", FieldCaptions::serialWord(), 160),
    });
    // The grid's own footer caption is emptied because the customer column already carries the
    // totals word as its footer text.
    grid->setFooterCaption(QString());   // "合计：" stands under the customer
    const DocumentQuery::Select s = LoanQueries::outstandingLines();
    list->setQuery(s.sql, s.binds, QStringLiteral("id"));
}

void Tkhjh_ck_frm::refresh() { list->reload(); }

// Fills one of the two fields and leaves the other empty, which tells the receiver what is meant.
// For a row with id 57 and lend number A12, true gives {0, "A12"} and false gives {57, ""}. An
// empty list gives a default hand-over.
LoanQueries::HandOver Tkhjh_ck_frm::currentHandOver(bool wholeLend) const
{
    if (list->isEmpty())
        return {};
    if (wholeLend)
        return {0, list->currentValue(QStringLiteral("bianhao")).toString()};
    return {list->currentValue(QStringLiteral("id")).toLongLong(), {}};
}

void Tkhjh_ck_frm::handOver(const QString& form, bool wholeLend)
{
    // Tested before the form is created, so nothing opens when there is no row to hand over.
    if (list->isEmpty())
        return;
    QWidget* w = FormCatalog::create(form);
    // The form takes the hand-over through the LoanHandOverTarget interface, so this class needs
    // no knowledge of the concrete forms. A form without that interface is still run, but receives
    // nothing. The data must be given before run(), since the form is shown there.
    if (auto* target = dynamic_cast<LoanHandOverTarget*>(w))
        target->takeHandOver(currentHandOver(wholeLend));
    ModalRunner::run(w);
}
