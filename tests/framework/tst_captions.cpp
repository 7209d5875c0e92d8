/*
 * Checks how captions edited in the caption dialog reach the settings and come back as grid titles
 * and dialog labels. The tests run the dialog through ModalRunner, where a script set beforehand
 * works the edits, clicks a button and hands back the dialog's result, so the script has to be in
 * place before the dialog is opened. One test goes through an open list and follows its titles;
 * the others open a caption section directly. Much turns on the difference between a key that is
 * missing and a key stored empty.
 */
#include "core/FieldCaptions.h"
#include "core/FormRegistry.h"
#include "core/Prompt.h"
#include "framework/B_jiben_frm.h"
#include "framework/DataGrid.h"
#include "framework/ModalRunner.h"
#include "core/SqlListModel.h"
#include "framework/zd_caozuo_frm.h"
#include "support/CaptionAreas.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// The warehouse list as the caption dialog finds it: open, with its grid titled from "ck".
class WarehouseList : public TB_jiben_frm {
public:
    WarehouseList()
    {
        setObjectName(QStringLiteral("ck_jiben_frm"));
        // The columns bring no caption of their own, so titles come from the section: with
        // mingcheng stored as "仓库" that column shows it, while lianxiren without an entry shows
        // its field name.
        list->setColumns({GridColumn("bianhao", {}), GridColumn("mingcheng", {}), GridColumn("lianxiren", {}),
                          GridColumn("dianhua", {})},
                         QStringLiteral("ck"));
        list->setQuery(QStringLiteral("select * from ck"));
        // By now the name, columns and query are set, so creation works with them.
        ensureCreated();
    }
    QString title(const QString& field) const
    {
        return list->model()->headerData(list->model()->columnIndex(field), Qt::Horizontal).toString();
    }
};
}

class CaptionsFormsTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dialogStoresAndRetitlesTheList();
    void cancelStoresNothing();
    void labelsThatReadAnotherKey();

private:
    std::unique_ptr<TestEnv> m_env;
};

void CaptionsFormsTest::init()
{
    m_env = std::make_unique<TestEnv>();
    QVERIFY(m_env->started());
    // The tests need absent keys at the start; a leftover caption would hide the fallback to field
    // names and designed labels.
    startWithoutStoredCaptions(*m_env);
}

void CaptionsFormsTest::cleanup()
{
    // A script belongs to one test and must not answer dialogs opened by the next.
    ModalRunner::clearScript();
    m_env.reset();
}

void CaptionsFormsTest::dialogStoresAndRetitlesTheList()
{
    ScriptedPrompt prompt;
    // Stored before the list is built, so its first titles already include this caption.
    FieldCaptions::store("ck", "mingcheng", QStringLiteral("仓库"));
    WarehouseList list;
    // Declared after the list and therefore destroyed before it, so the registration ends while
    // the form still exists.
    FormRegistration open(&list);
    QCOMPARE(list.title("mingcheng"), QStringLiteral("仓库"));
    QCOMPARE(list.title("lianxiren"), QStringLiteral("lianxiren"));

    ModalRunner::setScript([&](QWidget* w) {
        auto* dlg = qobject_cast<Tzd_caozuo_frm*>(w);
        Q_ASSERT(dlg);
        // opened before anything else was stored: the edits are empty, the labels designed
        [&] {
            // A failing QCOMPARE executes a plain return, which would not fit the script's int
            // result. The inner void lambda takes that return, and the script still goes on to
            // click OK, so the dialog gets closed.
            QCOMPARE(dlg->objectName(), QStringLiteral("ckzd_caozuo_frm"));
            QCOMPARE(dlg->windowTitle(), QStringLiteral("仓库字段修改"));
            QCOMPARE(dlg->edit("mingcheng")->text(), QStringLiteral("仓库"));
            QCOMPARE(dlg->edit("lianxiren")->text(), QString());
            QCOMPARE(dlg->label("mingcheng")->text(), QStringLiteral("仓库"));
            QCOMPARE(dlg->label("lianxiren")->text(), QStringLiteral("联系人："));
        }();
        dlg->edit("lianxiren")->setText(QStringLiteral("负责人"));
        dlg->edit("mingcheng")->clear();
        dlg->okButton->click();
        return dlg->result();
    });
    // the list's "修改显示列" opens the dialog of its caption area
    list.captionsAction->trigger();
    QCOMPARE(ModalRunner::opened().last(), QStringLiteral("ckzd_caozuo_frm"));
    QCOMPARE(m_env->data().settings().readString("ck", "lianxiren", "x"), QStringLiteral("负责人"));
    // an emptied edit stores an empty caption
    QVERIFY(m_env->data().settings().valueExists("ck", "mingcheng"));
    // The default "x" would come back if the key were missing, so an empty result proves that an
    // empty value was stored.
    QCOMPARE(m_env->data().settings().readString("ck", "mingcheng", "x"), QString());
    // untouched edits were written too, so every key now exists
    QVERIFY(m_env->data().settings().valueExists("ck", "dizhi"));
    QCOMPARE(list.title("lianxiren"), QStringLiteral("负责人"));
    // A stored empty caption blanks the title; only a missing key falls back to the field name, as
    // lianxiren did before the dialog ran.
    QCOMPARE(list.title("mingcheng"), QString());
    QCOMPARE(list.title("dianhua"), QString());   // stored empty by the dialog as well
    QVERIFY(prompt.calls.isEmpty());
}

void CaptionsFormsTest::cancelStoresNothing()
{
    QFile ini(m_env->path("data/sys.ini"));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray before = ini.readAll();
    // An open QFile cannot be opened again, and reopening it below starts the second read at the
    // beginning.
    ini.close();
    ModalRunner::setScript([&](QWidget* w) {
        auto* dlg = qobject_cast<Tzd_caozuo_frm*>(w);
        dlg->edit("mingcheng")->setText(QStringLiteral("改了"));
        dlg->cancelButton->click();
        return dlg->result();
    });
    QCOMPARE(Tzd_caozuo_frm::openSection("ck"), int(QDialog::Rejected));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QCOMPARE(ini.readAll(), before);
}

void CaptionsFormsTest::labelsThatReadAnotherKey()
{
    // the customer dialog's salesperson label reads jbywyxm, its edit writes ywyxm;
    // the account dialog's date label reads Label1
    ModalRunner::setScript([&](QWidget* w) {
        auto* dlg = qobject_cast<Tzd_caozuo_frm*>(w);
        // One script serves both openSection calls: for sjk it changes a caption first, for gscc
        // it accepts the dialog untouched.
        if (dlg->area().section == QLatin1String("sjk")) {
            dlg->edit("ywyxm")->setText(QStringLiteral("业务员"));
            dlg->okButton->click();
        } else {
            dlg->okButton->click();
        }
        return dlg->result();
    });
    Tzd_caozuo_frm::openSection("sjk");
    QCOMPARE(FieldCaptions::stored("sjk", "ywyxm"), QStringLiteral("业务员"));
    {
        Tzd_caozuo_frm again(*FieldCaptions::areaBySection("sjk"));
        // The label keeps its designed text because the dialog stored "业务员" under ywyxm, not under
        // the key this label reads.
        QCOMPARE(again.label("jbywyxm")->text(), QStringLiteral("经办业务员："));
        QCOMPARE(again.edit("ywyxm")->text(), QStringLiteral("业务员"));
    }
    Tzd_caozuo_frm::openSection("gscc");
    Tzd_caozuo_frm account(*FieldCaptions::areaBySection("gscc"));
    QCOMPARE(account.label("Label1")->text(), QStringLiteral("建档日期："));
    // Accepting the untouched dialog wrote jdrq as empty, yet the date label above kept its
    // designed text, since that key does not feed it.
    QCOMPARE(FieldCaptions::stored("gscc", "jdrq"), QString());
    QVERIFY(m_env->data().settings().valueExists("gscc", "jdrq"));
    FieldCaptions::store("gscc", "Label1", QStringLiteral("开户日期："));
    // Built after the store, so this dialog reads the new Label1 caption.
    Tzd_caozuo_frm account2(*FieldCaptions::areaBySection("gscc"));
    QCOMPARE(account2.label("Label1")->text(), QStringLiteral("开户日期："));
    // the salesperson dialog's "qq" edit and "QQ" label are one key
    FieldCaptions::store("ywy", "qq", QStringLiteral("微信："));
    Tzd_caozuo_frm ywy(*FieldCaptions::areaBySection("ywy"));
    QCOMPARE(ywy.label("QQ")->text(), QStringLiteral("微信："));
}

QTEST_MAIN(CaptionsFormsTest)
#include "tst_captions.moc"
