// An older file may hold serial texts the serial rule reads differently: typed in full width or with
// an ideographic blank (each door now reads them as their ASCII form), or holding a tab or an
// invisible format character (each door now refuses such a text). The upgrade's log names each, a
// unit's by its product and warehouse, a line's by its document, and changes none; the unit is still
// found by the form a clerk types, so the clerk can rename it, and it stays a duplicate of that form.
#include "core/Database.h"
#include "core/SchemaUpgrade.h"
#include "core/Sql.h"
#include "core/Tdm.h"
#include "platform/AppPaths.h"
#include "purchasing/PurchaseDraft.h"
#include "stock/SerialTrace.h"
#include "stock/StockLedger.h"
#include "support/OlderDatabase.h"
#include "support/TestEnv.h"

#include <QtTest>

namespace {
QString u(char32_t c) { return QStringView(QChar::fromUcs4(c)).toString(); }
}

class SerialFormReportTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> m_env;

private slots:
    void cleanup() { m_env.reset(); }

    void reportedNotChanged()
    {
        // The older file takes the writes of the version it stands for, and its upgrade's.
        std::optional<Database::OlderFileWrites> olderWrites;
        olderWrites.emplace();
        m_env = std::make_unique<TestEnv>(false);
        OlderDatabase::create(AppPaths::databaseFile());
        QCOMPARE(m_env->restart(), Tdm::StartResult::Ok);
        QSqlDatabase db = m_env->data().db();
        const QStringList units{QStringLiteral("ＬＭ３"),
                                QStringLiteral("A") + u(0x200B) + QStringLiteral("1"),
                                QStringLiteral("T-1\tT"),
                                QStringLiteral("B") + u(0x3000) + QStringLiteral("1"),
                                QStringLiteral("C") + u(0xA0) + QStringLiteral("1"),
                                QStringLiteral("D-1") + u(0xFEFF),
                                QStringLiteral("E-1\nE-2"),
                                QStringLiteral("OK-1"),
                                QStringLiteral("串号甲-1")};
        for (const QString& text : units)
            Sql::exec(db, QStringLiteral("INSERT INTO spch (spbianhao, rq, sl, ckbianhao, ch1, ch2) "
                                         "VALUES ('SP1', '2009-03-01', 1, 'CK1', ?, '')"),
                      {text});
        Sql::exec(db, QStringLiteral("UPDATE yewuc SET ch1 = ? WHERE liushuihao = 'XS7'"),
                  {QStringLiteral("OK-1\r\nＧ－１\r\nH") + u(0x2060) + QStringLiteral("1\r\n")});
        const auto stored = [&] {
            return Sql::rows(db, QStringLiteral("SELECT hex(ch1) FROM spch UNION ALL SELECT hex(ch1) FROM yewuc ORDER BY 1"));
        };
        const QList<QVariantList> before = stored();

        SchemaUpgrade upgrade;
        upgrade.run();
        QStringList reported = upgrade.log();
        reported.removeIf([](const QString& line) { return !line.contains(QStringLiteral("请核对改正")); });
        const auto unitLine = [](const QString& text, const QString& why) {
            return QStringLiteral("串号“%1”（商品 SP1，仓库 CK1，在库）%2，请核对改正").arg(text, why);
        };
        const QString folded = QStringLiteral("含有全角字符或全角空格，输入和扫描都读作“%1”");
        const QString invisible = QStringLiteral("含有制表符或不可见的格式字符，无法照样输入或扫描");
        QCOMPARE(reported,
                 (QStringList{unitLine(QStringLiteral("ＬＭ３"), folded.arg(QStringLiteral("LM3"))),
                              unitLine(QStringLiteral("A\\u200b1"), invisible),
                              unitLine(QStringLiteral("T-1\\tT"), invisible),
                              unitLine(QStringLiteral("B") + u(0x3000) + QStringLiteral("1"), folded.arg(QStringLiteral("B 1"))),
                              unitLine(QStringLiteral("C") + u(0xA0) + QStringLiteral("1"), folded.arg(QStringLiteral("C 1"))),
                              unitLine(QStringLiteral("D-1\\ufeff"), invisible),
                              unitLine(QStringLiteral("E-1\\nE-2"), QStringLiteral("含有换行符或其他控制字符，单据会把它当作多个串号")),
                              QStringLiteral("单据 XS7 的串号“Ｇ－１”%1，请核对改正").arg(folded.arg(QStringLiteral("G-1"))),
                              QStringLiteral("单据 XS7 的串号“H\\u20601”%1，请核对改正").arg(invisible)}));
        QCOMPARE(stored(), before);
        olderWrites.reset();

        // Found by the form the clerk types, and a duplicate of it.
        const qint64 lm3 = Sql::scalar(db, QStringLiteral("SELECT rowid FROM spch WHERE ch1 = 'ＬＭ３'")).toLongLong();
        QCOMPARE(SerialTrace::status(SerialTrace::serialOf(QStringLiteral("lm3"))).unitRowId, lm3);
        QCOMPARE(StockLedger::unitOf(QStringLiteral("A1"))->serial, units.at(1));
        QCOMPARE(StockLedger::unitOf(QStringLiteral("B 1"))->serial, units.at(3));
        QCOMPARE(PurchaseDraft().newSerialRefusal({QStringLiteral("LM3")}, {}, QStringLiteral("串号已经存在")),
                 QStringLiteral("LM3串号已经存在"));
        QCOMPARE(SerialTrace::rename(lm3, QStringLiteral("ＬＭ３"), QStringLiteral("LM3")), QString());
    }
};

QTEST_MAIN(SerialFormReportTest)
#include "tst_serialformreport.moc"
