/*
 * Sets up the customer list on top of PartyList: the constructor fixes the columns, the group
 * choices, the popup entries and the record panel, and the overrides supply the query, the edit
 * dialog and the handling of a chosen row. The payment entries and the record panel ask
 * currentCode() at the moment they run, so they follow the current row. The list is opened halfway
 * through the constructor, after the columns and groups are set and before the popup entries and
 * the panel are added.
 */
#include "kh_jiben_frm.h"
#include "CrmPanel.h"
#include "masterdata/sms/forms/SmsCommands.h"
#include "khcz_caozuo_frm.h"

#include "core/FieldCaptions.h"
#include "core/SlotGuard.h"
#include "framework/DataGrid.h"
#include "framework/FormCatalog.h"
#include "framework/ModalRunner.h"
#include "masterdata/CustomerRules.h"

Tkh_jiben_frm::Tkh_jiben_frm(QWidget* parent)
    : PartyList(PartyKind::Customer, QStringLiteral("kh_jiben_frm"), QStringLiteral("客户信息"), parent)
{
    const QStringList money{"yucunje", "qiankuanje", "jiesuanje"};
    GridColumns cols = columns({"bianhao", "zbianhao", "mingcheng", "pinyin", "zhulxr", "dianhua", "shouji", "youxiang",
                                "qtlxfs", "xingbie", "nianling", "zhengjianlx", "zhengjianhao", "shuihao", "kaihuhang",
                                "yinyangzh", "kehuly", "kehulx", "zhuying", "xuqiu", "qitams", "ywyxm", "dizhi", "jdrq",
                                "yucunje", "qiankuanje", "jifen", "zhuangtai", "fongxuleixing", "qq", "jiesuanje",
                                "jbywyxm"},
                               money, {"jdrq"}, money + QStringList{"jifen"});
    // The lookups go by name and use the index without a test, so jifen and jbywyxm have to stay
    // in the list above.
    GridColumn& points = cols[gridColumnIndex(cols, QStringLiteral("jifen"))];
    points.format = GridColumn::Format::Number;
    // jbywyxm is the code that listSql joins on; the grid shows the joined name, ywyxm, instead.
    cols[gridColumnIndex(cols, QStringLiteral("jbywyxm"))].hidden();
    setColumnTable(cols);
    setAskForSelection(false, true);
    putDeleteBeforeModify();
    setGroups({{FieldCaptions::caption(QStringLiteral("sjk"), QStringLiteral("kehulx"), QStringLiteral("客户类型")),
                QStringLiteral("kehulx")},
               {FieldCaptions::caption(QStringLiteral("sjk"), QStringLiteral("zhengjianlx"), QStringLiteral("证件类型")),
                QStringLiteral("zhengjianlx")}});
    openList();
    addExportButton();
    // Payments on account and the ledger, handed the current customer's code.
    for (const auto& [name, text, form] : {std::tuple{"N6", "往来打款", "khwldk_frm"}, std::tuple{"N7", "打款明细", "khhkmx_frm"}})
        list->addPopupAction(QString::fromLatin1(name), QString::fromUtf8(text), [this, form = QString::fromLatin1(form)] {
                if (list->isEmpty())
                    return;
                QWidget* f = FormCatalog::create(form);
                // PartyCode is set before the form runs, so that the code is there when the form
                // starts.
                f->setProperty("PartyCode", currentCode());
                ModalRunner::run(f);
            })->setEnabled(FormCatalog::isInstalled() && FormCatalog::has(QString::fromLatin1(form)));
    addInactiveEntries({{QStringLiteral("RzBitBtn3"), QStringLiteral("单独发短信")},
                        {QStringLiteral("RzBitBtn4"), QStringLiteral("群发短信")}},
                       {{QStringLiteral("N8"), QStringLiteral("单独发短信")},
                        {QStringLiteral("N9"), QStringLiteral("群发短信")}});
    // The points history reads this list's current customer itself.
    list->addPopupAction(QStringLiteral("N10"), QStringLiteral("查看积分"),
                         [] { FormCatalog::open(QStringLiteral("jf_ck_frm")); })
        ->setEnabled(FormCatalog::isInstalled() && FormCatalog::has(QStringLiteral("jf_ck_frm")));
    // These names have to match the ones given to addInactiveEntries above, which must come first
    // so that the entries exist.
    SmsCommands::attach(this, QStringLiteral("RzBitBtn3"), QStringLiteral("RzBitBtn4"), QStringLiteral("N8"),
                        QStringLiteral("N9"));
    // The record panel sits collapsed under the grid; its handle expands it.
    recordPanel = new CrmPanel([this] { return currentCode(); });
    setLowerContent(recordPanel);
    // Connected only now because openList() ran before recordPanel had a value. The panel is the
    // context object, so the connection ends with it.
    connect(grid, &DataGrid::currentRowChanged, recordPanel, [this] { guarded([&] { recordPanel->customerChanged(); }); });
}

void Tkh_jiben_frm::modifyCurrent() { modify(); }

QString Tkh_jiben_frm::listSql() const
{
    // The left join keeps customers whose jbywyxm matches no yewuyuan row; their ywyxm is null.
    return QStringLiteral("SELECT k.*, y.mingcheng AS ywyxm FROM khinfo k LEFT JOIN yewuyuan y ON y.bianhao = k.jbywyxm");
}

PartyDialog* Tkh_jiben_frm::makeDialog(Mode mode, const QString& code) { return new Tkhcz_caozuo_frm(mode, code); }

void Tkh_jiben_frm::rowChosen()
{
    const QVariantMap customer = list->currentRecord();
    // The lambda holds customer by reference, so it must not be called after rowChosen has
    // returned.
    pickInto(PartyCallers::customer(), customer.value(QStringLiteral("mingcheng")).toString(),
             [&customer](const CallerRow& row) {
                 return CustomerRules::extraFor(row.priceTier, row.member, row.pointsLabel, customer);
             });
}
