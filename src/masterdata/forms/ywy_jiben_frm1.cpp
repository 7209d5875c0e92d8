#include "ywy_jiben_frm1.h"

#include "core/Prompt.h"

#include <QFrame>

Tywy_jiben_frm1::Tywy_jiben_frm1(QWidget* parent) : Tywy_jiben_frm(parent)
{
    setObjectName(QStringLiteral("ywy_jiben_frm1"));
    RzToolbar1->hide();
    setEnterPicks(true);
}

void Tywy_jiben_frm1::DBGridEh1DblClick()
{
    if (isEmpty())
        return;
    const QString code = currentCode();
    const QString name = currentValue(QStringLiteral("mingcheng")).toString();
    const auto list = PartyCallers::apply(PartyKind::Salesperson, PartyCallers::salespersonList(), code, name);
    const auto picked = PartyCallers::apply(PartyKind::Salesperson, PartyCallers::salesperson(), code, name);
    if (list.written || picked.written)
        accept();
}
