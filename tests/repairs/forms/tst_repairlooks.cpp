// How the repair windows open and print: the sizes on the work area, the banner bands, the
// repaired list without a total row, the picture on all parts dialogs but the professional add,
// and the shop's name over every repair note in every paper style.
#include "FormRegistration.h"
#include "core/FormRegistry.h"
#include "framework/DataGrid.h"
#include "framework/FormLook.h"
#include "report/ReportTestData.h"
#include "report/ReportEngine.h"
#include "report/ReportOutput.h"
#include "report/TemplateReader.h"
#include "repairs/forms/spwx_frm.h"
#include "repairs/forms/spwx_xz_frm.h"
#include "repairs/forms/wlspwx_frm.h"
#include "repairs/forms/wxcx_ck_frm.h"
#include "support/TestEnv.h"

#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Repairs;

namespace {
QRect workArea(QWidget* w) { return (w->screen() ? w->screen() : QGuiApplication::primaryScreen())->availableGeometry(); }

int bandsOn(QWidget* page) { return int(page->findChildren<QFrame*>(QStringLiteral("bannerPanel")).size()); }
}

class TestRepairLooks : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void initTestCase() { registerAllForms(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        QVERIFY(env->started());
    }
    void cleanup() { env.reset(); }

    // The query: 90 % x 85 % of the work area, centred.
    void queryFillsTheWorkArea()
    {
        Twxcx_ck_frm q;
        FormRegistration reg(&q);
        q.show();
        const QRect expected = FormLook::listGeometry(workArea(&q));
        QCOMPARE(q.size(), expected.size());
        QCOMPARE(q.pos(), expected.topLeft());
    }

    // The repair windows: 85 % of the work area's height, the width as laid out, centred; the
    // banner on the find page (and on the outside goods page); the repaired list has no total row.
    void repairWindowsOpenOnTheWorkArea()
    {
        for (bool afterSales : {true, false}) {
            std::unique_ptr<TRepairWindow> w;
            if (afterSales)
                w = std::make_unique<Tspwx_frm>();
            else
                w = std::make_unique<Twlspwx_frm>();
            FormRegistration reg(w.get());
            const int laidOut = w->width();
            w->show();
            const QRect area = workArea(w.get());
            QCOMPARE(w->height(), int(area.height() * 0.85));
            QCOMPARE(w->width(), std::min(laidOut, area.width()));
            QCOMPARE(w->y(), area.y() + (area.height() - w->height()) / 2);
            QCOMPARE(w->x(), area.x() + (area.width() - w->width()) / 2);
            const int bannered = afterSales ? 1 : 2;
            for (int i = 0; i < w->pages->count(); ++i)
                QCOMPARE(bandsOn(w->pages->widget(i)), i < bannered ? 1 : 0);
            QVERIFY(!w->repairedGrid->isFooterVisible());
            QVERIFY(w->repairedPartsGrid->isFooterVisible());
        }
    }

    // Every parts dialog shows the picture, except the professional add dialog.
    void partsDialogsPicture()
    {
        const bool picture = !FormLook::bannerPicture().isNull();
        struct Case { const char* name; std::function<TRepairLineDialog*()> make; bool shows; };
        const QList<Case> cases{
            {"after-sales add", [] { return new Tspwx_xz_frm; }, true},
            {"professional add", [] { return new Twlspwx_xz_frm; }, false},
            {"after-sales modify", [] { return new Tspwx_xg_frm; }, true},
            {"professional modify", [] { return new Twlspwx_xg_frm; }, true},
        };
        for (const Case& c : cases) {
            std::unique_ptr<TRepairLineDialog> d(c.make());
            d->show();
            QCOMPARE(!d->banner->pixmap().isNull(), c.shows && picture);
        }
    }

    // The four repair notes carry the shop's name (the report service gives every report its
    // "公司名称") above their title, as the purchase note does.
    void notesNameTheShop_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        for (const char* pack : {"", "A4纸张/", "连续纸/", "单据样式/"}) {
            const QString p = QString::fromUtf8(pack);
            QTest::newRow(qPrintable(p + "维修提货单")) << p + "维修提货单.fr3" << "售后维修单";
            QTest::newRow(qPrintable(p + "结账维修提货单")) << p + "结账维修提货单.fr3" << "售后维修取货单";
            QTest::newRow(qPrintable(p + "外来维修提货单")) << p + "外来维修提货单.fr3" << "专业维修单";
            QTest::newRow(qPrintable(p + "结账外来维修提货单")) << p + "结账外来维修提货单.fr3" << "专业维修取货单";
        }
    }
    void notesNameTheShop()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        report::ReportTemplate tpl;
        QString error;
        QVERIFY2(report::readTemplateFile(TestEnv::sourceDir() + "/resources/report/" + file, &tpl, &error),
                 qPrintable(error));
        const ReportDataset header{QStringLiteral("frxDBDatasetz"), {"bianhao", "sjch"}, {{"SHWX7", "SN-9"}}};
        const ReportDataset collected{QStringLiteral("frxDBDatasetxh"), {"bianhao", "sjch"}, {{"SHWX7", "SN-9"}}};
        const report::RenderedReport r =
            report::renderReport(tpl, {header, collected}, {{QStringLiteral("公司名称"), QStringLiteral("城东手机店")}});
        QTemporaryDir dir;
        QVERIFY(report::writePdf(r, dir.filePath("n.pdf"), &error));
        const QString text = reporttest::squeezed(reporttest::pdfText(dir.filePath("n.pdf")));
        QVERIFY2(text.contains(QStringLiteral("城东手机店")), qPrintable(text.left(200)));
        QVERIFY(text.indexOf(QStringLiteral("城东手机店")) < text.indexOf(QStringLiteral("SHWX7")));
        if (!title.isEmpty())
            QVERIFY(text.contains(title));
    }
};

QTEST_MAIN(TestRepairLooks)
#include "tst_repairlooks.moc"
