/*
 * Sets up the salesperson list on PartyList. The constructor hands columns, groups and key
 * behaviour to the base before openList, then adds the SMS entries. A double-click passes the
 * current row's name to an open caller through pickInto.
 */
#include "ywy_jiben_frm.h"
#include "masterdata/sms/forms/SmsCommands.h"
#include "ywycz_caozuo_frm.h"

#include "core/FieldCaptions.h"

Tywy_jiben_frm::Tywy_jiben_frm(QWidget* parent)
    : PartyList(PartyKind::Salesperson, QStringLiteral("ywy_jiben_frm"), QStringLiteral("业务员信息"), parent)
{
    // The second and third lists repeat names from the first, so a renamed column has to be
    // changed in both places.
    setColumnTable(columns({"bianhao", "zbianhao", "mingcheng", "pinyin", "xingbie", "ruzhiriqi", "sfzaigang", "jbgongzi",
                            "ljjiangjin", "yiewufw", "yiewupq", "QQ", "EMAIL", "shouji", "dianhua", "yuanji", "xianzhu"},
                           {"jbgongzi", "ljjiangjin"}, {"ruzhiriqi"}));
    setAskForSelection(true, false);
    // the list itself answers only a double-click; its picker takes Enter as well
    setEnterPicks(false);
    putDeleteBeforeModify();
    setGroups({{FieldCaptions::caption(QStringLiteral("ywy"), QStringLiteral("yiewufw"), QStringLiteral("业务范围")),
                QStringLiteral("yiewufw")}});
    openList();
    // SMS opens a window that comes later; off until it exists.
    addInactiveEntries({{QStringLiteral("RzBitBtn4"), QStringLiteral("群发短信")},
                        {QStringLiteral("RzBitBtn3"), QStringLiteral("单独发短信")}},
                       {{QStringLiteral("N8"), QStringLiteral("单独发短信")},
                        {QStringLiteral("N9"), QStringLiteral("群发短信")}});
    // attach finds the entries by the names given just above, so it must follow addInactiveEntries
    // and use the same names, with the single message before the group message in each pair.
    SmsCommands::attach(this, QStringLiteral("RzBitBtn3"), QStringLiteral("RzBitBtn4"), QStringLiteral("N8"),
                        QStringLiteral("N9"));
}

PartyDialog* Tywy_jiben_frm::makeDialog(Mode mode, const QString& code) { return new Tywycz_caozuo_frm(mode, code); }

void Tywy_jiben_frm::rowChosen()
{
    pickInto(PartyCallers::salespersonList(), list->currentValue(QStringLiteral("mingcheng")).toString());
}
