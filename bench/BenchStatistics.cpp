#include "BenchStatistics.h"
#include "BenchTiming.h"

#include "core/Sql.h"
#include "core/SqlListModel.h"
#include "core/Tdm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormCatalog.h"
#include "finance/forms/statistics/tj_fl_frm.h"
#include "finance/forms/statistics/tj_frm.h"
#include "finance/forms/statistics/tj_mx_frm.h"
#include "finance/forms/statistics/tj_yybb_frm.h"
#include "finance/statistics/BusinessReport.h"
#include "finance/statistics/Summary.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <algorithm>
#include <memory>

using namespace Statistics;

namespace {
// A grid's statements bare: COUNT, the first page in the grid's order, the footer sums.
void bareGrid(const Select& s, const QString& order, const QStringList& sums)
{
    const QSqlDatabase db = dm().db();
    Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(s.sql), s.binds);
    QSqlQuery q = Sql::query(db, QStringLiteral("SELECT * FROM (%1) ORDER BY %2 LIMIT 200").arg(s.sql, order), s.binds);
    while (q.next()) {
    }
    q.finish();
    QStringList exprs;
    for (const QString& f : sums)
        exprs << QStringLiteral("SUM(CAST(round(\"%1\" * 10000) AS INTEGER))").arg(f);
    Sql::scalar(db, QStringLiteral("SELECT %1 FROM (%2)").arg(exprs.join(QStringLiteral(", ")), s.sql), s.binds);
}

struct Case {
    const char* form;
    QString measure;
    std::function<void(QWidget*, const Period&)> prepare;   // dates and options before "查找"
    std::function<void(QWidget*)> find;
    std::function<void(const Period&)> bare;
};

StatisticsFigure measureCase(const Case& c, int runs, const Period& year)
{
    StatisticsFigure f;
    f.measure = c.measure;
    if (!FormCatalog::has(QLatin1String(c.form))) {
        f.note = QStringLiteral("not measured: the form is not registered");
        return f;
    }
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        std::unique_ptr<QWidget> w(FormCatalog::create(QLatin1String(c.form)));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        QCoreApplication::processEvents();
        c.prepare(w.get(), year);
        QElapsedTimer t;
        t.start();
        c.find(w.get());
        w->repaint();
        QCoreApplication::processEvents();
        times << t.nsecsElapsed() / 1e6;
        w->close();
    }
    f.ms = BenchTiming::median(times);
    f.bare = BenchTiming::timed(runs, [&] { c.bare(year); });
    return f;
}

QString factOrder(const FactSource& s) { return orderFields(s).join(QStringLiteral(", ")); }
}

QList<StatisticsFigure> statisticsFigures(int runs, const QDate& lastDay, const std::function<bool(const QString&)>& wanted)
{
    const Period year{lastDay.addYears(-1).addDays(1), lastDay};
    const auto monthPage = [](QWidget* w, const Period& p) {
        auto* f = static_cast<Ttj_frm*>(w);
        f->fromDate->setDate(p.from);
        f->toDate->setDate(p.to);
        f->pages->setCurrentIndex(1);
    };
    const auto summaryDates = [](QWidget* w, const Period& p, bool withReturns) {
        auto* f = static_cast<Ttj_fl_frm*>(w);
        f->fromDate->setDate(p.from);
        f->toDate->setDate(p.to);
        f->withReturnsBox->setChecked(withReturns);
    };
    const auto bareSummary = [](const FactSource& s, const Period& p, bool withReturns) {
        Summary::fill(s, p, withReturns);
        const Select g = Summary::group(s, Summary::Key::Party, {});
        QStringList sums{QStringLiteral("数量"), QStringLiteral("金额")};
        if (s.hasCost)
            sums << QStringLiteral("毛利");
        bareGrid(g, QStringLiteral("\"金额\" DESC"), sums);
        const Select top = Summary::topTen(s, Summary::Key::Party, Summary::Measure::Amount);
        QSqlQuery q = Sql::query(dm().db(), top.sql, top.binds);
        while (q.next()) {
        }
    };
    const QList<Case> cases{
        {"tj_frm", QStringLiteral("Ttj_frm month report (a year's sales)"), monthPage,
         [](QWidget* w) { static_cast<Ttj_frm*>(w)->monthFindButton->click(); },
         [](const Period& p) {
             bareGrid(factRows(sales(), Kind::Both, p, Filter::none()), factOrder(sales()),
                      {QStringLiteral("shuliang"), QStringLiteral("xjjine"), QStringLiteral("mltj")});
         }},
        {"tj_fl_frm", QStringLiteral("Ttj_fl_frm summary 按客户 减退货 with chart (a year)"),
         [&](QWidget* w, const Period& p) { summaryDates(w, p, true); },
         [](QWidget* w) { static_cast<Ttj_fl_frm*>(w)->findButton->click(); },
         [&](const Period& p) { bareSummary(sales(), p, true); }},
        {"tj_mx_frm", QStringLiteral("Ttj_mx_frm detail 实际销售 (a year)"),
         [](QWidget* w, const Period& p) {
             auto* f = static_cast<Ttj_mx_frm*>(w);
             f->fromDate->setDate(p.from);
             f->toDate->setDate(p.to);
             f->kindButtons.at(2)->setChecked(true);
         },
         [](QWidget* w) { static_cast<Ttj_mx_frm*>(w)->queryButton->click(); },
         [](const Period& p) {
             bareGrid(factRows(sales(), Kind::Both, p, Filter::none(), Names::Detail), factOrder(sales()),
                      {QStringLiteral("shuliang"), QStringLiteral("xjjine"), QStringLiteral("mltj")});
         }},
        {"tj_yybb_frm", QStringLiteral("Ttj_yybb_frm business report 全部 (a year)"),
         [](QWidget* w, const Period& p) {
             auto* f = static_cast<Ttj_yybb_frm*>(w);
             f->fromDate->setDate(p.from);
             f->toDate->setDate(p.to);
         },
         [](QWidget* w) { static_cast<Ttj_yybb_frm*>(w)->queryButton->click(); },
         [](const Period& p) {
             bareGrid(BusinessReport::build(p, BusinessReport::AllWarehouses), QStringLiteral("cpbh"),
                      {QStringLiteral("进货"), QStringLiteral("进货金额"), QStringLiteral("公司退货"), QStringLiteral("退货金额"),
                       QStringLiteral("销售"), QStringLiteral("销售金额"), QStringLiteral("客户退货"),
                       QStringLiteral("客户退货金额"), QStringLiteral("库存")});
         }},
        {"tj_jhfl_frm", QStringLiteral("Ttj_jhfl_frm purchase summary with chart (a year)"),
         [&](QWidget* w, const Period& p) { summaryDates(w, p, false); },
         [](QWidget* w) { static_cast<Ttj_fl_frm*>(w)->findButton->click(); },
         [&](const Period& p) { bareSummary(purchases(), p, false); }},
    };
    QList<StatisticsFigure> figures;
    for (const Case& c : cases)
        if (wanted(c.measure))
            figures << measureCase(c, runs, year);
    return figures;
}
