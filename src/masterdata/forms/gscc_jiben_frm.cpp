/*
 * Lists the company's accounts and hands a chosen one back as text built from its type and number.
 * Whether the built-in account is listed depends on which forms are open, so the query is chosen
 * anew at each show.
 */
#include "gscc_jiben_frm.h"
#include "gscccz_caozuo_frm.h"

#include "core/FormRegistry.h"
#include "core/Schema.h"

Tgscc_jiben_frm::Tgscc_jiben_frm(QWidget* parent)
    : PartyList(PartyKind::Account, QStringLiteral("gscc_jiben_frm"), QStringLiteral("公司资金账号管理"), parent)
{
    GridColumns cols = columns({"leixing", "kahao", "jine", "sfmr", "jdrq"}, {"jine"}, {"jdrq"}, {"jine"});
    cols[gridColumnIndex(cols, QStringLiteral("kahao"))].count();   // accounts have no name column
    setColumnTable(cols);
    setHideCodeColumn(false);
    setTreeVisible(false);
    openList();
}

namespace {
// The built-in account is offered while a caller that declares it is open (the sales desk).
bool offersBuiltInAccount()
{
    // One open form whose row has the flag is enough; open forms without it don't count.
    for (const CallerRow& row : PartyCallers::account())
        if (row.builtInAccount && FormRegistry::isOpen(row.form))
            return true;
    return false;
}
}

void Tgscc_jiben_frm::openList()
{
    // The constructor's call also lands in this override, since the object is already a
    // Tgscc_jiben_frm there.
    if (offersBuiltInAccount())
        list->setQuery(QStringLiteral("SELECT * FROM gscc"));
    else
        list->setQuery(QStringLiteral("SELECT * FROM gscc WHERE bianhao <> ?"), {Schema::builtInAccountCode()});
}

void Tgscc_jiben_frm::FormShow()
{
    PartyList::FormShow();
    // A sales form may have been opened or closed since the last query, so the filter is decided
    // again.
    openList();
}

PartyDialog* Tgscc_jiben_frm::makeDialog(Mode mode, const QString& code) { return new Tgscccz_caozuo_frm(mode, code); }

void Tgscc_jiben_frm::rowChosen()
{
    pickInto(PartyCallers::account(), PartyKinds::accountText(list->currentValue(QStringLiteral("leixing")).toString(),
                                                              list->currentValue(QStringLiteral("kahao")).toString()));
}
