/*
 * Sets up the shared party list for suppliers and adds an export button, a popup entry for
 * payments and the SMS entries. The list reads its rows through listSql, which joins in the
 * salesperson's name. Choosing a row hands the supplier's name to the form that asked for it.
 */
#include "ghs_jiben_frm.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"
#include "masterdata/sms/forms/SmsCommands.h"
#include "ghs_caozuo_frm.h"

Tghs_jiben_frm::Tghs_jiben_frm(QWidget* parent)
    : PartyList(PartyKind::Supplier, QStringLiteral("ghs_jiben_frm"), QStringLiteral("供货商信息"), parent)
{
    GridColumns cols = columns({"bianhao", "zbianhao", "mingcheng", "pinyin", "xingbie", "nianling", "dianhua", "shouji",
                                "qiankuanje", "yucunje", "jiesuanje", "dizhi", "qq", "Email", "ywyxm", "jbywyxm", "sfmr",
                                "jdrq"},
                               {"qiankuanje", "yucunje", "jiesuanje"}, {"jdrq"}, {"qiankuanje", "yucunje", "jiesuanje"});
    // The raw salesperson code stays in the row but out of sight, as ywyxm shows the name instead.
    // The index is used unchecked, so the column must be in the list above.
    cols[gridColumnIndex(cols, QStringLiteral("jbywyxm"))].hidden();
    setColumnTable(cols);
    setTreeVisible(false);
    setEnterPicks(false);
    putDeleteBeforeModify();
    openList();
    addExportButton();
    // Payments on account, handed the current supplier's code.
    list->addPopupAction(QStringLiteral("N6"), QStringLiteral("往来打款"), [this] {
            // Without a row there is no supplier code to hand over.
            if (list->isEmpty())
                return;
            QWidget* f = FormCatalog::create(QStringLiteral("ghswldk_frm"));
            // Has to be set before run, which shows the form.
            f->setProperty("PartyCode", list->currentValue(QStringLiteral("bianhao")));
            ModalRunner::run(f);
        })->setEnabled(FormCatalog::isInstalled() && FormCatalog::has(QStringLiteral("ghswldk_frm")));
    // SMS opens forms of a later subsystem; off until those exist.
    addInactiveEntries({{QStringLiteral("RzBitBtn3"), QStringLiteral("单独发短信")},
                        {QStringLiteral("RzBitBtn4"), QStringLiteral("群发短信")}},
                       {{QStringLiteral("N8"), QStringLiteral("单独发短信")},
                        {QStringLiteral("N9"), QStringLiteral("群发短信")}});
    // Finds the two buttons and two popup entries by the names given just above, so it must follow
    // addInactiveEntries.
    SmsCommands::attach(this, QStringLiteral("RzBitBtn3"), QStringLiteral("RzBitBtn4"), QStringLiteral("N8"),
                        QStringLiteral("N9"));
}

QString Tghs_jiben_frm::listSql() const
{
    // jbywyxm holds a salesperson's code, matched with bianhao. The LEFT JOIN keeps suppliers
    // without a matching salesperson, with ywyxm null; the alias keeps that name apart from the
    // supplier's own mingcheng.
    return QStringLiteral("SELECT g.*, y.mingcheng AS ywyxm FROM gy g LEFT JOIN yewuyuan y ON y.bianhao = g.jbywyxm");
}

PartyDialog* Tghs_jiben_frm::makeDialog(Mode mode, const QString& code) { return new Tghs_caozuo_frm(mode, code); }

void Tghs_jiben_frm::rowChosen()
{
    pickInto(PartyCallers::supplier(), list->currentValue(QStringLiteral("mingcheng")).toString());
}
