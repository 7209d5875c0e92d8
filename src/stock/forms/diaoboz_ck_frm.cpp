/*
 * Lists the stored transfers and opens or deletes the one on the current row. The constructor and
 * both search hooks go through load(), so there is one place that builds the query. The view gets
 * no argument: it asks currentDocumentNumber() for the row that is current when it opens.
 */
#include "diaoboz_ck_frm.h"

#include "core/AppError.h"
#include "core/Prompt.h"
#include "framework/FormCatalog.h"
#include "framework/WriteFailure.h"
#include "stock/TransferPosting.h"
#include "stock/TransferQueries.h"

Tdiaoboz_ck_frm::Tdiaoboz_ck_frm(QWidget* parent) : TB_ck_frm(parent)
{
    setObjectName(QStringLiteral("diaoboz_ck_frm"));
    setWindowTitle(QStringLiteral("调拨单列表"));
    setBannerTitle(QStringLiteral("调拨单列表"));
    using F = GridColumn::Format;
    list->setColumns({
        GridColumn("liushuihao", "流水号", 110),
        GridColumn("czck0", "调出仓库", 100),
        GridColumn("czck1", "调入仓库", 100),
        GridColumn("zshuliang", "总数量", 70, F::Number).sum(),
        GridColumn("czywy", "经办业务员", 90),
        GridColumn("riqi", "日期", 90, F::Date),
        GridColumn("beizhu", "备注", 160),
        GridColumn("zddanjuhao", "自定义单据号", 100),
    });
    setReportTemplate(QStringLiteral("调拨单列表列表.fr3"));
    setPrintDesignVisible(true);
    // Loads last, once the columns exist to take the rows.
    load();
}

void Tdiaoboz_ck_frm::load()
{
    // The base supplies both the period and the all-dates switch, which is why query() and
    // showAll() need no code of their own.
    const TransferQueries::Select s = TransferQueries::listTransfers(period(), showsAllDates());
    list->setQuery(s.sql, s.binds, QStringLiteral("liushuihao"));
}

void Tdiaoboz_ck_frm::query() { load(); }
void Tdiaoboz_ck_frm::showAll() { load(); }

QString Tdiaoboz_ck_frm::currentDocumentNumber(const QString&) const
{
    // With no rows the number is empty, and the view's open() then looks nothing up.
    return list->isEmpty() ? QString() : list->currentValue(QStringLiteral("liushuihao")).toString();
}

void Tdiaoboz_ck_frm::viewDocument()
{
    if (!list->isEmpty())
        FormCatalog::open(QStringLiteral("diaoboz_xx_frm"));
}

void Tdiaoboz_ck_frm::deleteDocument()
{
    if (list->isEmpty())
        return;
    // At once, without a question, as the shop has always deleted transfers.
    try {
        TransferPosting::remove(currentDocumentNumber(QString()));
    } catch (const AppError& e) {
        Prompt::show(WriteFailure::text(e, QStringLiteral("删除失败：")));
    }
    // Stands after the try block, so a refused delete reloads the list as well.
    list->reload();
}
