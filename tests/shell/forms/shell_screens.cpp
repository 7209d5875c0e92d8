// Pictures of the first-run shop dialog, the login and the seven pages of the main window, for
// looking at them (saved in $TXL_SCREENSHOT_DIR, default <tmp>/txl-screens). A tool, not part of
// the suite: cmake --build build --target txl-screens, then run build/tests/txl-screens.
#include "shell/forms/Company_frm.h"
#include "shell/forms/Form5.h"
#include "framework/B_ck_frm.h"
#include "framework/DataGrid.h"
#include "framework/PartyEdit.h"
#include "framework/ReportHostInstall.h"
#include "shell/forms/mainjc_frm.h"
#include "core/Prompt.h"
#include "purchasing/forms/gsth_ck_frm.h"
#include "purchasing/forms/gsth_xs_frm.h"
#include "purchasing/forms/gsth_xx_frm.h"
#include "purchasing/forms/gsth_xz_frm.h"
#include "sales/forms/khth_ck_frm.h"
#include "sales/forms/khth_xx_frm.h"
#include "sales/forms/xs_ck_frm.h"
#include "sales/forms/xs_ckxx_frm.h"
#include "sales/forms/xs_xs_frm.h"
#include "FormRegistration.h"
#include "tst_shell_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include "sales/forms/CashBoxSetting_frm.h"
#include "sales/forms/pos_set_frm.h"
#include "sales/forms/xs_postj_frm.h"
#include "sales/forms/xspos_frm.h"
#include "platform/RawPrinter.h"
#include "framework/plmDBTreeView.h"
#include "stock/forms/kc_frm.h"
#include "stock/forms/spch_ck_frm.h"
#include "purchasing/forms/SerialMemoEdit.h"
#include "purchasing/forms/jinhuo_xs_frm.h"
#include "purchasing/forms/jinhuo_xz_frm.h"
#include "report/ReportEngine.h"
#include "report/ReportOutput.h"
#include "report/TemplateReader.h"
#include "stock/TransferQueries.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "core/TdmLookups.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include "stock/forms/diaoboxg_frm.h"
#include "stock/forms/diaoboz_ck_frm.h"
#include "stock/forms/diaoboz_frm.h"
#include "stock/forms/diaoboz_xx_frm.h"
#include "stock/forms/cfsp_pt_frm.h"
#include "stock/forms/cfsp_tj_frm.h"
#include "stock/forms/kbcaifen_frm.h"
#include "stock/forms/kbsp_frm.h"
#include "stock/forms/kbzengjia_frm.h"
#include "masterdata/forms/ProductTasks.h"
#include "masterdata/forms/sp_jiben_frm1.h"
#include "masterdata/forms/kh_jiben_frm.h"
#include "finance/OtherMoney.h"
#include "finance/PartyMoney.h"
#include "finance/forms/JournalForms.h"
#include "finance/forms/OtherMoneyForms.h"
#include "finance/forms/PartyPaymentForm.h"
#include "finance/forms/RepaymentForm.h"
#include <QComboBox>
#include <QMenu>
#include <QTreeWidget>
#include "repairs/RepairQueries.h"
#include "repairs/Repairs.h"
#include "repairs/forms/spwx_frm.h"
#include "repairs/forms/spwx_qz_frm.h"
#include "repairs/forms/spwx_xz_frm.h"
#include "repairs/forms/wlspwx_frm.h"
#include "repairs/forms/wxcx_ck_frm.h"
#include "repairs/forms/wxcx_xx_frm.h"
#include <QTabWidget>

namespace {
// Picks a customer from the customer list as staff do (a double-click on its row) into the open form.
void pickCustomer(const QString& name)
{
    // The list lives on the stack, so it is shown, used and destroyed within this call, and the
    // form that asked for the customer stays open beneath it. Callers show their own form first,
    // so that the picked customer has somewhere to land.
    Tkh_jiben_frm list;
    list.show();
    // The grid's signal is emitted directly instead of synthesizing a mouse double-click, which
    // would need the row's position on screen. The row passed on is the grid's current one, so
    // this relies on a successful locate having moved there. If the name is not in the list
    // nothing is emitted, and the open form keeps the customer it had.
    if (list.grid->locate(QStringLiteral("mingcheng"), name))
        emit list.grid->activated(list.grid->currentRow());
}
}

// Qt Test runs initTestCase first and then the other private slots in the order they are declared.
// Each slot builds its own ShellEnv and rows, so the slots do not feed one another; what they
// share is m_dir and state of the whole process, such as the form script, the printer factory and
// the application's style sheet. Most of them fill the database, install a script that plays the
// staff, click the main window's buttons and then check which pictures were saved.
class ShellScreensTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstRunAndLoginDialogs();
    void mainWindowPages();
    void skins();
    void salesDesk();
    void customerReturnList();
    void supplierReturn();
    void posTill();
    void stockView();
    void purchase();
    void ordersAndLists();
    void transfers();
    void bundles();
    void repairs();
    void statistics();
    void finance();
    void loans();

private:
    // Builds the full path of a picture from its bare name, so shot("login") gives login.png
    // inside m_dir. The suffix matters because QPixmap::save is called without a format and takes
    // it from the file name. A picture from an earlier run with the same name is overwritten.
    QString shot(const QString& name) const { return m_dir + QLatin1Char('/') + name + QStringLiteral(".png"); }
    // Output folder for the PNG pictures and the PDF pages, set once in initTestCase and only read
    // afterwards. It is joined with a slash by its users, so it is kept here without a trailing
    // one by default.
    QString m_dir;
};

// Process-wide preparation that the later slots rely on. Registration and locale come before any
// window is built, because the slots open forms through the main window's buttons and compare
// texts and rows that are made under that locale.
void ShellScreensTest::initTestCase()
{
    registerAllForms();
    Startup::useChineseLocale();   // as the program starts
    // The fallback under the temporary folder applies when the variable is not set at all; a
    // variable that is set is taken as it stands.
    m_dir = qEnvironmentVariable("TXL_SCREENSHOT_DIR", QDir::tempPath() + QStringLiteral("/txl-screens"));
    // Creates missing parent folders as well and succeeds when the folder is already there. The
    // result is not looked at here, so a folder that cannot be made shows up later as the first
    // picture that fails to save.
    QDir().mkpath(m_dir);
}

void ShellScreensTest::firstRunAndLoginDialogs()
{
    // The environment is the first local in this and the other picture slots, and C++ destroys
    // locals in reverse order. Windows, dialogs and prompts declared after it are therefore gone
    // before the database and settings they use. Keep it first when adding locals.
    ShellEnv env;
    QVERIFY(env.started());
    {
        // Pictured before a shop name or a login user has been entered by this slot, which is the
        // state of a first start. The dialog is opened with show() and not exec(), since exec()
        // would block until somebody closed it. The braces destroy it before the login dialog is
        // made.
        TCompany_frm dlg;
        dlg.show();
        // Waits until the window system has really put the window up and gives false after a
        // timeout of a few seconds. A picture taken before that could lack the final size and
        // layout. On failure QVERIFY leaves the slot at once.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.grab().save(shot(QStringLiteral("company_first_run"))));
    }
    // Added between the two dialogs so that the login form finds a user when it is built, while
    // the picture above was taken without one. The user is stored with the hash of the password,
    // as the helper's second argument shows, not with the plain text.
    addLoginUser(QStringLiteral("收银员"), PasswordHash::hash(QStringLiteral("1234")));
    {
        TForm5 dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.grab().save(shot(QStringLiteral("login"))));
    }
}

void ShellScreensTest::mainWindowPages()
{
    // Shop name, agent line and current user are in place before the main window is constructed,
    // so whatever it reads while being built or first shown is already there. Setting them after
    // the constructor could leave the pictures with empty titles.
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    env.data().settings().writeString(QStringLiteral("daili"), QStringLiteral("info"), QStringLiteral("本地代理：城东数码服务部"));
    dm().CurrentUserId = 2;
    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Pages are numbered from 0, so the seven pages give main_page0.png to main_page6.png. A page
    // added to the window needs this limit raised to be pictured.
    for (int i = 0; i < 7; ++i) {
        w.showPage(i);
        // Switching the page leaves layout and paint events in the queue. Handling them here makes
        // the grab show the new page laid out at the window's size and not a half-updated one.
        QCoreApplication::processEvents();
        QVERIFY(w.grab().save(shot(QStringLiteral("main_page%1").arg(i))));
    }
}

void ShellScreensTest::skins()
{
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    // QDir sorts the names by default, so the index used in the picture names follows the
    // alphabetical order of the skin files. Adding a skin in the middle shifts the numbers of
    // those after it. The check below keeps an empty folder from passing as a run without
    // pictures.
    const QStringList skins = QDir(env.path(QStringLiteral("data/skindata"))).entryList({QStringLiteral("*.skn")});
    QVERIFY(!skins.isEmpty());
    for (int i = 0; i < skins.size(); ++i) {
        // applySkin takes no argument, so the choice reaches it through the stored setting. The
        // write therefore has to come first in each round, or the previous skin would be applied
        // and pictured again under the next number.
        env.data().settings().writeString(QStringLiteral("skindata"), QStringLiteral("skin"), skins[i]);
        QVERIFY(Startup::applySkin());
        // A fresh dialog for each skin, built after the skin is in force and destroyed at the end
        // of the round, so that no state from the previous look carries over.
        TCompany_frm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.grab().save(shot(QStringLiteral("skin%1_company").arg(i))));
    }
    // The style sheet belongs to the application and outlives this slot and its environment.
    // Without clearing it, the pictures of the later slots would be taken in the last skin of the
    // list.
    qApp->setStyleSheet(QString());
}

// The sales desk as staff reach it from the main window: the form with two lines, the delivery
// note's preview after the save, the sales list and the sale view.
void ShellScreensTest::salesDesk()
{
    // Two button clicks drive this slot. Each one opens a form, the script below works on it, and
    // clicks made inside the script open further forms that call the script again before the outer
    // call has returned. The pictures thus come in the order form, preview, list, view.
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
    // The rows are written straight into the tables and have to agree with one another. Each
    // product has one serial in spch and a quantity of 1 in kc, so scanning both serials uses up
    // the stock exactly. The customer's 320 points lie between the 100 and 500 of the first djjf
    // row, which gives the member line a level to show.
    for (const char* sql :
         {"INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是')",
          "INSERT INTO khinfo (bianhao, mingcheng, zbianhao, jiesuanje, qiankuanje, yucunje, jifen) VALUES "
          "('KH1', '张三', 'VIP0001', 0, 150, 0, 320)",
          "INSERT INTO djjf (hydj, jfxx, jfsx) VALUES ('银卡', 100, 500), ('金卡', 500, -1)",
          "INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 1000)",
          "INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')",
          "INSERT INTO sp (bianhao, mingcheng, lsjia, avgPrice, jifen, sfkb, sfjkc) VALUES "
          "('P1', '星辰X5 手机 128G', 1999, 1500, 3, '否', '是'), ('P2', '蓝海 A3 手机 64G', 899, 700, 1, '否', '是')",
          "INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-01-02', 1, 'CK1', '860000000000011'), "
          "('P2', '2024-01-02', 1, 'CK1', '860000000000029')",
          "INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 1, 'CK1'), ('P2', 1, 'CK1')"})
        dm().ExecTempSQL(QString::fromUtf8(sql));
    dm().settings().writeInteger(QStringLiteral("xs_ts_pas"), QStringLiteral("ts"), 2);
    // Has to be written before the form saves. In this document the slots that expect a preview
    // after a save write 1 to printshow, and those that write 2 expect none, so a different value
    // here would change which forms reach the script.
    dm().settings().writeInteger(QStringLiteral("printshow"), QStringLiteral("xs_xs_pas"), 1);
    // The program folder's report templates, as the start script installs them.
    for (const QFileInfo& f : QDir(env.sourceDir() + QStringLiteral("/resources/report")).entryInfoList({QStringLiteral("*.fr3")}))
        QFile::copy(f.filePath(), env.path(QStringLiteral("report/") + f.fileName()));
    // Installed after the templates are in the environment's report folder and before the first
    // click, so that the print made by the save finds both a host and its template.
    installReportHost();
    // Answers the program's message prompts for as long as it lives, so that no message box waits
    // for a person. The texts it has met are logged at the end, which is the first place to look
    // when a picture is missing.
    ScriptedPrompt prompt;

    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Pages count from 0, and a button's name starts with the number of its page: the entries used
    // below are p2_ and live on page 2. The same pairing holds for the p1_, p3_, p4_, p5_ and p6_
    // entries in the other slots.
    w.showPage(2);

    // Enlarges a form to at least 1100 by 650 but leaves a bigger one alone, then shows and saves
    // it. Failure is returned as false and not checked with QVERIFY, because that macro contains a
    // bare return, which does not fit a lambda with a result. The caller then leaves the name out
    // of the saved list and the comparison at the end fails.
    auto grab = [this](QWidget* form, const QString& name) {
        form->resize(qMax(form->width(), 1100), qMax(form->height(), 650));
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            return false;
        // Runs the event loop for 150 ms, so queued painting, layout and short timers finish
        // before the grab. A plain sleep would block those same events and gain nothing.
        QTest::qWait(150);
        return form->grab().save(shot(name));
    };
    // Names are appended as the pictures succeed, and the final check compares both the names and
    // their order.
    QStringList saved;
    // Called for each form that the program opens through ModalRunner, with the returned number
    // standing for the dialog's result. The casts go from specific types to the general QDialog,
    // because the first match wins. It captures local variables by reference, so it must not stay
    // installed after this slot ends.
    ModalRunner::setScript([&](QWidget* form) -> int {
        if (auto* sale = qobject_cast<Txs_xs_frm*>(form)) {
            sale->show();   // the number and the default warehouse come with the first show
            pickCustomer(QStringLiteral("张三"));   // a member: the member line on status pane 5
            sale->ywy->setParty(QStringLiteral("YWY1"), QStringLiteral("王五"));
            sale->gscc->setParty(QStringLiteral("ZH1"), QStringLiteral("现金"));
            // Each serial is typed and ended with Return in the scan field, as a barcode scanner
            // would send it. The two serials belong to different products, so the form ends up
            // with two lines.
            for (const char* serial : {"860000000000011", "860000000000029"}) {
                sale->scanEdit->setText(QString::fromLatin1(serial));
                QTest::keyClick(sale->scanEdit, Qt::Key_Return);
            }
            // Setting text from code does not send QLineEdit's textEdited or editingFinished
            // signals, so the arrears are recomputed by an explicit call. At the seeded prices the
            // lines come to 1999 + 899 = 2898, and 2800 paid leaves 98 owing.
            sale->sfjine->setText(QStringLiteral("2800"));
            sale->recomputeArrears();
            if (grab(sale, QStringLiteral("sales_form")))
                saved << QStringLiteral("sales_form");
            // Written to the log as well, since a tooltip does not appear in the grabbed picture
            // and the points and level are easily overlooked there.
            qInfo() << "member line:" << sale->statusPane5->text() << sale->memberLine->points->text()
                    << sale->memberLine->level->text() << sale->memberLine->level->toolTip();
            sale->okButton->click();   // the save opens the delivery note's preview
            return QDialog::Rejected;
        }
        // Reached by the second button click, when the sale made above is already stored. The list
        // is widened to show its whole content before row 0 is selected, so the row is found
        // whatever period the list opens with. Triggering the view action opens the sale view,
        // which calls this script once more.
        if (auto* list = qobject_cast<Txs_ck_frm*>(form)) {
            list->showAllButton->click();
            list->grid->selectRow(0);
            if (grab(list, QStringLiteral("sales_list")))
                saved << QStringLiteral("sales_list");
            list->viewAction->trigger();
            return QDialog::Rejected;
        }
        if (qobject_cast<Txs_ckxx_frm*>(form)) {
            if (grab(form, QStringLiteral("sales_view")))
                saved << QStringLiteral("sales_view");
            return QDialog::Rejected;
        }
        // The preview has no type of its own here and is recognised as any dialog that got past
        // the casts above, apart from xs_ts_frm. This test therefore has to stay last: a new form
        // type that is a QDialog needs its own branch before it, or it would be saved as the
        // delivery note's preview.
        if (qobject_cast<QDialog*>(form) && form->objectName() != QLatin1String("xs_ts_frm")) {
            if (grab(form, QStringLiteral("delivery_note_preview")))
                saved << QStringLiteral("delivery_note_preview");
            return QDialog::Accepted;
        }
        // Forms that no branch knows are turned away without a picture. They can still be found in
        // the log through ModalRunner::opened().
        return QDialog::Rejected;
    });
    // Looked up by name and checked before the first click, so a renamed entry fails here with a
    // clear message and not as a null pointer halfway through.
    QAbstractButton* saleEntry = w.buttonOf(QStringLiteral("p2_xs_xs_frm"));
    QAbstractButton* listEntry = w.buttonOf(QStringLiteral("p2_xs_ck_frm"));
    QVERIFY(saleEntry && listEntry);
    // The order counts: the sale has to be booked before the list opens, since the list selects
    // its row 0 and opens it. click() comes back after the script has finished with the form and
    // whatever that form opened, so no waiting is needed between the two.
    saleEntry->click();
    listEntry->click();
    // Must run before the locals that the script refers to are destroyed. A form opened later with
    // the script still installed would use saved and grab after their lifetime.
    ModalRunner::clearScript();
    qInfo() << "prompts:" << prompt.texts() << "opened:" << ModalRunner::opened();
    QCOMPARE(saved, (QStringList{"sales_form", "delivery_note_preview", "sales_list", "sales_view"}));
}

// The customer-return list reached from the main window, the return view and the return
// note's preview from the view's 打印.
void ShellScreensTest::customerReturnList()
{
    // Here the documents are written into the tables and not entered through a form, so the chain
    // is short: one click opens the list, the list opens the view, and the view's print button
    // opens the preview.
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
    // The list is pictured as it opens, without a click on a show-all button. Today's date keeps
    // the rows current in each run, where a fixed date would grow older with time.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (const char* sql :
         {"INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是')",
          "INSERT INTO khinfo (bianhao, mingcheng) VALUES ('KH1', '张三'), ('KH2', '李四')",
          "INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '', 1000)",
          "INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')",
          "INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse, lsjia, sfkb, sfjkc) VALUES "
          "('P1', '星辰X5 手机 128G', '128G', 'X5', '黑色', 1999, '否', '是'), "
          "('P2', '蓝海 A3 手机 64G', '64G', 'A3', '白色', 899, '否', '是')"})
        dm().ExecTempSQL(QString::fromUtf8(sql));
    // The amounts in the heads are typed in, not computed, and have to match the lines inserted
    // next. For KHTH0000001 the lines give 1999 + 899 = 2898 and a quantity of 2; with 2500 paid,
    // 398 stays open. KHTH0000002 is paid in full, so the list shows one row with an open amount
    // and one without.
    dm().ExecTempSQL(QStringLiteral(
        "INSERT INTO th (fdbianhao, liushuihao, zddanjuhao, riqi, ckbianhao, khbianhao, jbywybianhao, zjine, zhekou, "
        "yfjine, sfjine, qkjine, beizhu, zshuliang, qita, gscc, chae, zdyouhui, jifen) VALUES "
        "('', 'KHTH0000001', '', ?, 'CK1', 'KH1', 'YWY1', 2898, 1, 2898, 2500, 398, '屏幕划伤', 2, 0, 'ZH1', '处理', 0, 4), "
        "('', 'KHTH0000002', '', ?, 'CK1', 'KH2', 'YWY1', 899, 1, 899, 899, 0, '', 1, 0, 'ZH1', '处理', 0, 1)"),
        {today, today});
    // liushuihao ties the lines to their heads: two lines for the first return and one for the
    // second. The three serials differ from one another, and none of them is in spch, since this
    // slot pictures finished returns and does not check serials in or out.
    dm().ExecTempSQL(QStringLiteral(
        "INSERT INTO thc (liushuihao, spbianhao, ckbianhao, danjia, xjjine, shuliang, zhekou, ch1, thrq, sfpf) VALUES "
        "('KHTH0000001', 'P1', 'CK1', 1999, 1999, 1, 1, '860000000000011', ?, '客户退货'), "
        "('KHTH0000001', 'P2', 'CK1', 899, 899, 1, 1, '860000000000029', ?, '客户退货'), "
        "('KHTH0000002', 'P2', 'CK1', 899, 899, 1, 1, '860000000000037', ?, '客户退货')"),
        {today, today, today});
    for (const QFileInfo& f : QDir(env.sourceDir() + QStringLiteral("/resources/report")).entryInfoList({QStringLiteral("*.fr3")}))
        QFile::copy(f.filePath(), env.path(QStringLiteral("report/") + f.fileName()));
    installReportHost();
    ScriptedPrompt prompt;

    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showPage(2);

    auto grab = [this](QWidget* form, const QString& name) {
        form->resize(qMax(form->width(), 1100), qMax(form->height(), 650));
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            return false;
        QTest::qWait(150);
        return form->grab().save(shot(name));
    };
    QStringList saved;
    // The three branches follow one another through nested calls: the list's view action brings
    // the view, and the view's print button brings the preview. Each branch takes its picture
    // before it triggers the next step, which is why the names are collected in the order in which
    // the forms appear.
    ModalRunner::setScript([&](QWidget* form) -> int {
        if (auto* list = qobject_cast<Tkhth_ck_frm*>(form)) {
            list->grid->selectRow(0);
            if (grab(list, QStringLiteral("return_list")))
                saved << QStringLiteral("return_list");
            list->viewAction->trigger();
            return QDialog::Rejected;
        }
        if (auto* view = qobject_cast<Tkhth_xx_frm*>(form)) {
            if (grab(view, QStringLiteral("return_view")))
                saved << QStringLiteral("return_view");
            view->printButton->click();
            return QDialog::Rejected;
        }
        // Matches any dialog that is left, so it stands after the two typed branches. Accepted is
        // returned as if the preview had been confirmed, while the list and the view are closed as
        // cancelled.
        if (qobject_cast<QDialog*>(form)) {
            if (grab(form, QStringLiteral("return_note_preview")))
                saved << QStringLiteral("return_note_preview");
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    });
    QAbstractButton* listEntry = w.buttonOf(QStringLiteral("p2_khth_ck_frm"));
    // The enabled state is checked too, because Qt ignores click() on a disabled button. Without
    // the check, an entry locked for this user would only show up as an empty list of pictures at
    // the end.
    QVERIFY(listEntry && listEntry->isEnabled());
    listEntry->click();
    ModalRunner::clearScript();
    qInfo() << "prompts:" << prompt.texts() << "opened:" << ModalRunner::opened();
    QCOMPARE(saved, (QStringList{"return_list", "return_view", "return_note_preview"}));
}

// The return to suppliers from the main window: the form with scanned lines, the line dialog
// with its candidates, then after the save the list and the view.
void ShellScreensTest::supplierReturn()
{
    // The form is filled and saved by the first click, and the list and view then show what that
    // save wrote. There is no preview step in this slot, and the script has no branch for one.
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
    // P1 has three serials and a stock of 3, P2 one serial and a stock of 1, so the two tables
    // agree. One serial of P1 is scanned into the form, which leaves two more for the line dialog
    // to offer as candidates.
    for (const char* sql :
         {"INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是')",
          "INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('GY1', '华强供货', 0, 0, 0)",
          "INSERT INTO gscc (bianhao, leixing, kahao, jine) VALUES ('ZH1', '现金', '', 1000)",
          "INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')",
          "INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse, jinjia, avgPrice, sfkb, sfjkc) VALUES "
          "('P1', '星辰X5 手机 128G', '128G', 'X5', '黑色', 1500, 1500, '否', '是'), "
          "('P2', '蓝海 A3 手机 64G', '64G', 'A3', '白色', 700, 700, '否', '是')",
          "INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-01-02', 1, 'CK1', '860000000000011'), "
          "('P1', '2024-01-02', 1, 'CK1', '860000000000037'), ('P1', '2024-01-02', 1, 'CK1', '860000000000045'), "
          "('P2', '2024-01-02', 1, 'CK1', '860000000000029')",
          "INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 3, 'CK1'), ('P2', 1, 'CK1')"})
        dm().ExecTempSQL(QString::fromUtf8(sql));
    // Written as 2, where the slots that picture a preview after saving write 1. The expected list
    // at the end has no preview in it, so the two have to be changed together.
    dm().settings().writeInteger(QStringLiteral("printshow"), QStringLiteral("gsth_xs_pas"), 2);
    for (const QFileInfo& f : QDir(env.sourceDir() + QStringLiteral("/resources/report")).entryInfoList({QStringLiteral("*.fr3")}))
        QFile::copy(f.filePath(), env.path(QStringLiteral("report/") + f.fileName()));
    installReportHost();
    ScriptedPrompt prompt;

    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showPage(1);

    auto grab = [this](QWidget* form, const QString& name) {
        form->resize(qMax(form->width(), 1100), qMax(form->height(), 650));
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            return false;
        QTest::qWait(150);
        return form->grab().save(shot(name));
    };
    QStringList saved;
    ModalRunner::setScript([&](QWidget* form) -> int {
        if (auto* entry = qobject_cast<Tgsth_xs_frm*>(form)) {
            // Shown before it is filled, as the sales form is, so that defaults which arrive with
            // the first show cannot overwrite what the script enters afterwards.
            entry->show();
            entry->ghshang->setParty(QStringLiteral("GY1"), QStringLiteral("华强供货"));
            entry->ywy->setParty(QStringLiteral("YWY1"), QStringLiteral("王五"));
            entry->gscc->setParty(QStringLiteral("ZH1"), QStringLiteral("现金"));
            for (const char* serial : {"860000000000011", "860000000000029"}) {
                entry->scanEdit->setText(QString::fromLatin1(serial));
                QTest::keyClick(entry->scanEdit, Qt::Key_Return);
            }
            // The purchase prices of the two lines are 1500 and 700, together 2200, so 2000
            // received leaves 200 open. The recomputing call is needed again because the text is
            // set from code.
            entry->sfjine->setText(QStringLiteral("2000"));
            entry->recomputeArrears();
            if (grab(entry, QStringLiteral("supplier_return_form")))
                saved << QStringLiteral("supplier_return_form");
            {
                // Built here directly and not opened by the form, so it does not go through
                // ModalRunner and the script is not called for it. It is destroyed at the end of
                // the braces without its OK button being pressed, and so the return that is saved
                // next still has just the two scanned lines.
                Tgsth_xz_frm dialog;
                dialog.load(QStringLiteral("P1"));
                dialog.show();
                if (QTest::qWaitForWindowExposed(&dialog) && dialog.grab().save(shot(QStringLiteral("supplier_return_line_dialog"))))
                    saved << QStringLiteral("supplier_return_line_dialog");
            }
            // The save has to happen inside this branch, because the list opened by the second
            // button selects its row 0 and needs a stored return there.
            entry->okButton->click();
            return QDialog::Rejected;
        }
        if (auto* list = qobject_cast<Tgsth_ck_frm*>(form)) {
            list->grid->selectRow(0);
            if (grab(list, QStringLiteral("supplier_return_list")))
                saved << QStringLiteral("supplier_return_list");
            list->viewAction->trigger();
            return QDialog::Rejected;
        }
        if (qobject_cast<Tgsth_xx_frm*>(form)) {
            if (grab(form, QStringLiteral("supplier_return_view")))
                saved << QStringLiteral("supplier_return_view");
            return QDialog::Rejected;
        }
        return QDialog::Rejected;
    });
    QAbstractButton* entryButton = w.buttonOf(QStringLiteral("p1_gsth_xs_frm"));
    QAbstractButton* listButton = w.buttonOf(QStringLiteral("p1_gsth_ck_frm"));
    QVERIFY(entryButton && listButton && entryButton->isEnabled() && listButton->isEnabled());
    entryButton->click();
    listButton->click();
    ModalRunner::clearScript();
    qInfo() << "prompts:" << prompt.texts() << "opened:" << ModalRunner::opened();
    QCOMPARE(saved, (QStringList{"supplier_return_form", "supplier_return_line_dialog", "supplier_return_list",
                                 "supplier_return_view"}));
}

// The POS till from the main window's top button "欠款销售单": the till with two lines and its
// key legend, the receipt settings (F10), the drawer settings (F9) and the checkout (A).
void ShellScreensTest::posTill()
{
    // One click on a top button opens the till, and the other three forms come from keys pressed
    // in it. None of the branches presses a confirming button, so the slot pictures the checkout
    // without finishing a sale.
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
    // The seeded member has 620 points, above the 500 at which the second djjf row starts, whereas
    // the sales desk's member falls into the first row. Each product again has one serial and a
    // stock of 1, enough for the two scans.
    for (const char* sql :
         {"INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是')",
          "INSERT INTO khinfo (bianhao, mingcheng, zbianhao, jiesuanje, qiankuanje, yucunje, jifen) VALUES "
          "('KH0', '散客', '', 0, 0, 0, 0), ('KH2', '李梅', 'VIP0002', 0, 0, 88.5, 620)",
          "INSERT INTO djjf (hydj, jfxx, jfsx) VALUES ('银卡', 100, 500), ('金卡', 500, -1)",
          "INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 1000)",
          "INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')",
          "INSERT INTO sp (bianhao, mingcheng, lsjia, avgPrice, jifen, sfkb, sfjkc) VALUES "
          "('P1', '星辰X5 手机 128G', 1999, 1500, 3, '否', '是'), ('P2', '蓝海 A3 手机 64G', 899, 700, 1, '否', '是')",
          "INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-01-02', 1, 'CK1', '860000000000011'), "
          "('P2', '2024-01-02', 1, 'CK1', '860000000000029')",
          "INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 1, 'CK1'), ('P2', 1, 'CK1')"})
        dm().ExecTempSQL(QString::fromUtf8(sql));
    // Holds the made-up printer names that the settings dialogs can offer. It is shared because
    // the factory may be asked for several printers, and all of them should work on the same
    // state.
    auto printers = std::make_shared<CaptureRawPrinter::Shared>();
    printers->printers = {QStringLiteral("小票机"), QStringLiteral("receipt-raw")};
    // Replaces the real raw printer for the whole process, so nothing in this slot reaches a
    // device on the machine it runs on. The lambda keeps its own copy of the shared pointer and
    // stays valid for as long as the factory holds it.
    RawPrinter::setFactory([printers] { return std::make_unique<CaptureRawPrinter>(printers); });
    ScriptedPrompt prompt;

    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // Takes the least size as an argument, since the till needs a wide window and the small
    // dialogs do not. A size of 0 by 0 changes nothing, because the larger of the two values is
    // used and the form keeps its own width and height.
    auto grab = [this](QWidget* form, const QString& name, QSize size) {
        form->resize(qMax(form->width(), size.width()), qMax(form->height(), size.height()));
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            return false;
        QTest::qWait(150);
        return form->grab().save(shot(name));
    };
    QStringList saved;
    ModalRunner::setScript([&](QWidget* form) -> int {
        if (auto* till = qobject_cast<Txs_xspos_frm*>(form)) {
            till->show();
            // Goes through the customer list and not through a setParty call, so that the member's
            // data come in the way the program brings them. The till has to be shown before this.
            pickCustomer(QStringLiteral("李梅"));   // a member: the member line on status pane 5
            till->ywy->setParty(QStringLiteral("YWY1"), QStringLiteral("王五"));
            till->gscc->setParty(QStringLiteral("ZH1"), QStringLiteral("现金"));
            for (const char* serial : {"860000000000011", "860000000000029"}) {
                till->scanEdit->setText(QString::fromLatin1(serial));
                QTest::keyClick(till->scanEdit, Qt::Key_Return);
            }
            if (grab(till, QStringLiteral("pos_till"), QSize(1280, 760)))
                saved << QStringLiteral("pos_till");
            qInfo() << "member line:" << till->statusPanes[4]->text() << till->memberLine->points->text()
                    << till->memberLine->level->text() << till->memberLine->level->toolTip();
            // The keys go to the scan field, where a cashier's focus is, and the till has to act
            // on them there, even on a plain letter such as A. Each key opens a form that the
            // script handles completely before the next key is sent, so the pictures follow this
            // order: receipt settings, drawer settings, checkout.
            QTest::keyClick(till->scanEdit, Qt::Key_F10);
            QTest::keyClick(till->scanEdit, Qt::Key_F9);
            QTest::keyClick(till->scanEdit, Qt::Key_A);
            return QDialog::Rejected;
        }
        if (qobject_cast<Tpos_set_frm*>(form)) {
            if (grab(form, QStringLiteral("pos_receipt_settings"), QSize(640, 480)))
                saved << QStringLiteral("pos_receipt_settings");
            return QDialog::Rejected;
        }
        if (qobject_cast<TfrmCashBoxSetting*>(form)) {
            if (grab(form, QStringLiteral("pos_drawer_settings"), QSize(0, 0)))
                saved << QStringLiteral("pos_drawer_settings");
            return QDialog::Rejected;
        }
        if (auto* checkout = qobject_cast<Txs_postj_frm*>(form)) {
            // With lines of 1999 and 899 the sum is 2898, so 3000 tendered makes 102 in change.
            // tenderedLeft() is called by hand because setting the text from code does not make
            // the field lose the focus.
            checkout->tendered->setText(QStringLiteral("3000"));
            checkout->tenderedLeft();
            if (grab(form, QStringLiteral("pos_checkout"), QSize(0, 0)))
                saved << QStringLiteral("pos_checkout");
            return QDialog::Rejected;
        }
        return QDialog::Rejected;
    });
    // This button sits in the window's top row and its name has no page prefix, so no showPage
    // call comes before it.
    QAbstractButton* tillEntry = w.buttonOf(QStringLiteral("PNGButton4"));
    QVERIFY(tillEntry && tillEntry->isEnabled());
    tillEntry->click();
    ModalRunner::clearScript();
    // The factory is not tied to the environment, so it is taken out again here, and later slots
    // do not get the captured printers of this one.
    RawPrinter::setFactory({});
    qInfo() << "prompts:" << prompt.texts() << "opened:" << ModalRunner::opened();
    QCOMPARE(saved, (QStringList{"pos_till", "pos_receipt_settings", "pos_drawer_settings", "pos_checkout"}));
}

// The stock view (top button "库存查寻") with its tree and footer, and the serial trace (the
// serial button of the page 统计报表) with a found serial.
void ShellScreensTest::stockView()
{
    // Two separate entries are used, a top button for the stock view and a button of page 3 for
    // the serial trace. The script has one branch for each, and neither of them opens a further
    // form.
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
    // Built for the tree and the footer: S2 hangs below S1 and S3 stands alone. P1 has 3 + 1 over
    // two warehouses, P2 has 2 and P3 has 40 plus a row with 0, which makes 46 in all. The
    // purchase line keeps its two serials in one text field, separated by line breaks, while spch
    // has a row for each.
    for (const char* sql :
         {"INSERT INTO spfl (keyid, parentid, CataName) VALUES ('S1', '', '手机'), ('S2', 'S1', '智能机'), ('S3', '', '配件')",
          "INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是'), ('CK2', '东门店', '否')",
          "INSERT INTO gy (bianhao, mingcheng) VALUES ('G1', '华南数码批发')",
          "INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse, danwei, spfl, lsjia, avgPrice, sfkb, sfjkc) VALUES "
          "('P1', '星辰X5 手机', '128G', 'X5', '黑', '台', 'S2', 1999, 1500, '否', '是'), "
          "('P2', '蓝海 A3 手机', '64G', 'A3', '蓝', '台', 'S2', 899, 700, '否', '是'), "
          "('P3', '快充充电器', '20W', 'C20', '白', '个', 'S3', 59, 25, '否', '是')",
          "INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 3, 'CK1'), ('P1', 1, 'CK2'), ('P2', 2, 'CK1'), "
          "('P3', 40, 'CK1'), ('P3', 0, 'CK2')",
          "INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-03-01', 1, 'CK1', '860000000000011'), "
          "('P1', '2024-03-01', 1, 'CK2', '860000000000029')",
          "INSERT INTO jhc (liushuihao, spbianhao, ckbianhao, khbianhao, shuliang, jhrq, ch1) VALUES "
          "('JH1001', 'P1', 'CK1', 'G1', 2, '2024-03-01', '860000000000011\r\n860000000000029\r\n')"})
        dm().ExecTempSQL(QString::fromUtf8(sql));

    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Sets the size outright, unlike the grabs that only enlarge, so both pictures come out at
    // 1200 by 650 unless a form's own minimum size is larger.
    auto grab = [this](QWidget* form, const QString& name) {
        form->resize(1200, 650);
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            return false;
        QTest::qWait(150);
        return form->grab().save(shot(name));
    };
    QStringList saved;
    ModalRunner::setScript([&](QWidget* form) -> int {
        if (auto* view = qobject_cast<Tkc_frm*>(form)) {
            // The tree is opened fully, because the picture would otherwise show just the top
            // entries and hide S2, where two of the three products belong.
            view->tv->expandAll();
            if (grab(view, QStringLiteral("stock_view")))
                saved << QStringLiteral("stock_view");
        } else if (auto* trace = qobject_cast<Tspch_ck_frm*>(form)) {
            // The second serial is the more telling one: the seeded purchase line has it in CK1,
            // while its row in spch has CK2. It is also the second entry in the purchase line's
            // text, so finding it depends on matching inside that field. trace() is called
            // directly in place of a key press.
            trace->serialEdit->setText(QStringLiteral("860000000000029"));
            trace->trace();
            if (grab(trace, QStringLiteral("serial_trace")))
                saved << QStringLiteral("serial_trace");
        }
        return QDialog::Rejected;
    });
    QAbstractButton* stockEntry = w.buttonOf(QStringLiteral("PNGButton5"));
    QVERIFY(stockEntry && stockEntry->isEnabled());
    stockEntry->click();
    // The page change is needed for the second button and comes after the first click, which needs
    // no page. The expected list follows the same order.
    w.showPage(3);
    QAbstractButton* serialEntry = w.buttonOf(QStringLiteral("RzBmpButton2"));
    QVERIFY(serialEntry && serialEntry->isEnabled());
    serialEntry->click();
    ModalRunner::clearScript();
    QCOMPARE(saved, (QStringList{"stock_view", "serial_trace"}));
}

// The purchase form as staff reach it from the main window, with two lines and their serials,
// and the line dialog with a run of serials.
void ShellScreensTest::purchase()
{
    // The line dialogs are worked from inside the form's branch of the script, while the purchase
    // form is open. The dialog's picture is therefore saved before the form's, and the expected
    // list has them in that order.
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
    // No serials and no stock are seeded, since a purchase is what brings them in. The supplier
    // and the account carry the sfmr mark like the warehouse does, and the script sets just the
    // salesperson, so the other parties in the picture have to come from these marks.
    for (const char* sql :
         {"INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是')",
          "INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje, sfmr) VALUES ('G1', '华强数码批发', 0, 0, 0, '是')",
          "INSERT INTO gscc (bianhao, leixing, kahao, jine, sfmr) VALUES ('ZH1', '现金', '001', 10000, '是')",
          "INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')",
          "INSERT INTO sp (bianhao, mingcheng, jinjia, guige, yanse, sfkb, sfjkc) VALUES "
          "('P1', '星辰X5 手机', 1500, '128G', '黑色', '否', '是'), ('P2', '蓝海 A3 手机', 700, '64G', '蓝色', '否', '是')"})
        dm().ExecTempSQL(QString::fromUtf8(sql));
    ScriptedPrompt prompt;

    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showPage(1);

    auto grab = [this](QWidget* form, const QString& name, QSize least) {
        form->resize(qMax(form->width(), least.width()), qMax(form->height(), least.height()));
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            return false;
        QTest::qWait(150);
        return form->grab().save(shot(name));
    };
    QStringList saved;
    ModalRunner::setScript([&](QWidget* form) -> int {
        // Anything other than the purchase form is turned away first, which keeps the long part
        // below free of a further level of nesting.
        auto* purchase = qobject_cast<Tjinhuo_xs_frm*>(form);
        if (!purchase)
            return QDialog::Rejected;
        purchase->show();
        purchase->ywy->setParty(QStringLiteral("YWY1"), QStringLiteral("王五"));
        // One pair for each line: the product's code and the first serial of its run. The runs
        // start at 31000101 and 31000201, far enough apart not to overlap.
        const QList<QPair<QString, QString>> lines{{QStringLiteral("P1"), QStringLiteral("31000101")},
                                                   {QStringLiteral("P2"), QStringLiteral("31000201")}};
        for (const auto& [product, first] : lines) {
            // A new dialog for each product, built here and not by the form. It is not handed a
            // pointer to the form, so the form must already be open for its OK button to have a
            // place to put the line.
            Tjinhuo_xz_frm dialog;
            dialog.load(product);
            dialog.show();
            dialog.memo->setFocus();
            dialog.memo->setPlainText(first);
            // setPlainText leaves the cursor at the start of the text. It has to go to the end
            // first, so that the Down keys act on the last serial; they are what extends the
            // single serial into a run.
            dialog.memo->moveCursor(QTextCursor::End);
            QTest::keyClick(dialog.memo, Qt::Key_Down);
            QTest::keyClick(dialog.memo, Qt::Key_Down);
            // Has the serials checked before the picture and before OK, so that the dialog is
            // shown with the outcome of the check.
            dialog.memo->check();
            // The dialog is pictured for P1 alone. The product is compared first and && stops
            // there for P2, so its dialog is neither resized nor saved over the first picture.
            if (product == QLatin1String("P1") && grab(&dialog, QStringLiteral("purchase_line_dialog"), {420, 420}))
                saved << QStringLiteral("purchase_line_dialog");
            dialog.okButton->click();
        }
        // With three serials in each run the lines come to 3 × 1500 + 3 × 700 = 6600, and 6000
        // paid leaves 600 owing. The form is pictured and then closed as cancelled; its own save
        // is not pressed in this slot.
        purchase->sfjine->setText(QStringLiteral("6000"));
        purchase->recomputeArrears();
        if (grab(purchase, QStringLiteral("purchase_form"), {1100, 650}))
            saved << QStringLiteral("purchase_form");
        return QDialog::Rejected;
    });
    QAbstractButton* entry = w.buttonOf(QStringLiteral("p1_jinhuo_xs_frm"));
    QVERIFY(entry);
    entry->click();
    ModalRunner::clearScript();
    qInfo() << "prompts:" << prompt.texts() << "opened:" << ModalRunner::opened();
    QCOMPARE(saved, (QStringList{"purchase_line_dialog", "purchase_form"}));
}

// The order forms and the order and purchase lists, each from its button of the main window.
void ShellScreensTest::ordersAndLists()
{
    // Five entries are treated alike: go to the page, click the button, take one picture, close.
    // The script does not look at the form's type, so a new list or form needs no more than a line
    // in the table of entries.
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (const char* sql :
         {"INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是')",
          "INSERT INTO gy (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje) VALUES ('G1', '华强数码批发', 0, 0, 0)",
          "INSERT INTO khinfo (bianhao, mingcheng) VALUES ('KH1', '张三')",
          "INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')",
          "INSERT INTO sp (bianhao, mingcheng, jinjia, lsjia, guige, yanse, sfkb, sfjkc) VALUES "
          "('P1', '星辰X5 手机', 1500, 1999, '128G', '黑色', '否', '是'), ('P2', '蓝海 A3 手机', 700, 899, '64G', '蓝色', '否', '是')"})
        dm().ExecTempSQL(QString::fromUtf8(sql));
    // The head has to agree with its lines below: 2 × 1500 + 1 × 700 = 3700 and 2 + 1 = 3 pieces,
    // with 500 paid ahead. Today's date is used for the document and for the second date, so the
    // order looks current in each run.
    dm().ExecTempSQL(QStringLiteral(
        "INSERT INTO gsydjh (fdbianhao, liushuihao, zddanjuhao, riqi, khbianhao, zjine, zhekou, yfjine, sfjine, zshuliang, "
        "qhriqi, sfdh, beizhu) VALUES ('', 'GSYD1', '', ?, 'G1', 3700, 1, 3700, 500, 3, ?, '否', '')"), {today, today});
    dm().ExecTempSQL(QStringLiteral(
        "INSERT INTO gsydc (liushuihao, spbianhao, danjia, zhekou, shuliang, xjjine, sdsl, khbianhao) VALUES "
        "('GSYD1', 'P1', 1500, 1, 2, 3000, 0, 'G1'), ('GSYD1', 'P2', 700, 1, 1, 700, 0, 'G1')"));
    // The customer's side mirrors the purchase order with a single line of 1999 and 200 paid
    // ahead. Both kinds of document are marked as not yet done, by the same value in sfdh.
    dm().ExecTempSQL(QStringLiteral(
        "INSERT INTO khyd (fdbianhao, liushuihao, zddanjuhao, riqi, khbianhao, zjine, zhekou, yfjine, sfjine, zshuliang, "
        "qhriqi, sfdh, beizhu) VALUES ('', 'KHYD1', '', ?, 'KH1', 1999, 1, 1999, 200, 1, ?, '否', '')"), {today, today});
    dm().ExecTempSQL(QStringLiteral(
        "INSERT INTO khydc (liushuihao, spbianhao, danjia, zhekou, shuliang, xjjine, sdsl, khbianhao) VALUES "
        "('KHYD1', 'P1', 1999, 1, 1, 1999, 0, 'KH1')"));
    ScriptedPrompt prompt;

    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QStringList saved;
    // Tells the script what to call the next picture. The script holds it by reference and reads
    // it at the moment a form opens, so it has to be set before each click and must not be changed
    // while a form is open.
    QString name;
    ModalRunner::setScript([&](QWidget* form) -> int {
        form->resize(qMax(form->width(), 1100), qMax(form->height(), 600));
        form->show();
        if (QTest::qWaitForWindowExposed(form)) {
            QTest::qWait(150);
            if (form->grab().save(shot(name)))
                saved << name;
        }
        return QDialog::Rejected;
    });
    // Pairs of button name and picture name. The two lists of orders come first, then the two
    // entry forms, and last the purchase list, which lives on another page.
    const QList<QPair<QString, QString>> entries{{QStringLiteral("p5_gsyd_ck_frm"), QStringLiteral("purchase_order_list")},
                                                 {QStringLiteral("p5_khyd_ck_frm"), QStringLiteral("reservation_list")},
                                                 {QStringLiteral("p5_gs_yuding_frm"), QStringLiteral("purchase_order")},
                                                 {QStringLiteral("p5_kh_yuding_frm"), QStringLiteral("reservation")},
                                                 {QStringLiteral("p1_jinhuo_ck_frm"), QStringLiteral("purchase_list")}};
    for (const auto& [id, shotName] : entries) {
        // The page number is the second character of the button's name: mid(1, 1) of
        // p5_gsyd_ck_frm is 5, and of p1_jinhuo_ck_frm it is 1. This reads a single digit, which
        // is enough for pages 0 to 6.
        w.showPage(id.mid(1, 1).toInt());
        QAbstractButton* entry = w.buttonOf(id);
        QVERIFY2(entry, qPrintable(id));
        name = shotName;
        entry->click();
    }
    ModalRunner::clearScript();
    qInfo() << "prompts:" << prompt.texts() << "opened:" << ModalRunner::opened();
    // The count is sufficient here, since the names come from the table itself. It would also show
    // a click that opened two forms, because the same name would then be added twice.
    QCOMPARE(saved.size(), entries.size());
}



// Transfers from the main window's entries on 收支管理: the form with scanned lines and its
// quantity footer, the line dialog with candidates, the print preview after the save, the list
// and the view; the PDF pages of both templates beside them.
void ShellScreensTest::transfers()
{
    // The first button runs the longest chain: the form opens the product picker and the line
    // dialog, and its save opens the preview. The second button then shows the stored transfer in
    // the list and the view. The PDF pages are made afterwards, because they read the transfer
    // back from the database.
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
    // P1 has four serials and a stock of 4. One is scanned into the form and one is chosen in the
    // line dialog, which leaves two unused ones as candidates in the dialog's picture. P2 has a
    // single serial, and that one is scanned.
    for (const char* sql :
         {"INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '门店', '是'), ('CK2', '后仓', '否')",
          "INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')",
          "INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse, tiaoxingma, sfkb, sfjkc) VALUES "
          "('P1', '星辰X5 手机 128G', '128G', 'X5', '黑色', '6901001', '否', '是'), "
          "('P2', '蓝海 A3 手机 64G', '64G', 'A3', '白色', '6901002', '否', '是')",
          "INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-01-02', 1, 'CK1', '860000000000011'), "
          "('P1', '2024-01-02', 1, 'CK1', '860000000000037'), ('P1', '2024-01-02', 1, 'CK1', '860000000000045'), "
          "('P1', '2024-01-02', 1, 'CK1', '860000000000052'), ('P2', '2024-01-02', 1, 'CK1', '860000000000029')",
          "INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 4, 'CK1'), ('P2', 1, 'CK1')"})
        dm().ExecTempSQL(QString::fromUtf8(sql));
    dm().settings().writeInteger(QStringLiteral("printshow"), QStringLiteral("diaoboz_pas"), 1);
    for (const QFileInfo& f : QDir(env.sourceDir() + QStringLiteral("/resources/report")).entryInfoList({QStringLiteral("*.fr3")}))
        QFile::copy(f.filePath(), env.path(QStringLiteral("report/") + f.fileName()));
    installReportHost();
    ScriptedPrompt prompt;

    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showPage(5);

    auto grab = [this](QWidget* form, const QString& name) {
        form->resize(qMax(form->width(), 1000), qMax(form->height(), 600));
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            return false;
        QTest::qWait(150);
        return form->grab().save(shot(name));
    };
    QStringList saved;
    Tdiaoboz_frm* entry = nullptr;
    ModalRunner::setScript([&](QWidget* form) -> int {
        if (auto* f = qobject_cast<Tdiaoboz_frm*>(form)) {
            entry = f;
            f->show();
            f->ck->setParty(QStringLiteral("CK1"), QStringLiteral("门店"));
            f->ck1->setParty(QStringLiteral("CK2"), QStringLiteral("后仓"));
            f->ywy->setParty(QStringLiteral("YWY1"), QStringLiteral("王五"));
            f->bz->setText(QStringLiteral("补后仓展示机"));
            // Two scans give two lines, P1 and P2. The line added through the picker afterwards is
            // for P1 again, with another serial, so the form must cope with a product it already
            // has.
            for (const char* serial : {"860000000000011", "860000000000029"}) {
                f->scanEdit->setText(QString::fromLatin1(serial));
                QTest::keyClick(f->scanEdit, Qt::Key_Return);
            }
            // "增加商品": the picker on the phone, its line dialog with the candidates
            f->addAction->trigger();
            // Taken after the add action has come back, so the footer already counts the line from
            // the dialog. For the same reason the line dialog's picture is saved before the
            // form's.
            if (grab(f, QStringLiteral("transfer_form")))
                saved << QStringLiteral("transfer_form");
            f->okButton->click();   // the save opens the transfer's preview
            entry = nullptr;
            return QDialog::Rejected;
        }
        // Opened by the add action. The product is found by its code and chosen with the picker's
        // own method, and Accepted is returned so that the form goes on with the choice.
        if (auto* picker = qobject_cast<Tsp_jiben_frm1*>(form)) {
            picker->show();
            picker->grid->locate(QStringLiteral("bianhao"), QStringLiteral("P1"));
            picker->choose();
            return QDialog::Accepted;
        }
        if (auto* dialog = qobject_cast<Tdiaoboxg_frm*>(form)) {
            dialog->serials->entry->setText(QStringLiteral("860000000000037"));
            QTest::keyClick(dialog->serials->entry, Qt::Key_Return);
            if (grab(dialog, QStringLiteral("transfer_line_dialog")))
                saved << QStringLiteral("transfer_line_dialog");
            // The OK button may refuse the line, so the dialog's own result is returned and not a
            // fixed Accepted. If it did refuse, the form would see a cancelled dialog.
            dialog->okButton->click();
            return dialog->result();
        }
        if (auto* list = qobject_cast<Tdiaoboz_ck_frm*>(form)) {
            list->showAllButton->click();
            list->grid->selectRow(0);
            if (grab(list, QStringLiteral("transfer_list")))
                saved << QStringLiteral("transfer_list");
            list->viewAction->trigger();
            return QDialog::Rejected;
        }
        if (qobject_cast<Tdiaoboz_xx_frm*>(form)) {
            if (grab(form, QStringLiteral("transfer_view")))
                saved << QStringLiteral("transfer_view");
            return QDialog::Rejected;
        }
        // Catches the print preview as the last remaining kind of dialog. The picker, the line
        // dialog, the list and the view have to be tested before it, or one of them could be taken
        // for the preview.
        if (qobject_cast<QDialog*>(form)) {
            if (grab(form, QStringLiteral("transfer_print_preview")))
                saved << QStringLiteral("transfer_print_preview");
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    });
    QAbstractButton* entryButton = w.buttonOf(QStringLiteral("p5_diaoboz_frm"));
    QAbstractButton* listButton = w.buttonOf(QStringLiteral("p5_diaoboz_ck_frm"));
    QVERIFY(entryButton && listButton && entryButton->isEnabled() && listButton->isEnabled());
    entryButton->click();
    listButton->click();
    ModalRunner::clearScript();
    qInfo() << "prompts:" << prompt.texts() << "opened:" << ModalRunner::opened();

    // Both templates as PDF pages, filled from the stored transfer and the list's rows.
    const QString number = Sql::scalar(dm().db(), QStringLiteral("SELECT liushuihao FROM diaoboz")).toString();
    const TransferQueries::Select all = TransferQueries::listTransfers({}, true);
    // The dataset has to carry the name under which the template looks for its rows. The field
    // names and values are filled in from the query below.
    ReportDataset rows{QStringLiteral("frxDBDataset1"), {}, {}};
    QSqlQuery q = Sql::query(dm().db(), all.sql, all.binds);
    // The column names come from the query itself, and the values are read by the same index
    // further down. Names and values therefore stay in step when the query gains or loses a
    // column.
    for (int i = 0; i < q.record().count(); ++i)
        rows.fields << q.record().fieldName(i);
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < rows.fields.size(); ++i)
            r << q.value(i);
        rows.rows << r;
    }
    const ReportPayload note = TransferQueries::transferNote(number);
    // Each name serves twice, as the template's file name and as the name of the PDF. The first
    // entry prints a single transfer, the second the whole list with the shop's standard
    // variables.
    const std::pair<QString, ReportPayload> pdfs[] = {
        {QStringLiteral("调拨单"), note},
        {QStringLiteral("调拨单列表列表"), ReportPayload{{rows}, standardReportVariables(true, {}, {})}},
    };
    // Renders without a form or the report host: read the template, fill it, write the PDF. The
    // templates come from the source tree and not from the copies in the environment. A failure
    // stops the slot and prints the reason that the report code gave.
    for (const auto& [name, payload] : pdfs) {
        report::ReportTemplate tpl;
        QString error;
        QVERIFY2(report::readTemplateFile(env.sourceDir() + QStringLiteral("/resources/report/") + name + QStringLiteral(".fr3"),
                                          &tpl, &error), qPrintable(error));
        const report::RenderedReport r = report::renderReport(tpl, payload.datasets, payload.variables);
        QVERIFY2(report::writePdf(r, m_dir + QLatin1Char('/') + name + QStringLiteral(".pdf"), &error), qPrintable(error));
        saved << name + QStringLiteral(".pdf");
    }
    qInfo() << "saved:" << saved;
    // Three pictures are required here: form, list and view. The line dialog and the preview are
    // just logged, so a missing one has to be noticed in the list printed above.
    QVERIFY(saved.contains(QStringLiteral("transfer_form")) && saved.contains(QStringLiteral("transfer_list"))
            && saved.contains(QStringLiteral("transfer_view")));
}

// Bundles and splits: a new bundle's definition and "查看捆绑" through the product list's hooks,
// split and assembly with their components and the ordinary split with its detail dialog from
// the main window's entries on 收支管理.
void ShellScreensTest::bundles()
{
    // Two ways lead to the forms. Splits and assembly are opened from the main window's buttons,
    // while the bundle's definition and view are run as product tasks, the way the product dialogs
    // start them.
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
    // K1 is the bundle: dbsp gives it one P1, one P2 and two P3, so its parts cost 10 + 25 + 2 × 3
    // = 41 at average cost. Its stock of 2 in kc matches the 2 in each of its dbsp rows. D1 is an
    // ordinary product with a stock of 5, used for the split that is not based on a bundle.
    for (const char* sql :
         {"INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '门店', '是'), ('CK2', '后仓', '否')",
          "INSERT INTO spfl (keyid, parentid, CataName) VALUES ('F1', '', '配件')",
          "INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse, leixing, spfl, jinjia, avgPrice, lsjia, sfkb, sfjkc, cfptsp) VALUES "
          "('P1', '星辰X5 保护壳', '6.1寸', 'X5', '黑色', '配件', 'F1', 8, 10, 25, '否', '是', ''), "
          "('P2', '快充充电器 20W', '20W', 'C20', '白色', '配件', 'F1', 20, 25, 49, '否', '是', ''), "
          "('P3', '钢化膜', '6.1寸', 'G1', '透明', '配件', 'F1', 2, 3, 15, '否', '是', ''), "
          "('K1', '星辰X5 配件套装', '', '', '', '配件', 'F1', 0, 0, 79, '是', '是', ''), "
          "('D1', '数据线 整盒', '1米', 'L1', '白色', '配件', 'F1', 120, 96, 240, '否', '是', '')",
          "INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 20, 'CK1'), ('P2', 10, 'CK1'), "
          "('P3', 30, 'CK1'), ('K1', 2, 'CK1'), ('D1', 5, 'CK1')",
          "INSERT INTO dbsp (sp, spbianhao, spshuliang, danjia, zhekou, avgprice, kbchangku, chushi) VALUES "
          "('K1', 'P1', 1, 8, 1, 10, 'CK1', 2), ('K1', 'P2', 1, 20, 1, 25, 'CK1', 2), ('K1', 'P3', 2, 2, 1, 3, 'CK1', 2)"})
        dm().ExecTempSQL(QString::fromUtf8(sql));
    ScriptedPrompt prompt;
    // Questions that the forms ask are answered with No, so that no optional follow-up is started
    // while the pictures are taken.
    prompt.defaultAnswer = Prompt::Answer::No;

    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showPage(5);
    // Does not resize, so these forms are pictured at the size they choose for themselves.
    auto grab = [this](QWidget* form, const QString& name) {
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            return false;
        QTest::qWait(150);
        return form->grab().save(shot(name));
    };
    QStringList saved;
    ModalRunner::setScript([&](QWidget* form) -> int {
        // One class serves both tasks, and isView() tells which of them opened it. The name of the
        // picture follows from that.
        if (auto* f = qobject_cast<Tkbsp_frm*>(form)) {
            if (grab(f, f->isView() ? QStringLiteral("bundle_view") : QStringLiteral("bundle_definition")))
                saved << (f->isView() ? QStringLiteral("bundle_view") : QStringLiteral("bundle_definition"));
            return QDialog::Rejected;
        }
        if (auto* f = qobject_cast<Tkbcaifen_frm*>(form)) {
            // The assembly form also matches the cast to the split form, so the branch above takes
            // both and this second cast tells them apart. A separate branch for the assembly form
            // would have to come before this one.
            const bool assembly = qobject_cast<Tkbzengjia_frm*>(form) != nullptr;
            // The product and the warehouse are set through the form's own methods, naming the
            // field they are meant for, which avoids a trip through the pickers. Two bundles are
            // asked for: the stock of K1 is 2, and assembling needs 2, 2 and 4 of the parts, far
            // less than is in stock.
            f->setPickedProduct(QStringLiteral("spbh"), QStringLiteral("K1"), QStringLiteral("星辰X5 配件套装"));
            f->setParty(PartyKind::Warehouse, QStringLiteral("ck"), QStringLiteral("CK1"), QStringLiteral("门店"), {});
            f->spshuliang->setText(QStringLiteral("2"));
            const QString name = assembly ? QStringLiteral("bundle_assembly") : QStringLiteral("bundle_split");
            if (grab(f, name))
                saved << name;
            // Closed without pressing OK, so the split books nothing and the assembly form that is
            // opened next starts from the same stock.
            return QDialog::Rejected;
        }
        if (auto* f = qobject_cast<Tcfsp_pt_frm*>(form)) {
            f->setParty(PartyKind::Warehouse, QStringLiteral("ck"), QStringLiteral("CK1"), QStringLiteral("门店"), {});
            // Both quantities are entered before the product is chosen, because choosing it leads
            // straight on to the detail dialog. Two of D1 are split out of a stock of 5.
            f->mxsl->setText(QStringLiteral("12"));
            f->spshuliang->setText(QStringLiteral("2"));
            f->chooseProduct();   // the picker below takes D1, then the detail dialog
            if (grab(f, QStringLiteral("ordinary_split")))
                saved << QStringLiteral("ordinary_split");
            return QDialog::Rejected;
        }
        if (auto* picker = qobject_cast<Tsp_jiben_frm1*>(form)) {
            picker->show();
            picker->grid->locate(QStringLiteral("bianhao"), QStringLiteral("D1"));
            picker->choose();
            return picker->result();
        }
        if (auto* d = qobject_cast<Tcfsp_tj_frm*>(form)) {
            if (grab(d, QStringLiteral("ordinary_split_detail")))
                saved << QStringLiteral("ordinary_split_detail");
            // The detail dialog is confirmed, and its own result is passed back, so the split form
            // goes on with the detail only if the dialog accepted it. The split form's picture is
            // taken after that and shows the finished line.
            d->okButton->click();
            return d->result();
        }
        return QDialog::Rejected;
    });
    // The names are plain C strings because QVERIFY2 wants its message in that form; on failure
    // the message is the name of the missing or disabled button.
    for (const char* id : {"p5_kbcaifen_frm", "p5_kbzengjia_frm", "p5_cfsp_pt_frm"}) {
        QAbstractButton* b = w.buttonOf(QString::fromLatin1(id));
        QVERIFY2(b && b->isEnabled(), id);
        b->click();
    }
    // The product list's tasks, as the product dialogs run them.
    Tsp_jiben_frm products;
    products.show();
    // The product list is opened directly and has to be up before a row can be located and its
    // code read for the task below.
    QVERIFY(QTest::qWaitForWindowExposed(&products));
    QVERIFY(products.grid->locate(QStringLiteral("bianhao"), QStringLiteral("K1")));
    ProductTasks::run(ProductTask::ViewBundle, products.currentCode());
    // The task gets what a product dialog would hand over: code, name, quantity, warehouse code
    // and warehouse name. The quantity 2 equals the stock that was seeded for K1. The form it
    // opens is closed as cancelled, so the bundle's parts stay as they are.
    ProductTasks::run(ProductTask::DefineBundle,
                      {QStringLiteral("K1"), QStringLiteral("星辰X5 配件套装"), 2, QStringLiteral("CK1"), QStringLiteral("门店")});
    ModalRunner::clearScript();
    qInfo() << "prompts:" << prompt.texts() << "opened:" << ModalRunner::opened() << "saved:" << saved;
    // Six in all: split, assembly, the ordinary split's detail, the ordinary split, and the
    // bundle's view and definition.
    QCOMPARE(saved.size(), 6);
}

// Repairs from the main window's page 6: the after-sales window (a found sale, the parts of a
// registration, the repaired list), a parts dialog and the collection dialog, the professional
// window's register, the query with a detail view; the PDF pages of the six templates.
void ShellScreensTest::repairs()
{
    // The seeded repairs cover several stages at once, so the windows have something on every tab:
    // one after-sales repair is finished and collected, one is repaired and waiting, and one is
    // registered by the script itself. A professional repair is collected as well.
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
    // The phones are sold already: their serials stand in spch with quantity 0, and the sale's
    // line holds the three of them in one field, joined by char(13). A repair finds its sale
    // through that field. SV is labour and carries the mark 否 for stock, so it has no row in kc.
    // The tablet in wxsp is a device from outside with a serial of its own.
    for (const char* sql :
         {"INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '门店', '是')",
          "INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')",
          "INSERT INTO khinfo (bianhao, mingcheng) VALUES ('KH1', '张伟'), ('KH2', '李娜')",
          "INSERT INTO gscc (bianhao, leixing, kahao, jine, sfmr) VALUES ('ZH1', '现金', '0001', 5000, '是')",
          "INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse, tiaoxingma, lsjia, avgPrice, sfkb, sfjkc) VALUES "
          "('P1', '星辰X5 手机 128G', '128G', 'X5', '黑色', '6901001', 2399, 1900, '否', '是'), "
          "('P2', '星辰X5 原装屏幕', '', 'X5-LCD', '', '6902001', 380, 260, '否', '是'), "
          "('P3', '电池 4500mAh', '', 'B45', '', '6902002', 120, 70, '否', '是'), "
          "('SV', '主板维修工时', '', '', '', '', 80, 0, '否', '否')",
          "INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-03-02', 0, 'CK1', '860000000000011'), "
          "('P1', '2024-03-02', 0, 'CK1', '860000000000029'), ('P1', '2024-03-02', 0, 'CK1', '860000000000037')",
          "INSERT INTO yewuzhu (liushuihao, riqi, khbianhao) VALUES ('XS1001', '2024-03-05', 'KH1')",
          "INSERT INTO yewuc (liushuihao, spbianhao, danjia, shuliang, ch1) VALUES ('XS1001', 'P1', 2399, 3, "
          "'860000000000011' || char(13) || '860000000000029' || char(13) || '860000000000037')",
          "INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P2', 12, 'CK1'), ('P3', 30, 'CK1')",
          "INSERT INTO wxsp (bianhao, spch, mingcheng, guige, xinghao, yanse, sxlxr, lxfs, djrq, bxsj) VALUES "
          "('WG1', 'IMEI-7788', '外来平板 T10', '10寸', 'T10', '银色', 'KH2', '李娜', '2024-06-01', 6)"})
        dm().ExecTempSQL(QString::fromUtf8(sql));
    // Set to 2 for the four repair documents, so no preview is expected from them. The script
    // below has no branch for one.
    for (const char* key : {"spwx_pas", "spwx_qz_pas", "wlspwx_pas", "wlspwx_qz_pas"})
        dm().settings().writeInteger(QStringLiteral("printshow"), QString::fromLatin1(key), 2);
    using namespace Repairs;
    // Builds a line for a repair and keeps its total in step with price and quantity. The flag is
    // 是 for a part from stock; labour passes 否, as the SV lines do.
    auto part = [](const char* product, double qty, double price, const char* flag = "是") {
        RepairPart p;
        p.productCode = QString::fromLatin1(product);
        p.warehouseCode = QStringLiteral("CK1");
        p.price = Money::fromDouble(price);
        p.quantity = qty;
        p.total = p.price * qty;
        p.stockFlag = QString::fromUtf8(flag);
        return p;
    };
    // Records the work on a registered repair. The parts fee is taken from the lines themselves,
    // so it cannot differ from them, and labour is a flat 60. The repair has to be registered
    // first, because the number comes from there.
    auto recordWith = [&](RepairKind kind, const QString& number, QList<RepairPart> lines, const char* fault) {
        RepairDraft d;
        d.repairNumber = number;
        d.lines = lines;
        d.warehouseCode = QStringLiteral("CK1");
        d.salespersonCode = QStringLiteral("YWY1");
        d.partsFee = d.linesTotal();
        d.labourFee = Money::fromDouble(60);
        d.date = QDate(2024, 6, 3);
        d.fault = QString::fromUtf8(fault);
        d.handling = QStringLiteral("更换配件");
        record(kind, d);
    };
    // Registered, recorded and collected, in that order, since each step works on the number from
    // the first one. The parts are 120 + 80 = 200, with labour 260, and at a rate of 0.9 that
    // makes 234. With 200 paid, 34 stays open.
    const QString collected = registerRepair(RepairKind::AfterSales, {QStringLiteral("860000000000037"), QStringLiteral("P1"),
        QStringLiteral("XS1001"), Money::fromDouble(2399), QStringLiteral("KH1"), QDate(2024, 6, 1)});
    recordWith(RepairKind::AfterSales, collected, {part("P3", 1, 120), part("SV", 1, 80, "否")}, "电池鼓包");
    collect(RepairKind::AfterSales, {collected, 0.9, Money::fromDouble(234), Money::fromDouble(200), QStringLiteral("ZH1"),
                                     QDate(2024, 6, 4)});
    // Recorded but not collected, so it is the one after-sales repair that waits in the repaired
    // list. Its sum is 380 + 60 = 440, which is what the collection dialog further down works
    // with.
    const QString repaired = registerRepair(RepairKind::AfterSales, {QStringLiteral("860000000000029"), QStringLiteral("P1"),
        QStringLiteral("XS1001"), Money::fromDouble(2399), QStringLiteral("KH1"), QDate(2024, 6, 2)});
    recordWith(RepairKind::AfterSales, repaired, {part("P2", 1, 380)}, "屏幕碎裂");
    // Refers to the device WG1 and not to a sale, so no sale price is given. The part at 150 plus
    // 60 for labour makes 210, and it is paid in full without a discount.
    const QString pro = registerRepair(RepairKind::Professional, {QStringLiteral("IMEI-7788"), QStringLiteral("外来平板 T10"),
        QStringLiteral("WG1"), std::nullopt, QStringLiteral("KH2"), QDate(2024, 6, 2)});
    recordWith(RepairKind::Professional, pro, {part("P3", 1, 150)}, "无法充电");
    collect(RepairKind::Professional, {pro, 1, Money::fromDouble(210), Money::fromDouble(210), QStringLiteral("ZH1"),
                                       QDate(2024, 6, 5)});
    installReportHost();
    ScriptedPrompt prompt;

    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showPage(6);
    auto grab = [this](QWidget* form, const QString& name) {
        form->resize(qMax(form->width(), 1000), qMax(form->height(), 600));
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            return false;
        QTest::qWait(150);
        return form->grab().save(shot(name));
    };
    QStringList saved;
    ModalRunner::setScript([&](QWidget* form) -> int {
        if (auto* f = qobject_cast<Tspwx_frm*>(form)) {
            f->show();
            // The third serial is still free, since the other two are used by the repairs above.
            // It is looked up and registered, then looked up a second time, so the picture shows a
            // found sale in a window that also has the new registration.
            f->serialEdit->setText(QStringLiteral("860000000000011"));
            QTest::keyClick(f->serialEdit, Qt::Key_Return);
            f->registerButton->click();
            f->serialEdit->setText(QStringLiteral("860000000000011"));
            QTest::keyClick(f->serialEdit, Qt::Key_Return);
            if (grab(f, QStringLiteral("repair_aftersales_found")))
                saved << QStringLiteral("repair_aftersales_found");
            f->warehouseEdit->setParty(QStringLiteral("CK1"), QStringLiteral("门店"));
            // The lines are put into the form's draft directly, without the line dialog. The form
            // does not notice that by itself, so partsEdited() has to follow before the tab is
            // pictured.
            f->repairDraft().lines << part("P2", 1, 380) << part("SV", 1, 80, "否");
            f->partsEdited();
            f->labourFeeEdit->setText(QStringLiteral("50"));
            f->faultEdit->setText(QStringLiteral("屏幕无显示"));
            f->pages->setCurrentIndex(1);
            if (grab(f, QStringLiteral("repair_aftersales_parts")))
                saved << QStringLiteral("repair_aftersales_parts");
            // A row has to be selected for the change to have a target. modifyPart() opens the
            // line dialog, which the script pictures and cancels, so the draft's line is left as
            // it was.
            f->partsGrid->selectRow(0);
            f->modifyPart();
            f->pages->setCurrentIndex(2);
            if (grab(f, QStringLiteral("repair_aftersales_repaired")))
                saved << QStringLiteral("repair_aftersales_repaired");
            // Opens the collection dialog, now that the tab with the repaired list is in front.
            // The script's branch for the dialog runs before this call returns.
            f->collect();
            return QDialog::Rejected;
        }
        if (auto* d = qobject_cast<TRepairLineDialog*>(form)) {
            if (grab(d, QStringLiteral("repair_line_dialog")))
                saved << QStringLiteral("repair_line_dialog");
            return QDialog::Rejected;
        }
        if (auto* d = qobject_cast<TRepairCollectDialog*>(form)) {
            // The discount goes first, because the amount due depends on it. For the waiting
            // repair 440 × 0.9 = 396, and 300 paid leaves 96. Each of the two calls stands for
            // leaving the field, which setting the text does not cause.
            d->discountEdit->setText(QStringLiteral("0.9"));
            d->discountLeft();
            d->paidEdit->setText(QStringLiteral("300"));
            d->paidLeft();
            if (grab(d, QStringLiteral("repair_collect_dialog")))
                saved << QStringLiteral("repair_collect_dialog");
            return QDialog::Rejected;
        }
        if (auto* f = qobject_cast<Twlspwx_frm*>(form)) {
            if (grab(f, QStringLiteral("repair_professional_register")))
                saved << QStringLiteral("repair_professional_register");
            return QDialog::Rejected;
        }
        if (auto* q = qobject_cast<Twxcx_ck_frm*>(form)) {
            // The query needs rows before one can be viewed, so it shows everything first. The
            // view opened afterwards comes back to this script through the TRepairView branch.
            q->showAll(RepairKind::AfterSales);
            if (grab(q, QStringLiteral("repair_query")))
                saved << QStringLiteral("repair_query");
            q->view(RepairKind::AfterSales);
            return QDialog::Rejected;
        }
        if (auto* v = qobject_cast<TRepairView*>(form)) {
            if (grab(v, QStringLiteral("repair_query_view")))
                saved << QStringLiteral("repair_query_view");
            return QDialog::Rejected;
        }
        return QDialog::Rejected;
    });
    // Three windows, opened one after another. The after-sales window comes first and registers a
    // repair, so the query opened last runs on the database as that window left it.
    for (const char* id : {"p6_spwx_frm", "p6_wlspwx_frm", "p6_wxcx_ck_frm"}) {
        QAbstractButton* b = w.buttonOf(QString::fromLatin1(id));
        QVERIFY2(b && b->isEnabled(), id);
        b->click();
    }
    ModalRunner::clearScript();
    qInfo() << "prompts:" << prompt.texts() << "opened:" << ModalRunner::opened();

    // The six templates as PDF pages from the stored repairs.
    auto listOf = [](RepairKind kind, const QString& name) {
        const DocumentQuery::Select s = RepairQueries::collected(kind, {});
        ReportPayload p{{queryDataset(name, s.sql, s.binds)}, shopReportVariables()};
        p.variables[QStringLiteral("开始日期")] = QStringLiteral("从： 2024-06-01");
        p.variables[QStringLiteral("结束日期")] = QStringLiteral("到： 2024-06-30");
        p.variables[QStringLiteral("业务员名称")] = QStringLiteral("王五");
        return p;
    };
    // Each number goes with a note that its repair can fill. The waiting repair prints the record
    // note, the collected one the collection note. The professional repair passed through both
    // steps and so serves for both of its notes.
    const std::pair<QString, ReportPayload> pdfs[] = {
        {QStringLiteral("维修提货单"), RepairQueries::recordNote(RepairKind::AfterSales, repaired)},
        {QStringLiteral("结账维修提货单"), RepairQueries::collectNote(RepairKind::AfterSales, collected)},
        {QStringLiteral("外来维修提货单"), RepairQueries::recordNote(RepairKind::Professional, pro)},
        {QStringLiteral("结账外来维修提货单"), RepairQueries::collectNote(RepairKind::Professional, pro)},
        {QStringLiteral("维修提货单列表"), listOf(RepairKind::AfterSales, QStringLiteral("frxDBDatasetsh"))},
        {QStringLiteral("外来维修提货单列表"), listOf(RepairKind::Professional, QStringLiteral("frxDBDatasetzy"))},
    };
    // A failed check here leaves the slot, so later templates are not written after the first that
    // cannot be read or saved. The message is the report code's own error text.
    for (const auto& [name, payload] : pdfs) {
        report::ReportTemplate tpl;
        QString error;
        QVERIFY2(report::readTemplateFile(env.sourceDir() + QStringLiteral("/resources/report/") + name + QStringLiteral(".fr3"),
                                          &tpl, &error), qPrintable(error));
        const report::RenderedReport r = report::renderReport(tpl, payload.datasets, payload.variables);
        QVERIFY2(report::writePdf(r, m_dir + QLatin1Char('/') + name + QStringLiteral(".pdf"), &error), qPrintable(error));
        saved << name + QStringLiteral(".pdf");
    }
    qInfo() << "saved:" << saved;
    QVERIFY(saved.contains(QStringLiteral("repair_aftersales_parts")) && saved.contains(QStringLiteral("repair_query_view")));
}

// The statistics forms as reached from the page 统计报表, each over a small shop's March with its
// rows and footers (the summary with its chart), and PDF pages of a list and a cross-tab of each
// family and of the business report.
#include "../../statistics/StatisticsShop.h"
#include "statistics/forms/tj_fl_frm.h"
#include "statistics/forms/tj_frm.h"
#include "statistics/forms/tj_mx_frm.h"
#include "statistics/forms/tj_yybb_frm.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QTabWidget>

void ShellScreensTest::statistics()
{
    // One script serves seven buttons, because the sales and the purchase statistics share their
    // form classes. Each form is pictured, and most of them also hand their rows to the report
    // templates on the spot, while the form is still open.
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
    StatisticsShop::fill();
    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Fixed dates that have to match the shop filled in above. If the data there move to another
    // month, the queries find nothing, yet the pictures are still saved and the count at the end
    // still holds.
    const QDate from(2026, 3, 1), to(2026, 3, 31);
    QStringList saved;
    // Adds the name to the saved list by itself, unlike the grabs of the other slots, so its
    // callers have nothing to check. A form that does not come up is missing from the final count.
    auto grab = [&](QWidget* form, const QString& name) {
        form->resize(1250, 650);
        form->show();
        if (QTest::qWaitForWindowExposed(form)) {
            QTest::qWait(250);
            if (form->grab().save(shot(name)))
                saved << name;
        }
    };
    QList<report::RenderedReport> pdfs;
    QStringList pdfNames;
    // Takes the rows and variables straight from the open form, so the PDF shows what the form
    // shows. The checks can stand in here because the lambda returns nothing; a failure leaves the
    // lambda alone, is recorded by Qt Test, and the file is missing from the saved list.
    auto render = [&](const QString& file, const QList<ReportDataset>& sets, const ReportVariables& variables) {
        report::ReportTemplate tpl;
        QString error;
        QVERIFY2(report::readTemplateFile(env.sourceDir() + QStringLiteral("/resources/report/") + file, &tpl, &error),
                 qPrintable(error));
        const report::RenderedReport r = report::renderReport(tpl, sets, variables);
        QString pdf = file;
        // The PDF keeps the template's name, including a suffix in brackets, and just changes the
        // extension, so two templates of one family do not overwrite each other.
        pdf.replace(QStringLiteral(".fr3"), QStringLiteral(".pdf"));
        QVERIFY2(report::writePdf(r, m_dir + QLatin1Char('/') + pdf, &error), qPrintable(error));
        saved << pdf;
    };
    ModalRunner::setScript([&](QWidget* form) -> int {
        // The class is the same for sales and purchases, so the object name decides. The purchase
        // forms have jh in their names, as in tj_jh_frm and tj_jhfl_frm.
        const bool purchase = form->objectName().contains(QStringLiteral("jh"));
        form->resize(1250, 650);
        form->show();   // the forms read their settings and query once when first shown
        if (auto* f = qobject_cast<Ttj_frm*>(form)) {
            // Set after the first show, because the form reads its stored settings then and could
            // replace dates that were entered earlier. The same holds for the other three
            // branches.
            f->fromDate->setDate(from);
            f->toDate->setDate(to);
            f->pages->setCurrentIndex(1);
            f->monthFindButton->click();
            grab(f, purchase ? QStringLiteral("purchase_report") : QStringLiteral("sales_report"));
            const QString family = purchase ? QStringLiteral("统计天月进货") : QStringLiteral("统计天月销售");
            // The same rows are printed twice, once as a plain list and once through the family's
            // second template, so both templates are tried with one query.
            render(family + QStringLiteral(".fr3"), {f->reportRows()}, f->reportVariables());
            render(family + QStringLiteral("(客户).fr3"), {f->reportRows()}, f->reportVariables());
        } else if (auto* f = qobject_cast<Ttj_fl_frm*>(form)) {
            f->fromDate->setDate(from);
            f->toDate->setDate(to);
            f->withReturnsBox->setChecked(true);
            f->keyButtons.at(2)->setChecked(true);
            f->findButton->click();
            grab(f, purchase ? QStringLiteral("purchase_summary") : QStringLiteral("sales_summary"));
        } else if (auto* f = qobject_cast<Ttj_mx_frm*>(form)) {
            f->fromDate->setDate(from);
            f->toDate->setDate(to);
            f->kindButtons.at(2)->setChecked(true);
            // The sales detail is switched to another tab for its picture; the purchase detail
            // stays on the one it opens with. The query runs afterwards, when tab, dates and kind
            // are settled.
            if (!purchase)
                f->pages->setCurrentIndex(2);
            f->queryButton->click();
            grab(f, purchase ? QStringLiteral("purchase_detail") : QStringLiteral("sales_detail"));
            const QString family = purchase ? QStringLiteral("复件统计天月进货") : QStringLiteral("复件统计天月销售");
            render(family + QStringLiteral(".fr3"), {f->reportRows()}, f->reportVariables());
            render(family + QStringLiteral("(业务员).fr3"), {f->reportRows()}, f->reportVariables());
        } else if (auto* f = qobject_cast<Ttj_yybb_frm*>(form)) {
            f->fromDate->setDate(from);
            f->toDate->setDate(to);
            f->queryButton->click();
            grab(f, QStringLiteral("business_report"));
            render(QStringLiteral("公司时段报表.fr3"), {f->reportRows()}, f->reportVariables());
        }
        return QDialog::Rejected;
    });
    w.showPage(3);
    // Sales forms first, then the purchase forms, then the business report. Each key becomes a
    // button name with the page's prefix, so tj_frm gives p3_tj_frm.
    for (const char* key : {"tj_frm", "tj_fl_frm", "tj_mx_frm", "tj_jh_frm", "tj_jhfl_frm", "tj_jhmx_frm", "tj_yybb_frm"}) {
        QAbstractButton* b = w.buttonOf(QStringLiteral("p3_") + QLatin1String(key));
        QVERIFY2(b && b->isEnabled(), key);
        b->click();
    }
    ModalRunner::clearScript();
    qInfo() << "saved:" << saved;
    // Seven pictures, one for each button, and nine PDFs: two for each of the two reports and the
    // two details, which is eight, and one for the business report. The summaries are pictured but
    // not printed.
    QCOMPARE(saved.size(), 7 + 9);
}

// Finance from the main window's 财务管理 and 统计报表 pages: both payment forms (the customer's
// with a payment booked), the journal, an income form, the expense list, the finance query; a
// customer ledger from the customer list, the repayment from the sales list; the PDF pages of
// the six templates.
void ShellScreensTest::finance()
{
    // Rows come from three sources here: seeded tables, entries booked through the services, and
    // the payment that the script books in the customer's form. The PDF pages at the end are built
    // from the results of all three.
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The customer's 300 of arrears is no free choice: it has to equal the open amount of the sale
    // inserted next, 1300 due less 1000 paid.
    for (const char* sql :
         {"INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五'), ('YWY2', '赵六')",
          "INSERT INTO khinfo (bianhao, mingcheng, qiankuanje, yucunje, jifen) VALUES "
          "('KH1', '张三', 300, 0, 12), ('KH2', '李四', 0, 50, 0), ('KH3', '王小二', 0, 0, 0)",
          "INSERT INTO gy (bianhao, mingcheng, qiankuanje, yucunje) VALUES ('GHS1', '华强电子', 0, 5000), "
          "('GHS2', '远航通讯', 120, 0)",
          "INSERT INTO gscc (bianhao, leixing, kahao, jine, sfmr) VALUES ('ZH1', '现金', '001', 8000, '是'), "
          "('ZH2', '银行', '6222000011112222', 20000, '否')"})
        dm().ExecTempSQL(QString::fromUtf8(sql));
    dm().ExecTempSQL(QStringLiteral("INSERT INTO yewuzhu (liushuihao, riqi, khbianhao, jbywybianhao, zjine, yfjine, sfjine, "
                                    "qkjine, zshuliang, djzhuangtai, sfshangchuan, gscc) VALUES "
                                    "('XS0001', ?, 'KH1', 'YWY1', 1300, 1300, 1000, 300, 1, 300, '', 'ZH1')"),
                     {today});
    // The cash side of the same sale: 1000 received on account ZH1, with the sale's number as
    // reference. Together with the 300 in the next insert it covers the sale's 1300, so the
    // journal and the customer's ledger tell the same story.
    dm().ExecTempSQL(QStringLiteral("INSERT INTO gsccmx (kahao, jine, mx, ywybianhao, khmc, gl, lsh, rq) VALUES "
                                    "('ZH1', 1000, '客户欠款销售', 'YWY1', '张三', 'yewuzhu', 'XS0001', ?)"),
                     {today});
    dm().ExecTempSQL(QStringLiteral("INSERT INTO khhk (riqi, khbianhao, ywy, leixing, jine, caozuo, beizhu) VALUES "
                                    "(?, 'KH1', 'YWY1', '加欠款，减应付', 300, 'XS0001', '销售')"),
                     {today});
    for (const QFileInfo& f : QDir(env.sourceDir() + QStringLiteral("/resources/report")).entryInfoList({QStringLiteral("*.fr3")}))
        QFile::copy(f.filePath(), env.path(QStringLiteral("report/") + f.fileName()));
    ScriptedPrompt prompt;
    // Entries booked through the services, so that the lists have rows.
    const PartyMoney::Entry payment{Money::fromUnits(2000000), QStringLiteral("YWY1"), QStringLiteral("ZH2"),
                                    QStringLiteral("月结货款"), QDate::currentDate()};
    // Booked through the service and not by hand, so the supplier's balance and the account change
    // together with the entry. The row it writes is the one whose voucher is printed at the end.
    PartyMoney::pay(PartyMoney::Party::Supplier, QStringLiteral("GHS1"), PartyMoney::Direction::ShopPays, payment);
    // The id of the new entry is kept for the voucher PDF. The second expense is booked without
    // keeping it, since it is there to give the list another row.
    const qint64 rent = OtherMoney::book(OtherMoney::Kind::Expense,
                                         {0, QStringLiteral("房租"), QStringLiteral("城东手机店"), Money::fromUnits(35000000),
                                          QStringLiteral("十二月门面租金"), QStringLiteral("YWY2"), QStringLiteral("ZH2"),
                                          QDate::currentDate()});
    OtherMoney::book(OtherMoney::Kind::Expense, {0, QStringLiteral("水电"), QStringLiteral("城东手机店"),
                                                 Money::fromUnits(4125000), QString(), QStringLiteral("YWY1"),
                                                 QStringLiteral("ZH1"), QDate::currentDate()});
    const qint64 commission = OtherMoney::book(OtherMoney::Kind::Income,
                                               {0, QStringLiteral("运营商佣金"), QStringLiteral("城东手机店"),
                                                Money::fromUnits(6800000), QStringLiteral("十一月开卡佣金"),
                                                QStringLiteral("YWY1"), QStringLiteral("ZH2"), QDate::currentDate()});

    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto grab = [this](QWidget* form, const QString& name) {
        form->resize(qMax(form->width(), 1000), qMax(form->height(), 560));
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            return false;
        QTest::qWait(150);
        return form->grab().save(shot(name));
    };
    QStringList saved;
    ModalRunner::setScript([&](QWidget* form) -> int {
        // In this slot the saved list holds the form's object name and not the picture's name. The
        // checks at the end therefore ask for names such as khwldk_frm.
        const QString name = form->objectName();
        if (auto* pay = qobject_cast<TPartyPayment_frm*>(form)) {
            // One class serves customers and suppliers. Only the customer's form is filled in and
            // paid: 200 of the 300 owed, so 100 is left. The picture is taken after the payment
            // and shows the form as it stands then; the supplier's form is pictured as it opens.
            if (name == QLatin1String("khwldk_frm")) {
                pay->show();
                pay->amountEdit->setText(QStringLiteral("200"));
                pay->setParty(PartyKind::Salesperson, QStringLiteral("ywy"), QStringLiteral("YWY1"), QStringLiteral("王五"), {});
                pay->remarkEdit->setText(QStringLiteral("还上月欠款"));
                pay->payButton->click();
            }
            if (grab(form, name == QLatin1String("khwldk_frm") ? QStringLiteral("customer_payment") : QStringLiteral("supplier_payment")))
                saved << name;
            return QDialog::Rejected;
        }
        // Filled in for the picture and closed without booking, so this income does not appear
        // among the rows printed later.
        if (auto* entry = qobject_cast<TOtherMoney_frm*>(form)) {
            entry->itemCombo->setCurrentText(QStringLiteral("维修返利"));
            entry->amountEdit->setText(QStringLiteral("1250.50"));
            entry->setParty(PartyKind::Salesperson, QStringLiteral("ywybh"), QStringLiteral("YWY1"), QStringLiteral("王五"), {});
            if (grab(form, QStringLiteral("income_form")))
                saved << name;
            return QDialog::Rejected;
        }
        if (auto* list = qobject_cast<TOtherMoneyList_frm*>(form)) {
            // The entries were booked with today's date, so the range from the start of the month
            // to today contains them on any day the tool is run.
            list->shortcut(OtherMoney::Shortcut::MonthToDate);
            if (grab(form, QStringLiteral("expense_list")))
                saved << name;
            return QDialog::Rejected;
        }
        if (auto* query = qobject_cast<Ttj_cwtj_frm*>(form)) {
            query->pages->setCurrentIndex(1);
            // The query works from the chosen entry of the second tab's tree, so that tab and an
            // entry are set before it runs.
            query->trees.at(1)->setCurrentItem(query->trees.at(1)->topLevelItem(0));
            query->query();
            if (grab(form, QStringLiteral("finance_query")))
                saved << name;
            return QDialog::Rejected;
        }
        // Three kinds of form need the same treatment and differ in the picture's name. It comes
        // from the object name, and what is neither the journal nor the repayment is taken as the
        // customer's ledger.
        if (qobject_cast<Tgsccmx_frm*>(form) || qobject_cast<TPartyLedger_frm*>(form) || qobject_cast<Tdjhk_frm*>(form)) {
            const QString picture = name == QLatin1String("gsccmx_frm") ? QStringLiteral("journal")
                                    : name == QLatin1String("djhk_frm") ? QStringLiteral("repayment")
                                                                        : QStringLiteral("customer_ledger");
            // The amount is entered for the picture and not confirmed. 100 is what the customer
            // still owes after the payment of 200 booked earlier.
            if (auto* repay = qobject_cast<Tdjhk_frm*>(form))
                repay->amountEdit->setText(QStringLiteral("100"));
            if (grab(form, picture))
                saved << name;
            return QDialog::Rejected;
        }
        return QDialog::Rejected;
    });
    w.showPage(4);
    // The customer's payment comes before the journal, so the journal is pictured with that
    // payment in it. Changing the order of the names would change what the picture shows.
    for (const char* id : {"p4_khwldk_frm", "p4_ghswldk_frm", "p4_gsccmx_frm", "p4_gsqtsr_frm", "p4_gsqtzclb_frm"}) {
        QAbstractButton* b = w.buttonOf(QString::fromLatin1(id));
        QVERIFY2(b && b->isEnabled(), id);
        b->click();
    }
    w.showPage(3);
    QAbstractButton* query = w.buttonOf(QStringLiteral("p3_tj_cwtj_frm"));
    QVERIFY(query && query->isEnabled());
    query->click();
    {
        Tkh_jiben_frm customers;
        customers.show();
        // The row has to be selected before the menu's action runs, since the ledger is opened for
        // the current customer.
        customers.grid->locate(QStringLiteral("bianhao"), QStringLiteral("KH1"));
        // The action is found by its object name and not by its text or position, so a change in
        // the menu's wording does no harm. actions() returns a list of its own, which stays valid
        // while the triggered action opens a form.
        for (QAction* a : customers.grid->contextMenu()->actions())
            if (a->objectName() == QLatin1String("N7"))
                a->trigger();
    }
    {
        Txs_ck_frm sales;
        // The list was not opened by the main window, so it is entered here as an open form for as
        // long as the block lasts. It is declared after the list and is therefore destroyed first,
        // while the list still exists.
        FormRegistration open(&sales);
        sales.show();
        sales.showAllButton->click();
        // One sale was seeded, so the first row is XS0001 with its open amount. The N6 entry of
        // the menu then opens the repayment for it.
        sales.grid->selectRow(0);
        for (QAction* a : sales.grid->contextMenu()->actions())
            if (a->objectName() == QLatin1String("N6"))
                a->trigger();
    }
    ModalRunner::clearScript();
    qInfo() << "prompts:" << prompt.texts() << "opened:" << ModalRunner::opened();

    // The six templates as PDF pages, from the rows just booked.
    const qint64 supplierRow = Sql::scalar(dm().db(), QStringLiteral("SELECT max(id) FROM gyhk")).toLongLong();
    // Read after the clicks, because the row wanted is the payment that the script made in the
    // customer's form. The seeded row for the sale has a lower id and is passed over.
    const qint64 customerRow = Sql::scalar(dm().db(), QStringLiteral("SELECT max(id) FROM khhk")).toLongLong();
    // Reads the list for the month up to today, which takes in the entries booked above. As in the
    // transfer slot, the field names come from the query and the values follow in the same order.
    auto listRows = [](OtherMoney::Kind kind) {
        const DocumentQuery::Select s = OtherMoney::list(kind, QDate::currentDate().addMonths(-1), QDate::currentDate());
        ReportDataset rows{QStringLiteral("frxDBDataset1"), {}, {}};
        QSqlQuery q = Sql::query(dm().db(), s.sql, s.binds);
        for (int i = 0; i < q.record().count(); ++i)
            rows.fields << q.record().fieldName(i);
        while (q.next()) {
            QVariantList r;
            for (int i = 0; i < rows.fields.size(); ++i)
                r << q.value(i);
            rows.rows << r;
        }
        return rows;
    };
    // Sample headings for the two list templates. The dates are plain text and do not steer the
    // query, which uses its own range.
    ReportVariables listVariables{{QStringLiteral("开始日期"), QStringLiteral("从： 2025-12-01")},
                                  {QStringLiteral("结束日期"), QStringLiteral("到： 2025-12-31")},
                                  {QStringLiteral("公司名称"), QStringLiteral("城东手机店")},
                                  {QStringLiteral("业务员名称"), QStringLiteral("王五")}};
    const std::pair<QString, ReportPayload> pdfs[] = {
        {QStringLiteral("kh客户往来打款"),
         ReportPayload{{PartyMoney::voucherRows(PartyMoney::Party::Customer, customerRow)},
                       PartyMoney::voucherVariables(PartyMoney::Party::Customer, customerRow)}},
        {QStringLiteral("ghs往来打款"),
         ReportPayload{{PartyMoney::voucherRows(PartyMoney::Party::Supplier, supplierRow)},
                       PartyMoney::voucherVariables(PartyMoney::Party::Supplier, supplierRow)}},
        {QStringLiteral("公司其他支出"),
         ReportPayload{{OtherMoney::voucherRows(OtherMoney::Kind::Expense, rent)},
                       OtherMoney::voucherVariables(OtherMoney::Kind::Expense, rent)}},
        {QStringLiteral("公司其他收入"),
         ReportPayload{{OtherMoney::voucherRows(OtherMoney::Kind::Income, commission)},
                       OtherMoney::voucherVariables(OtherMoney::Kind::Income, commission)}},
        {QStringLiteral("公司其他支出列表"), ReportPayload{{listRows(OtherMoney::Kind::Expense)}, listVariables}},
        {QStringLiteral("公司其他收入列表"), ReportPayload{{listRows(OtherMoney::Kind::Income)}, listVariables}},
    };
    // Two rounds over the six templates: first those in the report folder itself, then the set of
    // the same names in its subfolder. That makes twelve PDFs.
    for (const QString& pack : {QString(), QStringLiteral("连续纸/")})
        for (const auto& [name, payload] : pdfs) {
            report::ReportTemplate tpl;
            QString error;
            QVERIFY2(report::readTemplateFile(env.sourceDir() + QStringLiteral("/resources/report/") + pack + name
                                                  + QStringLiteral(".fr3"),
                                              &tpl, &error),
                     qPrintable(error));
            const report::RenderedReport r = report::renderReport(tpl, payload.datasets, payload.variables);
            // The second set gets a prefix with an underscore in place of the folder's slash, so
            // its files land beside the first set and do not overwrite it.
            const QString file = (pack.isEmpty() ? QString() : QStringLiteral("连续纸_")) + name + QStringLiteral(".pdf");
            QVERIFY2(report::writePdf(r, m_dir + QLatin1Char('/') + file, &error), qPrintable(error));
            saved << file;
        }
    qInfo() << "saved:" << saved;
    // Customer payment, journal, repayment and customer ledger are required. The last two depend
    // on finding the menu entries by name, so a renamed action is noticed here.
    QVERIFY(saved.contains(QStringLiteral("khwldk_frm")) && saved.contains(QStringLiteral("gsccmx_frm"))
            && saved.contains(QStringLiteral("djhk_frm")) && saved.contains(QStringLiteral("khhkmx_frm")));
}

// Loans from the main window's "借货列表" on 批发: the list, the lend form with its line dialog
// (candidates), the give-back of one row, the conversion of the rest, the summary; the PDF pages
// of the three templates beside them.
#include "stock/LoanQueries.h"
#include "stock/forms/LoanEntryForms.h"
#include "stock/forms/LoanLineDialogs.h"
#include "stock/forms/khhh_jl_frm.h"
#include "stock/forms/khjh_ck_frm.h"
#include "documents/forms/SerialPicker.h"

void ShellScreensTest::loans()
{
    // A single button starts everything: the list opened by it lends, gives back, converts and
    // sums up from its own buttons, and the script handles each form that appears on the way. The
    // notes are printed at the end from the numbers these steps stored.
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
    // There are no loans at the start; the lend form has to make them. P1 has three serials and a
    // stock of 3, of which two are lent, and P2 is sold by quantity with 20 in stock. pfjia3 is
    // the wholesale price seeded here, and the lend form is given the customer with the matching
    // level 3.
    for (const char* sql :
         {"INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '门店', '是'), ('CK2', '后仓', '否')",
          "INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')",
          "INSERT INTO khinfo (bianhao, mingcheng, zhengjianlx, jiesuanje, qiankuanje, yucunje) VALUES "
          "('KH1', '城西通讯 李老板', '三类批发客户', 0, 0, 0)",
          "INSERT INTO gscc (bianhao, leixing, kahao, jine, sfmr) VALUES ('ZH1', '现金', '001', 0, '是')",
          "INSERT INTO sp (bianhao, mingcheng, guige, xinghao, yanse, danwei, tiaoxingma, lsjia, pfjia3, sfkb, sfjkc) VALUES "
          "('P1', '星辰X5 手机 128G', '128G', 'X5', '黑色', '台', '6901001', 1999, 1799, '否', '是'), "
          "('P2', '快充充电器 33W', '33W', 'C33', '白色', '个', '6901002', 59, 39, '否', '是')",
          "INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-01-02', 1, 'CK1', '860000000000011'), "
          "('P1', '2024-01-02', 1, 'CK1', '860000000000037'), ('P1', '2024-01-02', 1, 'CK1', '860000000000045')",
          "INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 3, 'CK1'), ('P2', 20, 'CK1')"})
        dm().ExecTempSQL(QString::fromUtf8(sql));
    for (const char* key : {"khjh_xs_pas", "khhh_xs_pas", "xs_xs_pas"})
        dm().settings().writeInteger(QStringLiteral("printshow"), QString::fromLatin1(key), 2);
    ScriptedPrompt prompt;

    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showPage(2);

    auto grab = [this](QWidget* form, const QString& name) {
        form->resize(qMax(form->width(), 1000), qMax(form->height(), 600));
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            return false;
        QTest::qWait(150);
        return form->grab().save(shot(name));
    };
    QStringList saved;
    ModalRunner::setScript([&](QWidget* form) -> int {
        if (auto* list = qobject_cast<Tkhjh_ck_frm*>(form)) {
            // Lending comes first because the list is empty until then, and the refresh brings in
            // the two rows it made. Row 1 is then given back, which leaves the other loan for the
            // conversion, and the summary comes last, when all three kinds of movement exist.
            list->lendButton->click();
            list->refreshButton->click();
            list->grid->selectRow(0);
            if (grab(list, QStringLiteral("loan_list")))
                saved << QStringLiteral("loan_list");
            // Selected again before each action, since the actions work on the current row and the
            // give-back changes the list in between.
            list->grid->selectRow(1);
            list->giveBackLineAction->trigger();
            list->grid->selectRow(0);
            list->convertButton->click();
            list->summaryButton->click();
            return QDialog::Rejected;
        }
        if (auto* f = qobject_cast<Tkhjh_xs_frm*>(form)) {
            f->show();
            f->ghshang->setParty(QStringLiteral("KH1"), QStringLiteral("城西通讯 李老板"), 3);
            f->ywy->setParty(QStringLiteral("YWY1"), QStringLiteral("王五"));
            f->bz->setText(QStringLiteral("门店试用"));
            // Opens the picker and after it the line dialog, both answered further down in this
            // script. When the call returns, the line for P1 with its two serials is in the form.
            f->addButton->click();
            // The second line goes straight into the draft: three pieces of P2 without serials.
            // draftLineAdded() then lets the form catch up, as it has not seen the change. At the
            // seeded wholesale prices the loan is worth 2 × 1799 + 3 × 39 = 3715.
            f->draft().addLine(QStringLiteral("P2"), 3, {});
            f->draftLineAdded();
            if (grab(f, QStringLiteral("lend_form")))
                saved << QStringLiteral("lend_form");
            f->okButton->click();
            return QDialog::Rejected;
        }
        if (auto* picker = qobject_cast<Tsp_jiben_frm1*>(form)) {
            picker->show();
            picker->grid->locate(QStringLiteral("bianhao"), QStringLiteral("P1"));
            picker->choose();
            return QDialog::Accepted;
        }
        if (auto* dialog = qobject_cast<Tkhjh_xz_frm*>(form)) {
            // Two serials are entered one at a time, each ended with Return, and not in the order
            // in which they were stored. The third one stays behind as a candidate in the picture.
            dialog->serials->entry->setText(QStringLiteral("860000000000037"));
            QTest::keyClick(dialog->serials->entry, Qt::Key_Return);
            dialog->serials->entry->setText(QStringLiteral("860000000000011"));
            QTest::keyClick(dialog->serials->entry, Qt::Key_Return);
            if (grab(dialog, QStringLiteral("lend_line_dialog")))
                saved << QStringLiteral("lend_line_dialog");
            dialog->okButton->click();
            // Hands on what the dialog decided, so a refused line reaches the lend form as a
            // cancelled dialog.
            return dialog->result();
        }
        if (auto* f = qobject_cast<Tkhhh_xs_frm*>(form)) {
            f->show();
            if (grab(f, QStringLiteral("giveback_form")))
                saved << QStringLiteral("giveback_form");
            // Confirmed for real, because the give-back note printed below needs a stored
            // document. The result tells the list whether to go on.
            f->okButton->click();
            return f->result();
        }
        if (auto* f = qobject_cast<Tkhjh_xstj_frm*>(form)) {
            f->show();
            // The conversion makes a sale, so it needs an account and a salesperson, which the
            // give-back does not ask the script for.
            f->gscc->setParty(QStringLiteral("ZH1"), QStringLiteral("现金001"));
            f->ywy->setParty(QStringLiteral("YWY1"), QStringLiteral("王五"));
            if (grab(f, QStringLiteral("conversion_form")))
                saved << QStringLiteral("conversion_form");
            f->okButton->click();
            return f->result();
        }
        if (auto* summary = qobject_cast<Tkhhh_jl_frm*>(form)) {
            if (grab(summary, QStringLiteral("loan_summary")))
                saved << QStringLiteral("loan_summary");
            return QDialog::Rejected;
        }
        return QDialog::Rejected;
    });
    QAbstractButton* listButton = w.buttonOf(QStringLiteral("p2_khjh_ck_frm"));
    QVERIFY(listButton && listButton->isEnabled());
    listButton->click();
    ModalRunner::clearScript();
    qInfo() << "prompts:" << prompt.texts() << "opened:" << ModalRunner::opened();

    // Finds the stored document of one kind by the letters its number starts with; the percent
    // sign is added to the bound value, so the query text stays the same. One document of each
    // kind was made, so the first match is the right one. Without a match the result is an empty
    // string.
    auto numberOf = [](const char* prefix) {
        return Sql::scalar(dm().db(), QStringLiteral("SELECT bianhao FROM khjiehuo WHERE bianhao LIKE ? LIMIT 1"),
                           {QString::fromLatin1(prefix) + QStringLiteral("%")}).toString();
    };
    // Built after the clicks, since the numbers do not exist before. The three kinds share one
    // table and are told apart by the start of their number.
    const std::pair<QString, ReportPayload> pdfs[] = {
        {QStringLiteral("借货"), LoanQueries::lendNote(numberOf("KHJH"))},
        {QStringLiteral("还货"), LoanQueries::giveBackNote(numberOf("KHHH"))},
        {QStringLiteral("借货转销售"), LoanQueries::conversionNote(numberOf("JHXS"))},
    };
    for (const auto& [name, payload] : pdfs) {
        report::ReportTemplate tpl;
        QString error;
        QVERIFY2(report::readTemplateFile(env.sourceDir() + QStringLiteral("/resources/report/") + name + QStringLiteral(".fr3"),
                                          &tpl, &error), qPrintable(error));
        const report::RenderedReport r = report::renderReport(tpl, payload.datasets, payload.variables);
        QVERIFY2(report::writePdf(r, m_dir + QLatin1Char('/') + name + QStringLiteral(".pdf"), &error), qPrintable(error));
        saved << name + QStringLiteral(".pdf");
    }
    qInfo() << "saved:" << saved;
    // The list, the lend form and the conversion are required. The conversion can only appear if
    // lending worked, so it stands for most of the chain.
    QVERIFY(saved.contains(QStringLiteral("loan_list")) && saved.contains(QStringLiteral("lend_form"))
            && saved.contains(QStringLiteral("conversion_form")));
}

// Provides main() with a QApplication and runs the slots of the class. Qt Test also accepts slot
// names on the command line, so adding loans after the program's name takes just that set of
// pictures. The moc file is included below because the class with Q_OBJECT is defined in a source
// file and not in a header.
QTEST_MAIN(ShellScreensTest)
#include "shell_screens.moc"
