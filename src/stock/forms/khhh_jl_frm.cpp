/*
 * Shows the loan balances per customer and product as a fixed list with no period to choose. The
 * constructor hides the inherited filter controls, adds its own two buttons and sets the query
 * itself, so no later call is needed to fill the list. Purging changes the stored rows and then
 * reloads that same query.
 */
#include "khhh_jl_frm.h"

#include "core/FieldCaptions.h"
#include "core/SlotGuard.h"
#include "framework/DataGrid.h"
#include "stock/LoanQueries.h"

#include <QAction>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

Tkhhh_jl_frm::Tkhhh_jl_frm(QWidget* parent) : TB_ck_frm(parent)
{
    setObjectName(QStringLiteral("khhh_jl_frm"));
    setWindowTitle(QStringLiteral("客户借货汇总"));
    setBannerTitle(QStringLiteral("客户借货汇总"));
    // The element type is spelled out because the entries are pointers of different widget
    // classes. The two labels are found by object name, and findChild gives null when there is no
    // match, hence the test before hide().
    for (QWidget* w : std::initializer_list<QWidget*>{fromDate, toDate, queryButton, hiddenQueryButton, showAllButton,
                                                      findChild<QLabel*>(QStringLiteral("fromLabel")),
                                                      findChild<QLabel*>(QStringLiteral("toLabel"))})
        if (w)
            w->hide();
    viewAction->setVisible(false);
    deleteAction->setVisible(false);

    purgeButton = new QPushButton(QStringLiteral("去除为零商品"), this);
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    for (QPushButton* b : {purgeButton, closeButton}) {
        // In a QDialog an auto-default button can be pressed by Enter, which here could start the
        // purge.
        b->setAutoDefault(false);
        filterLayout()->addWidget(b);
    }
    connect(purgeButton, &QPushButton::clicked, this, [this] {
        guarded([&] {
            // The purge comes first so that the reload no longer finds the deleted rows. If it
            // throws, the reload is skipped.
            LoanQueries::purgeZeroBalances();
            list->reload();
        });
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    using FieldCaptions::caption;
    using F = GridColumn::Format;
    const QString sp = QStringLiteral("sp");
    list->setColumns({
        GridColumn("khmc", "客户姓名", 100),
        GridColumn("spmc", caption(sp, QStringLiteral("mingcheng"), QStringLiteral("商品名称")), 140),
        GridColumn("spguige", caption(sp, QStringLiteral("guige"), QStringLiteral("商品规格")), 90),
        GridColumn("spxinghao", caption(sp, QStringLiteral("xinghao"), QStringLiteral("商品型号")), 90),
        GridColumn("spdanwei", caption(sp, QStringLiteral("danwei"), QStringLiteral("单位")), 50),
        GridColumn("shuliang", "数量", 70, F::Number),
    });
    grid->setFooterVisible(false);   // the summary has no totals row
    const DocumentQuery::Select s = LoanQueries::summary();
    list->setQuery(s.sql, s.binds, QStringLiteral("id"));
}

void Tkhhh_jl_frm::FormShow()
{
    TB_ck_frm::FormShow();
    // The size is set before the move because rect() is used for centring. With an available area
    // of 1920 x 1040 at the origin, the centres are (959, 519) and (359, 229), so the window goes
    // to (600, 290).
    resize(720, 460);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
