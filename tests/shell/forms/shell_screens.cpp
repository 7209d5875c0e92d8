// Pictures of the first-run shop dialog, the login and the seven pages of the main window, for
// looking at them (saved in $TXL_SCREENSHOT_DIR, default <tmp>/txl-screens). A tool, not part of
// the suite: cmake --build build --target txl-screens, then run build/tests/txl-screens.
#include "shell/forms/Company_frm.h"
#include "shell/forms/Form5.h"
#include "core/forms/B_ck_frm.h"
#include "core/forms/DataGrid.h"
#include "core/forms/PartyEdit.h"
#include "core/forms/ReportHostInstall.h"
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
#include "core/forms/plmDBTreeView.h"
#include "stock/forms/kc_frm.h"
#include "stock/forms/spch_ck_frm.h"
#include "purchasing/forms/SerialMemoEdit.h"
#include "purchasing/forms/jinhuo_xs_frm.h"
#include "purchasing/forms/jinhuo_xz_frm.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/TemplateReader.h"
#include "stock/TransferQueries.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include "stock/forms/diaoboxg_frm.h"
#include "stock/forms/diaoboz_ck_frm.h"
#include "stock/forms/diaoboz_frm.h"
#include "stock/forms/diaoboz_xx_frm.h"
#include "masterdata/forms/sp_jiben_frm1.h"
#include "masterdata/forms/kh_jiben_frm.h"

namespace {
// Picks a customer from the customer list as staff do (a double-click on its row) into the open form.
void pickCustomer(const QString& name)
{
    Tkh_jiben_frm list;
    list.show();
    if (list.grid->locate(QStringLiteral("mingcheng"), name))
        emit list.grid->activated(list.grid->currentRow());
}
}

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
    void loans();

private:
    QString shot(const QString& name) const { return m_dir + QLatin1Char('/') + name + QStringLiteral(".png"); }
    QString m_dir;
};

void ShellScreensTest::initTestCase()
{
    registerAllForms();
    Startup::useChineseLocale();   // as the program starts
    m_dir = qEnvironmentVariable("TXL_SCREENSHOT_DIR", QDir::tempPath() + QStringLiteral("/txl-screens"));
    QDir().mkpath(m_dir);
}

void ShellScreensTest::firstRunAndLoginDialogs()
{
    ShellEnv env;
    QVERIFY(env.started());
    {
        TCompany_frm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.grab().save(shot(QStringLiteral("company_first_run"))));
    }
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
    setShopName(QStringLiteral("城东手机店"));
    env.data().settings().writeString(QStringLiteral("daili"), QStringLiteral("info"), QStringLiteral("本地代理：城东数码服务部"));
    dm().CurrentUserId = 2;
    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    for (int i = 0; i < 7; ++i) {
        w.showPage(i);
        QCoreApplication::processEvents();
        QVERIFY(w.grab().save(shot(QStringLiteral("main_page%1").arg(i))));
    }
}

void ShellScreensTest::skins()
{
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    const QStringList skins = QDir(env.path(QStringLiteral("data/skindata"))).entryList({QStringLiteral("*.skn")});
    QVERIFY(!skins.isEmpty());
    for (int i = 0; i < skins.size(); ++i) {
        env.data().settings().writeString(QStringLiteral("skindata"), QStringLiteral("skin"), skins[i]);
        QVERIFY(Startup::applySkin());
        TCompany_frm dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.grab().save(shot(QStringLiteral("skin%1_company").arg(i))));
    }
    qApp->setStyleSheet(QString());
}

// The sales desk as staff reach it from the main window: the form with two lines, the delivery
// note's preview after the save, the sales list and the sale view.
void ShellScreensTest::salesDesk()
{
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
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
    dm().settings().writeInteger(QStringLiteral("printshow"), QStringLiteral("xs_xs_pas"), 1);
    // The program folder's report templates, as the start script installs them.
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
    ModalRunner::setScript([&](QWidget* form) -> int {
        if (auto* sale = qobject_cast<Txs_xs_frm*>(form)) {
            sale->show();   // the number and the default warehouse come with the first show
            pickCustomer(QStringLiteral("张三"));   // a member: the member line on status pane 5
            sale->ywy->setParty(QStringLiteral("YWY1"), QStringLiteral("王五"));
            sale->gscc->setParty(QStringLiteral("ZH1"), QStringLiteral("现金"));
            for (const char* serial : {"860000000000011", "860000000000029"}) {
                sale->scanEdit->setText(QString::fromLatin1(serial));
                QTest::keyClick(sale->scanEdit, Qt::Key_Return);
            }
            sale->sfjine->setText(QStringLiteral("2800"));
            sale->recomputeArrears();
            if (grab(sale, QStringLiteral("sales_form")))
                saved << QStringLiteral("sales_form");
            qInfo() << "member line:" << sale->statusPane5->text() << sale->memberLine->points->text()
                    << sale->memberLine->level->text() << sale->memberLine->level->toolTip();
            sale->okButton->click();   // the save opens the delivery note's preview
            return QDialog::Rejected;
        }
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
    saleEntry->click();
    listEntry->click();
    ModalRunner::clearScript();
    qInfo() << "prompts:" << prompt.texts() << "opened:" << ModalRunner::opened();
    QCOMPARE(saved, (QStringList{"sales_form", "delivery_note_preview", "sales_list", "sales_view"}));
}

// The customer-return list reached from the main window, the return view and the return
// note's preview from the view's 打印.
void ShellScreensTest::customerReturnList()
{
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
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
    dm().ExecTempSQL(QStringLiteral(
        "INSERT INTO th (fdbianhao, liushuihao, zddanjuhao, riqi, ckbianhao, khbianhao, jbywybianhao, zjine, zhekou, "
        "yfjine, sfjine, qkjine, beizhu, zshuliang, qita, gscc, chae, zdyouhui, jifen) VALUES "
        "('', 'KHTH0000001', '', ?, 'CK1', 'KH1', 'YWY1', 2898, 1, 2898, 2500, 398, '屏幕划伤', 2, 0, 'ZH1', '处理', 0, 4), "
        "('', 'KHTH0000002', '', ?, 'CK1', 'KH2', 'YWY1', 899, 1, 899, 899, 0, '', 1, 0, 'ZH1', '处理', 0, 1)"),
        {today, today});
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
        if (qobject_cast<QDialog*>(form)) {
            if (grab(form, QStringLiteral("return_note_preview")))
                saved << QStringLiteral("return_note_preview");
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    });
    QAbstractButton* listEntry = w.buttonOf(QStringLiteral("p2_khth_ck_frm"));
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
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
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
            entry->show();
            entry->ghshang->setParty(QStringLiteral("GY1"), QStringLiteral("华强供货"));
            entry->ywy->setParty(QStringLiteral("YWY1"), QStringLiteral("王五"));
            entry->gscc->setParty(QStringLiteral("ZH1"), QStringLiteral("现金"));
            for (const char* serial : {"860000000000011", "860000000000029"}) {
                entry->scanEdit->setText(QString::fromLatin1(serial));
                QTest::keyClick(entry->scanEdit, Qt::Key_Return);
            }
            entry->sfjine->setText(QStringLiteral("2000"));
            entry->recomputeArrears();
            if (grab(entry, QStringLiteral("supplier_return_form")))
                saved << QStringLiteral("supplier_return_form");
            {
                Tgsth_xz_frm dialog;
                dialog.load(QStringLiteral("P1"));
                dialog.show();
                if (QTest::qWaitForWindowExposed(&dialog) && dialog.grab().save(shot(QStringLiteral("supplier_return_line_dialog"))))
                    saved << QStringLiteral("supplier_return_line_dialog");
            }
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
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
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
    auto printers = std::make_shared<CaptureRawPrinter::Shared>();
    printers->printers = {QStringLiteral("小票机"), QStringLiteral("receipt-raw")};
    RawPrinter::setFactory([printers] { return std::make_unique<CaptureRawPrinter>(printers); });
    ScriptedPrompt prompt;

    TMainjc_frm w;
    w.resize(1280, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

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
            checkout->tendered->setText(QStringLiteral("3000"));
            checkout->tenderedLeft();
            if (grab(form, QStringLiteral("pos_checkout"), QSize(0, 0)))
                saved << QStringLiteral("pos_checkout");
            return QDialog::Rejected;
        }
        return QDialog::Rejected;
    });
    QAbstractButton* tillEntry = w.buttonOf(QStringLiteral("PNGButton4"));
    QVERIFY(tillEntry && tillEntry->isEnabled());
    tillEntry->click();
    ModalRunner::clearScript();
    RawPrinter::setFactory({});
    qInfo() << "prompts:" << prompt.texts() << "opened:" << ModalRunner::opened();
    QCOMPARE(saved, (QStringList{"pos_till", "pos_receipt_settings", "pos_drawer_settings", "pos_checkout"}));
}

// The stock view (top button "库存查寻") with its tree and footer, and the serial trace (the
// serial button of the page 统计报表) with a found serial.
void ShellScreensTest::stockView()
{
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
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
            view->tv->expandAll();
            if (grab(view, QStringLiteral("stock_view")))
                saved << QStringLiteral("stock_view");
        } else if (auto* trace = qobject_cast<Tspch_ck_frm*>(form)) {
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
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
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
            dialog.memo->moveCursor(QTextCursor::End);
            QTest::keyClick(dialog.memo, Qt::Key_Down);
            QTest::keyClick(dialog.memo, Qt::Key_Down);
            dialog.memo->check();
            if (product == QLatin1String("P1") && grab(&dialog, QStringLiteral("purchase_line_dialog"), {420, 420}))
                saved << QStringLiteral("purchase_line_dialog");
            dialog.okButton->click();
        }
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
    dm().ExecTempSQL(QStringLiteral(
        "INSERT INTO gsydjh (fdbianhao, liushuihao, zddanjuhao, riqi, khbianhao, zjine, zhekou, yfjine, sfjine, zshuliang, "
        "qhriqi, sfdh, beizhu) VALUES ('', 'GSYD1', '', ?, 'G1', 3700, 1, 3700, 500, 3, ?, '否', '')"), {today, today});
    dm().ExecTempSQL(QStringLiteral(
        "INSERT INTO gsydc (liushuihao, spbianhao, danjia, zhekou, shuliang, xjjine, sdsl, khbianhao) VALUES "
        "('GSYD1', 'P1', 1500, 1, 2, 3000, 0, 'G1'), ('GSYD1', 'P2', 700, 1, 1, 700, 0, 'G1')"));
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
    const QList<QPair<QString, QString>> entries{{QStringLiteral("p5_gsyd_ck_frm"), QStringLiteral("purchase_order_list")},
                                                 {QStringLiteral("p5_khyd_ck_frm"), QStringLiteral("reservation_list")},
                                                 {QStringLiteral("p5_gs_yuding_frm"), QStringLiteral("purchase_order")},
                                                 {QStringLiteral("p5_kh_yuding_frm"), QStringLiteral("reservation")},
                                                 {QStringLiteral("p1_jinhuo_ck_frm"), QStringLiteral("purchase_list")}};
    for (const auto& [id, shotName] : entries) {
        w.showPage(id.mid(1, 1).toInt());
        QAbstractButton* entry = w.buttonOf(id);
        QVERIFY2(entry, qPrintable(id));
        name = shotName;
        entry->click();
    }
    ModalRunner::clearScript();
    qInfo() << "prompts:" << prompt.texts() << "opened:" << ModalRunner::opened();
    QCOMPARE(saved.size(), entries.size());
}



// Transfers from the main window's entries on 收支管理: the form with scanned lines and its
// quantity footer, the line dialog with candidates, the print preview after the save, the list
// and the view; the PDF pages of both templates beside them.
void ShellScreensTest::transfers()
{
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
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
            for (const char* serial : {"860000000000011", "860000000000029"}) {
                f->scanEdit->setText(QString::fromLatin1(serial));
                QTest::keyClick(f->scanEdit, Qt::Key_Return);
            }
            // "增加商品": the picker on the phone, its line dialog with the candidates
            f->addAction->trigger();
            if (grab(f, QStringLiteral("transfer_form")))
                saved << QStringLiteral("transfer_form");
            f->okButton->click();   // the save opens the transfer's preview
            entry = nullptr;
            return QDialog::Rejected;
        }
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
    ReportDataset rows{QStringLiteral("frxDBDataset1"), {}, {}};
    QSqlQuery q = Sql::query(dm().db(), all.sql, all.binds);
    for (int i = 0; i < q.record().count(); ++i)
        rows.fields << q.record().fieldName(i);
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < rows.fields.size(); ++i)
            r << q.value(i);
        rows.rows << r;
    }
    const ReportPayload note = TransferQueries::transferNote(number);
    const std::pair<QString, ReportPayload> pdfs[] = {
        {QStringLiteral("调拨单"), note},
        {QStringLiteral("调拨单列表列表"), ReportPayload{{rows}, standardReportVariables(true, {}, {})}},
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
    QVERIFY(saved.contains(QStringLiteral("transfer_form")) && saved.contains(QStringLiteral("transfer_list"))
            && saved.contains(QStringLiteral("transfer_view")));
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
    ShellEnv env;
    setShopName(QStringLiteral("城东手机店"));
    dm().CurrentUserId = 2;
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
            list->lendButton->click();
            list->refreshButton->click();
            list->grid->selectRow(0);
            if (grab(list, QStringLiteral("loan_list")))
                saved << QStringLiteral("loan_list");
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
            f->addButton->click();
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
            dialog->serials->entry->setText(QStringLiteral("860000000000037"));
            QTest::keyClick(dialog->serials->entry, Qt::Key_Return);
            dialog->serials->entry->setText(QStringLiteral("860000000000011"));
            QTest::keyClick(dialog->serials->entry, Qt::Key_Return);
            if (grab(dialog, QStringLiteral("lend_line_dialog")))
                saved << QStringLiteral("lend_line_dialog");
            dialog->okButton->click();
            return dialog->result();
        }
        if (auto* f = qobject_cast<Tkhhh_xs_frm*>(form)) {
            f->show();
            if (grab(f, QStringLiteral("giveback_form")))
                saved << QStringLiteral("giveback_form");
            f->okButton->click();
            return f->result();
        }
        if (auto* f = qobject_cast<Tkhjh_xstj_frm*>(form)) {
            f->show();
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

    auto numberOf = [](const char* prefix) {
        return Sql::scalar(dm().db(), QStringLiteral("SELECT bianhao FROM khjiehuo WHERE bianhao LIKE ? LIMIT 1"),
                           {QString::fromLatin1(prefix) + QStringLiteral("%")}).toString();
    };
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
    QVERIFY(saved.contains(QStringLiteral("loan_list")) && saved.contains(QStringLiteral("lend_form"))
            && saved.contains(QStringLiteral("conversion_form")));
}

QTEST_MAIN(ShellScreensTest)
#include "shell_screens.moc"
