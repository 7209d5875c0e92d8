// Pictures of the first-run shop dialog, the login and the seven pages of the main window, for
// looking at them (saved in $TXL_SCREENSHOT_DIR, default <tmp>/txl-screens). A tool, not part of
// the suite: cmake --build build --target txl-screens, then run build/tests/txl-screens.
#include "core/forms/Company_frm.h"
#include "core/forms/Form5.h"
#include "core/forms/B_ck_frm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/PartyEdit.h"
#include "core/forms/ReportHostInstall.h"
#include "core/forms/mainjc_frm.h"
#include "core/Prompt.h"
#include "sales/forms/xs_ck_frm.h"
#include "sales/forms/xs_ckxx_frm.h"
#include "sales/forms/xs_xs_frm.h"
#include "purchasing/forms/SerialMemoEdit.h"
#include "purchasing/forms/jinhuo_xs_frm.h"
#include "purchasing/forms/jinhuo_xz_frm.h"
#include "FormRegistration.h"
#include "tst_shell_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Each picture slot starts its own ShellEnv, opens real forms and saves what they draw. A slot
// fails when a window does not appear or a file cannot be written; the pictures themselves are not
// compared with anything.
class ShellScreensTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void firstRunAndLoginDialogs();
    void mainWindowPages();
    void skins();
    void salesDesk();
    void purchase();

private:
    QString shot(const QString& name) const { return m_dir + QLatin1Char('/') + name + QStringLiteral(".png"); }
    QString m_dir;
};

void ShellScreensTest::initTestCase()
{
    // Registered once, ahead of the slots that open forms through the main window's buttons.
    registerAllForms();
    m_dir = qEnvironmentVariable("TXL_SCREENSHOT_DIR", QDir::tempPath() + QStringLiteral("/txl-screens"));
    // mkpath creates missing parent folders and also succeeds when the folder exists, so a second
    // run writes over the earlier pictures.
    QDir().mkpath(m_dir);
}

void ShellScreensTest::firstRunAndLoginDialogs()
{
    ShellEnv env;
    QVERIFY(env.started());
    {
        // The inner scope closes this dialog before the user is added below.
        TCompany_frm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.grab().save(shot(QStringLiteral("company_first_run"))));
    }
    // The user is added between the two dialogs, so the login dialog is built when there is
    // already an account to log in with.
    addLoginUser(QStringLiteral("收银员"), PasswordHash::hash(QStringLiteral("1234"), 1000));
    {
        TForm5 dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.grab().save(shot(QStringLiteral("login"))));
    }
}

void ShellScreensTest::mainWindowPages()
{
    ShellEnv env;
    // The shop name and the settings entry are written before the window is built, so they are in
    // place however early it reads them.
    setShopName(QStringLiteral("城东手机店"));
    env.data().settings().writeString(QStringLiteral("daili"), QStringLiteral("info"), QStringLiteral("本地代理：城东数码服务部"));
    dm().CurrentUserId = 2;
    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int i = 0; i < 7; ++i) {
        w.showPage(i);
        // Lets events posted by the page change run before the picture is taken.
        QCoreApplication::processEvents();
        QVERIFY(w.grab().save(shot(QStringLiteral("main_page%1").arg(i))));
    }
}

void ShellScreensTest::skins()
{
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    // entryList sorts by name, and the position in that order becomes the number in the file name.
    // A new skin file can therefore renumber the pictures after it.
    const QStringList skins = QDir(env.path(QStringLiteral("data/skindata"))).entryList({QStringLiteral("*.skn")});
    // With no skin found the loop would not run, and the slot would pass without a single picture.
    QVERIFY(!skins.isEmpty());
    for (int i = 0; i < skins.size(); ++i) {
        // applySkin takes no argument, so the choice has to be in the settings before it is
        // called.
        env.data().settings().writeString(QStringLiteral("skindata"), QStringLiteral("skin"), skins[i]);
        QVERIFY(Startup::applySkin());
        TCompany_frm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.grab().save(shot(QStringLiteral("skin%1_company").arg(i))));
    }
    // The style sheet belongs to the application and outlives this slot's environment. Clearing it
    // keeps the last skin out of the pictures of the slots that run afterwards.
    qApp->setStyleSheet(QString());
}

// The sales desk as staff reach it from the main window: the form with two lines, the delivery
// note's preview after the save, the sales list and the sale view.
void ShellScreensTest::salesDesk()
{
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
    // Each product has one serial in spch and a quantity of 1 in kc, both in warehouse CK1, so the
    // serial list and the stock agree when the serials are scanned.
    for (const char* sql :
         {"INSERT INTO ck (bianhao, mingcheng, sfmr) VALUES ('CK1', '总仓', '是')",
          "INSERT INTO khinfo (bianhao, mingcheng, jiesuanje, qiankuanje, yucunje, jifen) VALUES ('KH1', '张三', 0, 0, 0, 0)",
          "INSERT INTO gscc (bianhao, leixing, jine) VALUES ('ZH1', '现金', 1000)",
          "INSERT INTO yewuyuan (bianhao, mingcheng) VALUES ('YWY1', '王五')",
          "INSERT INTO sp (bianhao, mingcheng, lsjia, avgPrice, jifen, sfkb, sfjkc) VALUES "
          "('P1', '星辰X5 手机 128G', 1999, 1500, 3, '否', '是'), ('P2', '蓝海 A3 手机 64G', 899, 700, 1, '否', '是')",
          "INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1) VALUES ('P1', '2024-01-02', 1, 'CK1', '860000000000011'), "
          "('P2', '2024-01-02', 1, 'CK1', '860000000000029')",
          "INSERT INTO kc (spbianhao, kcshuliang, ckbianhao) VALUES ('P1', 1, 'CK1'), ('P2', 1, 'CK1')"})
        dm().ExecTempSQL(QString::fromUtf8(sql));
    dm().settings().writeInteger(QStringLiteral("xs_ts_pas"), QStringLiteral("ts"), 2);
    dm().settings().writeInteger(QStringLiteral("printshow"), QStringLiteral("xs_xs_pas"), 1);
    // The program folder's report templates, as the start script installs them.
    for (const QFileInfo& f : QDir(env.sourceDir() + QStringLiteral("/resources/report")).entryInfoList({QStringLiteral("*.fr3")}))
        QFile::copy(f.filePath(), env.path(QStringLiteral("report/") + f.fileName()));
    // The real host is installed here, not a recorder, because the preview window itself is to be
    // pictured.
    installReportHost();
    ScriptedPrompt prompt;

    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.showPage(2);

    // Enlarges a form to at least 1100 by 650 and never shrinks it: 900 by 700 becomes 1100 by
    // 700. A false result leaves the name out of saved, which the comparison at the end of the
    // slot then reports.
    auto grab = [this](QWidget* form, const QString& name) {
        form->resize(qMax(form->width(), 1100), qMax(form->height(), 650));
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            return false;
        QTest::qWait(150);
        return form->grab().save(shot(name));
    };
    QStringList saved;
    // Takes the place of the user for each modal form. It is entered again while it is still
    // running: the click on the sale's okButton opens the preview, which comes back here as a form
    // of its own before that click returns.
    ModalRunner::setScript([&](QWidget* form) -> int {
        if (auto* sale = qobject_cast<Txs_xs_frm*>(form)) {
            sale->show();   // the number and the default warehouse come with the first show
            sale->ghshang->setParty(QStringLiteral("KH1"), QStringLiteral("张三"));
            sale->ywy->setParty(QStringLiteral("YWY1"), QStringLiteral("王五"));
            sale->gscc->setParty(QStringLiteral("ZH1"), QStringLiteral("现金"));
            for (const char* serial : {"860000000000011", "860000000000029"}) {
                sale->scanEdit->setText(QString::fromLatin1(serial));
                QTest::keyClick(sale->scanEdit, Qt::Key_Return);
            }
            // The seeded lsjia values add up to 1999 + 899 = 2898, so this amount falls 98 short
            // of them and there is something to owe.
            sale->sfjine->setText(QStringLiteral("2800"));
            // setText does not count as editing by the user, so the arrears are recomputed by
            // hand.
            sale->recomputeArrears();
            if (grab(sale, QStringLiteral("sales_form")))
                saved << QStringLiteral("sales_form");
            sale->okButton->click();   // the save opens the delivery note's preview
            return QDialog::Rejected;
        }
        if (auto* list = qobject_cast<Txs_ck_frm*>(form)) {
            list->showAllButton->click();
            // The view action works from the current row, so a row is selected before it is
            // triggered.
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
        // Catches whatever dialog the branches above did not recognise and takes it for the
        // preview, so it must stay last. xs_ts_frm is left out by name and is simply rejected
        // below.
        if (qobject_cast<QDialog*>(form) && form->objectName() != QLatin1String("xs_ts_frm")) {
            if (grab(form, QStringLiteral("delivery_note_preview")))
                saved << QStringLiteral("delivery_note_preview");
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    });
    QAbstractButton* saleEntry = w.buttonOf(QStringLiteral("p2_xs_xs_frm"));
    QAbstractButton* listEntry = w.buttonOf(QStringLiteral("p2_xs_ck_frm"));
    QVERIFY(saleEntry && listEntry);
    // The sale comes first, so that the list opened next has a document to show and to view.
    saleEntry->click();
    listEntry->click();
    // The script holds references to locals of this function and must be gone before they are.
    ModalRunner::clearScript();
    qInfo() << "prompts:" << prompt.texts() << "opened:" << ModalRunner::opened();
    // The order counts as well: the preview has to fall between the sale form and the list.
    QCOMPARE(saved, (QStringList{"sales_form", "delivery_note_preview", "sales_list", "sales_view"}));
}

// The purchase form as staff reach it from the main window, with two lines and their serials,
// and the line dialog with a run of serials.
void ShellScreensTest::purchase()
{
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
    // Warehouse, supplier and account are marked '是' in sfmr, and the script below sets only the
    // staff member.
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

    // The minimum size is a parameter here because the line dialog is pictured at 420 by 420 and
    // the whole form at 1100 by 650.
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
        auto* purchase = qobject_cast<Tjinhuo_xs_frm*>(form);
        if (!purchase)
            return QDialog::Rejected;
        purchase->show();
        purchase->ywy->setParty(QStringLiteral("YWY1"), QStringLiteral("王五"));
        const QList<QPair<QString, QString>> lines{{QStringLiteral("P1"), QStringLiteral("31000101")},
                                                   {QStringLiteral("P2"), QStringLiteral("31000201")}};
        for (const auto& [product, first] : lines) {
            Tjinhuo_xz_frm dialog;
            dialog.load(product);
            dialog.show();
            dialog.memo->setFocus();
            dialog.memo->setPlainText(first);
            // setPlainText leaves the cursor at the start, so it is moved to the end before Down
            // is pressed there to continue the run.
            dialog.memo->moveCursor(QTextCursor::End);
            QTest::keyClick(dialog.memo, Qt::Key_Down);
            QTest::keyClick(dialog.memo, Qt::Key_Down);
            dialog.memo->check();
            // The product is tested first, so for P2 grab is not even called and one line dialog
            // is pictured.
            if (product == QLatin1String("P1") && grab(&dialog, QStringLiteral("purchase_line_dialog"), {420, 420}))
                saved << QStringLiteral("purchase_line_dialog");
            dialog.okButton->click();
        }
        purchase->sfjine->setText(QStringLiteral("6000"));
        purchase->recomputeArrears();
        if (grab(purchase, QStringLiteral("purchase_form"), {1100, 650}))
            saved << QStringLiteral("purchase_form");
        // The form is left without its save, so this slot ends with the picture.
        return QDialog::Rejected;
    });
    QAbstractButton* entry = w.buttonOf(QStringLiteral("p1_jinhuo_xs_frm"));
    QVERIFY(entry);
    entry->click();
    ModalRunner::clearScript();
    qInfo() << "prompts:" << prompt.texts() << "opened:" << ModalRunner::opened();
    QCOMPARE(saved, (QStringList{"purchase_line_dialog", "purchase_form"}));
}

QTEST_MAIN(ShellScreensTest)
#include "shell_screens.moc"
