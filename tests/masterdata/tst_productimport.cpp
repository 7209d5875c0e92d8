// The .xls product import against the committed fixtures (tools/gen_import_fixtures.py) and a
// real database.
#include "core/SharedRoutines.h"
#include "core/Sql.h"
#include "core/TdmLookups.h"
#include "masterdata/ProductImport.h"
#include "platform/AppPaths.h"
#include "support/DbFixture.h"
#include "support/Records.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {
// An empty name yields the folder itself, which badFiles_data() uses for its "folder" row.
QString fixture(const QString& name) { return TestEnv::sourceDir() + QStringLiteral("/tests/data/import/") + name; }

// Insertion order, so that the products line up with the rows of the sheet.
QList<QVariantMap> products() { return Db::records(QStringLiteral("SELECT * FROM sp ORDER BY rowid")); }
// Workbook copies left in the program folder.
QStringList copies() { return QDir(AppPaths::root()).entryList({QStringLiteral("*.xls")}, QDir::Files); }
}

// Follows an import through its steps: open() copies the workbook into the program folder and
// reads the sheet, mappingRefusal() checks the choice of fields, and run() writes the products.
// Each step is tested alone and then together against the sp table, including what stays behind
// after a refusal or a failure.
class TestProductImport : public DbFixture {
    Q_OBJECT

private slots:
    void cellText_data()
    {
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        // Workbooks keep numbers as doubles, so a 13-digit barcode arrives as one. The text must
        // show all its digits, not a form such as 6.90123e+12.
        QTest::newRow("barcode") << QVariant(6901234567890.0) << "6901234567890" << 6901234567890.0;
        QTest::newRow("whole double") << QVariant(12.0) << "12" << 12.0;
        // The text has as many digits as it takes to read back as the same double, here 17.
        QTest::newRow("fraction") << QVariant(0.1 + 0.2) << "0.30000000000000004" << 0.1 + 0.2;
        QTest::newRow("no exponent") << QVariant(1e20) << "100000000000000000000" << 1e20;
        QTest::newRow("small") << QVariant(1e-5) << "0.00001" << 1e-5;
        QTest::newRow("integer") << QVariant(qlonglong(50)) << "50" << 50.0;
        // The text keeps its blanks, while the number is read without them.
        QTest::newRow("text number") << QVariant(QStringLiteral(" 8.25 ")) << " 8.25 " << 8.25;
        // Text that is no number counts as 0 instead of stopping the import.
        QTest::newRow("letters") << QVariant(QStringLiteral("abc")) << "abc" << 0.0;
        QTest::newRow("date") << QVariant(QStringLiteral("2024-03-01")) << "2024-03-01" << 0.0;
        QTest::newRow("empty") << QVariant() << "" << 0.0;
    }
    void cellText()
    {
        QFETCH(QVariant, cell);
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(ProductImport::cellText(cell), text);
        QCOMPARE(ProductImport::cellNumber(cell), number);
    }

    // Bad files: a clear message, no copy kept, nothing written.
    void badFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("refusal");
        const QString unreadable = QStringLiteral("文件已损坏或不是Excel 97-2003工作簿(*.xls)，不能导入");
        QTest::newRow("missing") << fixture("nothing.xls") << "文件不存在";
        QTest::newRow("folder") << fixture("") << "文件不存在";
        // The message begins with the extension that was found.
        QTest::newRow("other extension") << fixture("products.xlsx") << ".xlsx您选择的文件类型不是xls文件";
        // The right extension is not enough; the content is checked too, and a text file gets the
        // same message as a damaged workbook.
        QTest::newRow("renamed text file") << fixture("not_a_workbook.xls") << unreadable;
        QTest::newRow("damaged") << fixture("damaged.xls") << unreadable;
        QTest::newRow("password") << fixture("protected.xls") << "工作簿有密码保护，不能导入";
        QTest::newRow("empty workbook") << fixture("empty.xls") << "工作表中没有数据，不能导入";
    }
    void badFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        const ProductImport::Opened o = ProductImport::open(file);
        QCOMPARE(o.refusal, refusal);
        // Holds for files refused by their content as well: a copy made for reading must not stay
        // behind.
        QCOMPARE(copies(), QStringList());
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM sp")).toInt(), 0);
    }

    // The first worksheet through the timestamped copy; empty header cells are named F<n>,
    // duplicate headers stay as they are, every row keeps every column.
    void readSheet()
    {
        // A fixed time makes the name of the copy predictable. Its single digits show the zero
        // padding: 9:05:07 becomes 09-05-07.
        const QDateTime when(QDate(2024, 3, 1), QTime(9, 5, 7));
        QCOMPARE(ProductImport::copyName(when), QStringLiteral("2024-03-01-09-05-07.xls"));
        const ProductImport::Opened o = ProductImport::open(fixture("products.xls"), when);
        QVERIFY2(o.ok(), qPrintable(o.refusal));
        QCOMPARE(copies(), QStringList{"2024-03-01-09-05-07.xls"});
        QCOMPARE(o.sheet.copyPath, env->path(QStringLiteral("2024-03-01-09-05-07.xls")));
        QCOMPARE(o.sheet.headers,
                 (QStringList{"名称", "条码", "进价", "上限", "F5", "积分", "名称", "日期", "公式", "错误"}));
        // Data rows only; the header row is not counted.
        QCOMPARE(o.sheet.rows.size(), 3);
        const GridColumns cols = o.sheet.previewColumns();
        QCOMPARE(cols.size(), 10);
        // Positions in the list start at 0 but the F names at 1, so the column at index 4 is F5.
        QCOMPARE(cols.at(4).title, QStringLiteral("F5"));
        const QList<QVariantMap> preview = o.sheet.previewRows();
        // Preview cells are keyed c0, c1 and so on by position. Keyed by header, the two 名称
        // columns would overwrite each other in the map.
        QCOMPARE(preview.at(0).value("c1").toString(), QStringLiteral("6901234567890"));
        QCOMPARE(preview.at(0).value("c7").toString(), QStringLiteral("2024-03-01"));
        QCOMPARE(preview.at(2).value("c0").toString(), QString());
    }

    void mapping_data()
    {
        QTest::addColumn<QStringList>("mapping");
        QTest::addColumn<QString>("nameCaption");
        QTest::addColumn<QString>("refusal");
        // One entry per sheet column, in sheet order, holding the caption of the field it fills.
        // An empty entry leaves the column out, and empty entries may repeat.
        QTest::newRow("good") << QStringList{"名称", "", "进价", ""} << "" << "";
        QTest::newRow("no name") << QStringList{"", "条形码"} << "" << "名称必须选择";
        QTest::newRow("twice") << QStringList{"名称", "进价", "", "进价"} << "" << "不能选择相同的字段";
        QTest::newRow("own name caption") << QStringList{"名称"} << "品名" << "品名必须选择";
    }
    void mapping()
    {
        QFETCH(QStringList, mapping);
        QFETCH(QString, nameCaption);
        QFETCH(QString, refusal);
        // Captions can be changed in the settings. The field is then known by its new caption, so
        // 名称 no longer counts as the name, and the refusal speaks of 品名.
        if (!nameCaption.isEmpty()) {
            dm().settings().writeString(QStringLiteral("sp"), QStringLiteral("mingcheng"), nameCaption);
            QVERIFY(ProductImport::captions().contains(nameCaption));
        }
        QCOMPARE(ProductImport::mappingRefusal(mapping), refusal);
    }

    // A string table carried on in a CONTINUE record, with a string cut between the two (its
    // characters' flags byte repeated there), reads as the single record does: the look for
    // damaged string tables leaves it to FreeXL.
    void stringTableInTwoRecords()
    {
        // Builds the split file from the good fixture in memory: find the string table, cut it
        // inside a string, insert a CONTINUE header, then mend the lengths and positions that the
        // insertion disturbs.
        QFile in(fixture("products.xls"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray file = in.readAll();
        // The 512 bytes skipped are the header of the compound file; eight sectors of 512 bytes
        // make 4096.
        QByteArray biff = file.mid(512, 4096);   // the workbook stream: sectors 0-7, zero-padded
        // Records are little-endian: two bytes of type, two bytes of data length, then the data.
        // That is why the offsets below add 4 to reach the data and 2 to reach the length.
        const auto u16 = [&biff](qint64 at) { return qFromLittleEndian<quint16>(biff.constData() + at); };
        qint64 sst = 0;
        // Hops from record to record until it meets the string table.
        while (sst + 4 < biff.size() && u16(sst) != 0x00FC)
            sst += 4 + u16(sst + 2);
        QVERIFY(sst + 4 < biff.size());
        // The tenth string (at 77 in the record): 11 characters of 16 bits, cut after the fourth.
        QCOMPARE(u16(sst + 4 + 77), 11);
        // Checks with the line above that the fixture still has the expected string here; another
        // layout would put the cut in the wrong place. A flags byte of 1 means 16-bit characters.
        QCOMPARE(int(biff.at(sst + 4 + 79)), 1);
        // Bytes that stay in the first record: 77 before the string, 3 for its length and flags, 8
        // for four characters of two bytes, 88 in total.
        const quint16 head = 77 + 3 + 8, length = u16(sst + 2);
        QByteArray cont(5, '\0');
        qToLittleEndian<quint16>(0x003C, cont.data());
        // What is left of the table plus one byte for the repeated flags.
        qToLittleEndian<quint16>(length - head + 1, cont.data() + 2);
        cont[4] = 1;
        biff.insert(sst + 4 + head, cont);
        // Position and length field of the table lie before the insertion, so sst is still valid;
        // the record now ends at the cut.
        qToLittleEndian<quint16>(head, biff.data() + sst + 2);
        // Drops as many bytes as were inserted, taken from the zero padding at the end, so the
        // stream keeps its 4096 bytes and the sectors around it need no change.
        biff.chop(cont.size());
        // The sheets' substreams behind it moved by as much.
        for (qint64 at = 0; at + 4 <= biff.size() && u16(at) != 0; at += 4 + u16(at + 2)) {
            // The first four data bytes of a sheet's record give the position of its substream
            // from the start of the stream. Left as they were, they would point five bytes too
            // early.
            const quint32 bof = qFromLittleEndian<quint32>(biff.constData() + at + 4);
            if (u16(at) == 0x0085 && bof > sst)
                qToLittleEndian<quint32>(bof + cont.size(), biff.data() + at + 4);
        }
        file.replace(512, biff.size(), biff);
        QTemporaryDir dir;
        QFile out(dir.filePath(QStringLiteral("split.xls")));
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
        // Closed before it is opened for import, so that the buffered bytes are on disk.
        out.close();

        const ProductImport::Opened split = ProductImport::open(out.fileName());
        QVERIFY2(split.ok(), qPrintable(split.refusal));
        const ProductImport::Opened whole = ProductImport::open(fixture("products.xls"));
        QVERIFY(whole.ok());
        QCOMPARE(split.sheet.headers, whole.sheet.headers);
        QCOMPARE(split.sheet.rows, whole.sheet.rows);
    }

    // Mapped text, number and odd cells, unmapped fields, fixed columns and codes.
    void import()
    {
        dm().CurrentBranchCode = QStringLiteral("FD7");   // imported codes carry no branch code
        const ProductImport::Opened o = ProductImport::open(fixture("products.xls"));
        QVERIFY(o.ok());
        // Assigned by position, not by header: the second 名称 column goes to 型号. 上限 is left out, so
        // shangxian must get its fixed value and not the sheet's.
        const QStringList mapping{"名称", "条形码", "进价", "", "描述", "客户积分", "型号", "规格", "零售价", "颜色"};
        QList<int> progress;
        const ProductImport::Imported r = ProductImport::run(o.sheet, mapping, QStringLiteral("S15"), QStringLiteral("直板"),
                                                             [&](int done, int total) {
                                                                 QCOMPARE(total, 3);
                                                                 progress << done;
                                                             });
        QCOMPARE(r.refusal, QString());
        QCOMPARE(r.count, 3);
        // Progress is reported once per row, counting from 1 up to the total.
        QCOMPARE(progress, (QList<int>{1, 2, 3}));
        const QList<QVariantMap> p = products();
        QCOMPARE(p.size(), 3);
        const auto column = [&](const char* c) {
            QVariantList v;
            for (const QVariantMap& row : p)
                v << row.value(QString::fromLatin1(c));
            return v;
        };
        // The third row has no name and is imported all the same; a column must be mapped to the
        // name, but its cells may be empty.
        QCOMPARE(column("mingcheng"), (QVariantList{"诺基亚 N95 \"黑\"", "50%_折扣'机", ""}));
        // The pinyin is derived from the imported name, not taken from the sheet.
        QCOMPARE(column("pinyin"), (QVariantList{PinyinInitials("诺基亚 N95 \"黑\""), PinyinInitials("50%_折扣'机"), ""}));
        // Numeric cells in a text field go through the cellText() form, so the long code appears
        // without an exponent and 1.5 stays "1.5".
        QCOMPARE(column("tiaoxingma"), (QVariantList{"6901234567890", "12345678901234567000", "1.5"}));
        QCOMPARE(column("jinjia"), (QVariantList{12.5, 8.25, 0.0}));
        // The value for new products, the same in each row because 上限 is unmapped.
        QCOMPARE(column("shangxian"), (QVariantList{10000.0, 10000.0, 10000.0}));
        QCOMPARE(column("miaoshu"), (QVariantList{"x", "7", ""}));
        QCOMPARE(column("jifen"), (QVariantList{0.0, 3.0, 0.0}));
        QCOMPARE(column("xinghao"), (QVariantList{"重复列", "", ""}));
        QCOMPARE(column("guige"), (QVariantList{"2024-03-01", "", ""}));
        QCOMPARE(column("lsjia"), (QVariantList{0.0, 0.0, 0.0}));   // formulas carry no value here
        QCOMPARE(column("danwei"), (QVariantList{"", "", ""}));
        QCOMPARE(column("xianxian"), (QVariantList{0.0, 0.0, 0.0}));
        for (const QVariantMap& row : p) {
            QVERIFY(row.value("bianhao").toString().startsWith(QLatin1String("SP")));
            QCOMPARE(row.value("spfl").toString(), QStringLiteral("S15"));
            QCOMPARE(row.value("leixing").toString(), QStringLiteral("直板"));
            QCOMPARE(row.value("sfjkc").toString(), QStringLiteral("是"));
            QCOMPARE(row.value("sfkb").toString(), QStringLiteral("否"));
            QCOMPARE(row.value("sfts").toString(), QStringLiteral("否"));
            QCOMPARE(row.value("cfptsp").toString(), QStringLiteral("否"));
        }
        // mc, unmapped text fields and empty mapped cells are empty text, never NULL
        for (const QString& f : ProductImport::fields() + QStringList{"mc"})
            if (!ProductImport::isNumberField(f))
                QVERIFY2(cell(QStringLiteral("SELECT count(*) FROM sp WHERE typeof(%1) <> 'text'").arg(f)).toInt() == 0,
                         qPrintable(f));
        // consecutive numbers of the shared counter
        const int first = p.at(0).value("bianhao").toString().mid(2).toInt();
        QCOMPARE(p.at(2).value("bianhao").toString(), QStringLiteral("SP%1").arg(first + 2));
    }

    // Importing twice creates every product twice; a header-only sheet imports nothing.
    void repeatAndHeaderOnly()
    {
        const ProductImport::Opened o = ProductImport::open(fixture("three.xls"));
        QVERIFY(o.ok());
        const QStringList mapping{"名称", "零售价"};
        QCOMPARE(ProductImport::run(o.sheet, mapping, "S1", "手机").count, 3);
        QCOMPARE(ProductImport::run(o.sheet, mapping, "S1", "手机").count, 3);
        // The 乙 row is there twice: no existing product is looked up by name, neither updated nor
        // skipped.
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM sp WHERE mingcheng = '乙' AND lsjia = 2.5")).toInt(), 2);
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM sp")).toInt(), 6);

        const ProductImport::Opened h = ProductImport::open(fixture("header_only.xls"));
        QVERIFY(h.ok());
        // A sheet with headers alone opens normally, unlike empty.xls, which is refused for having
        // no data.
        QCOMPARE(h.sheet.headers, (QStringList{"名称", "条码"}));
        QCOMPARE(ProductImport::run(h.sheet, {"名称", ""}, "S1", "手机").count, 0);
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM sp")).toInt(), 6);
    }

    // A failure at the last row rolls back every row and the numbers drawn for them.
    void failedImport()
    {
        const ProductImport::Opened o = ProductImport::open(fixture("three.xls"));
        QVERIFY(o.ok());
        // Fires on 丙 only, so the rows before it have already been inserted. ABORT undoes just the
        // failing INSERT; that the others vanish too is up to the transaction in run().
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON sp WHEN NEW.mingcheng = '丙' "
                            "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        // Taken before the run and compared afterwards, because the table need not start empty.
        const int counter = cell(QStringLiteral("SELECT COUNT(*) FROM tceshi")).toInt();
        // A database failure arrives as an exception, not as refusal text in the result.
        QVERIFY_THROWS_EXCEPTION(std::exception, ProductImport::run(o.sheet, {"名称", "零售价"}, "S1", "手机"));
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM sp")).toInt(), 0);
        QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM tceshi")).toInt(), counter);
    }
};

// No GUI is needed, since opening, mapping and importing are tested without their dialog.
QTEST_GUILESS_MAIN(TestProductImport)
#include "tst_productimport.moc"
