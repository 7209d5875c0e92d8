/*
 * Makes the salesperson list a picker without a toolbar, which closes once a caller has taken the
 * choice.
 */
#include "ywy_jiben_frm1.h"

#include <QFrame>

Tywy_jiben_frm1::Tywy_jiben_frm1(QWidget* parent) : Tywy_jiben_frm(parent)
{
    setObjectName(QStringLiteral("ywy_jiben_frm1"));
    toolbar->hide();
    setEnterPicks(true);
}

void Tywy_jiben_frm1::rowChosen()
{
    if (list->isEmpty())
        return;
    const QString code = currentCode();
    const QString name = list->currentValue(QStringLiteral("mingcheng")).toString();
    const auto dialog = PartyCallers::apply(PartyKind::Salesperson, PartyCallers::salespersonList(), code, name);
    // Both caller tables are applied before the test, so a hit in the first does not skip the
    // second.
    const auto picked = PartyCallers::apply(PartyKind::Salesperson, PartyCallers::salesperson(), code, name);
    if (dialog.written || picked.written)
        accept();
}
