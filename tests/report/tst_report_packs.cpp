/*
 * Checks how zipped template packs are unpacked into a report folder and how the print settings
 * dialog applies them. The unpacking tests build archives with makeZip(), call unpackTemplates()
 * on a temporary folder and compare files or whole-folder snapshots with the state before. The
 * rule they hold it to is all or nothing: a refused or failed pack leaves the folder unchanged.
 * The dialog tests call the form's button handlers directly inside a TestEnv, with a
 * ScriptedPrompt recording messages, then read back templates and stored settings. Several tests
 * need the pack archives that the build puts in its program/report folder.
 */
#include "core/Prompt.h"
#include "core/Tdm.h"
#include "shell/forms/print_option_frm.h"
#include "platform/AppPaths.h"
#include "report/TemplatePacks.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

using namespace report;

namespace {

using Entries = QList<QPair<QByteArray, QByteArray>>;   // raw entry name, content

// Writes a zip with exactly the given entry names (hostile ones included).
bool makeZip(const QString& path, const Entries& entries)
{
    int err = 0;
    // ZIP_TRUNCATE discards an existing archive at this path, so the result holds just the given
    // entries.
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    for (const auto& [name, content] : entries) {
        // The final 0 tells libzip not to free the buffer: the bytes stay owned by entries, which
        // outlives zip_close() below.
        zip_source_t* src = zip_source_buffer(za, content.constData(), zip_uint64_t(content.size()), 0);
        if (zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            // A source belongs to the archive only once it has been added, so after a failed add
            // it is freed here. zip_discard() then drops the archive without writing it.
            zip_source_free(src);
            zip_discard(za);
            return false;
        }
    }
    // Buffers must live until the archive is written.
    return zip_close(za) == 0;
}

QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders too, so tests can name nested paths directly. As QVERIFY sits in a
// helper, a failure is recorded but the calling test goes on.
void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A pack as the build ships it.
QString shippedPack(const QString& pack)
{
    return TestEnv::buildDir() + QStringLiteral("/program/report/") + pack + QStringLiteral(".zip");
}

// Every file and link below a folder with its kind, mode and content, to compare a folder
// before and after.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Being sorted by path, two snapshots compare equal whatever order the folder was listed in.
    QMap<QString, QByteArray> out;
    // Hidden entries are included so that a leftover staging folder is noticed, and System so that
    // broken links are listed. Linked folders are not entered, as FollowSymlinks is not set.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi(path);
        QByteArray v;
        // Links are tested first because isDir() follows a link and would report a linked folder
        // as an ordinary one.
        if (fi.isSymLink())
            v = "link " + fi.symLinkTarget().toUtf8();
        else if (fi.isDir())
            v = "dir";
        else
            v = "file " + QByteArray::number(int(fi.permissions()), 16) + " " + read(path);
        // Keys are relative to the folder: report/a.fr3 is stored as "/a.fr3".
        out.insert(path.mid(folder.size()), v);
    }
    return out;
}

}  // namespace

class ReportPacksTest : public QObject {
    Q_OBJECT
private slots:
    void unpacksFilesAndFoldersOverwriting();
    void escapingEntriesRefuseTheWholeArchive_data();
    void escapingEntriesRefuseTheWholeArchive();
    void missingOrDamagedArchive();
    void shippedPacksUnpack();
    void linksInTheFolderRefuseThePack_data();
    void linksInTheFolderRefuseThePack();
    void failedWriteInTheMiddlePutsEverythingBack();

    void printSettingsApplyStyleThenReceiptPack();
    void printSettingsCancelChangesNothing();
    void printSettingsWithoutTheStyleArchive();
};

void ReportPacksTest::unpacksFilesAndFoldersOverwriting()
{
    QTemporaryDir dir;
    const QString report = dir.filePath("report");
    write(report + "/提货单.fr3", "旧的");
    write(report + "/其它.fr3", "不动");
    const QString zip = dir.filePath("pack.zip");
    // The third entry is a bare folder, listed after a file inside it. It creates no file, so
    // written is expected to hold 2 names, not 3.
    QVERIFY(makeZip(zip, {{"提货单.fr3", "新的"}, {"子目录/列表.fr3", "列表"}, {"子目录/", ""}}));
    QString error;
    QStringList written;
    QVERIFY2(unpackTemplates(zip, report, &error, &written), qPrintable(error));
    QCOMPARE(written.size(), 2);
    QCOMPARE(read(report + "/提货单.fr3"), QByteArray("新的"));
    QCOMPARE(read(report + "/子目录/列表.fr3"), QByteArray("列表"));
    // A file the pack does not mention must survive: unpacking overwrites by name and does not
    // clear the folder.
    QCOMPARE(read(report + "/其它.fr3"), QByteArray("不动"));
}

void ReportPacksTest::escapingEntriesRefuseTheWholeArchive_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("parent") << QByteArray("../x.fr3");
    // Entering sub and going up twice ends one level above the report folder, so looking only at
    // the start of the name would miss it.
    QTest::newRow("deeper parent") << QByteArray("sub/../../x.fr3");
    QTest::newRow("absolute") << QByteArray("/tmp/x.fr3");
    QTest::newRow("backslashes") << QByteArray("..\\x.fr3");
    QTest::newRow("drive") << QByteArray("C:/x.fr3");
}

void ReportPacksTest::escapingEntriesRefuseTheWholeArchive()
{
    QFETCH(QByteArray, name);
    QTemporaryDir dir;
    // Two levels deep, so that an entry going one level up would land in inner/, still within the
    // temporary folder, where the checks below can look for it.
    const QString report = dir.filePath("inner/report");
    write(report + "/提货单.fr3", "旧的");
    const QString zip = dir.filePath("evil.zip");
    // A harmless entry first: it must not be written either.
    QVERIFY(makeZip(zip, {{"提货单.fr3", "新的"}, {name, "越界"}}));
    QString error;
    QVERIFY(!unpackTemplates(zip, report, &error));
    // The message shows the name with forward slashes: "..\x.fr3" is reported as "../x.fr3".
    QCOMPARE(error, QStringLiteral("模板包中有不安全的路径，已拒绝解压：%1")
                        .arg(QString::fromUtf8(name).replace(QLatin1Char('\\'), QLatin1Char('/'))));
    QCOMPARE(read(report + "/提货单.fr3"), QByteArray("旧的"));
    QVERIFY(!QFile::exists(dir.filePath("inner/x.fr3")));
    QVERIFY(!QFile::exists(dir.filePath("x.fr3")));
    // The file in /tmp may exist for reasons of its own, so only one with this test's content
    // counts as a failure.
    QVERIFY(!QFile::exists("/tmp/x.fr3") || read("/tmp/x.fr3") != "越界");
}

void ReportPacksTest::missingOrDamagedArchive()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(!unpackTemplates(dir.filePath("无.zip"), dir.filePath("report"), &error));
    QCOMPARE(error, QStringLiteral("找不到模板包：无.zip"));
    // Starts with the signature of a zip entry, so recognising the first four bytes is not enough
    // to accept the file.
    write(dir.filePath("坏.zip"), "PK\x03\x04 not really a zip");
    QVERIFY(!unpackTemplates(dir.filePath("坏.zip"), dir.filePath("report"), &error));
    QCOMPARE(error, QStringLiteral("模板包已损坏，无法打开：坏.zip"));
    // A good archive cut short.
    QVERIFY(makeZip(dir.filePath("全.zip"), {{"a.fr3", QByteArray(5000, 'a')}, {"b.fr3", QByteArray(5000, 'b')}}));
    QByteArray bytes = read(dir.filePath("全.zip"));
    // The closing record of a zip takes 22 bytes, so cutting 40 removes it and part of the
    // directory before it. The entry data at the front is untouched, yet nothing may be unpacked
    // from it.
    write(dir.filePath("截.zip"), bytes.left(bytes.size() - 40));
    QVERIFY(!unpackTemplates(dir.filePath("截.zip"), dir.filePath("report"), &error));
    QVERIFY(error.startsWith(QStringLiteral("模板包已损坏")));
    QVERIFY(!QFile::exists(dir.filePath("report/a.fr3")));
}

void ReportPacksTest::shippedPacksUnpack()
{
    // Every pack the build ships opens (the reader checks header consistency) and unpacks its
    // folder's files, names in Chinese intact.
    for (const QString pack : {"A4纸张", "连续纸", "单据样式", "小票销售"}) {
        QTemporaryDir dir;
        QString error;
        QStringList written;
        QVERIFY2(unpackTemplates(shippedPack(pack), dir.filePath("report"), &error, &written), qPrintable(pack + ": " + error));
        const QString src = TestEnv::sourceDir() + "/resources/report/" + pack;
        const QStringList files = QDir(src).entryList(QDir::Files);
        // Equal counts show that the pack holds no file beyond those in the source folder; the
        // loop then compares each one by content.
        QCOMPARE(written.size(), files.size());
        for (const QString& f : files)
            QCOMPARE(read(dir.filePath("report/" + f)), read(src + "/" + f));
        // the usual permissions, not those of a temporary file
        QVERIFY(QFileInfo(dir.filePath("report/" + files.first())).permissions().testFlag(QFile::ReadOther));
        // no staging folder is left
        QCOMPARE(QDir(dir.filePath("report")).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }
}

void ReportPacksTest::linksInTheFolderRefuseThePack_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("link");   // made inside report/, pointing outside
    // The two rows cover both places for a link: the target file itself, and a folder on the way
    // to it.
    QTest::newRow("entry is a link to a file") << QByteArray("提货单.fr3") << "提货单.fr3";
    QTest::newRow("entry's folder is a link") << QByteArray("子/列表.fr3") << "子";
}

void ReportPacksTest::linksInTheFolderRefuseThePack()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, link);
    QTemporaryDir dir;
    const QString report = dir.filePath("report");
    const QString outside = dir.filePath("outside");
    write(report + "/销售列表.fr3", "旧列表");
    write(outside + "/提货单.fr3", "外面的文件");
    write(outside + "/列表.fr3", "外面的列表");
    // The link has to match its row: to the outside folder when it stands for a folder, otherwise
    // to a single file in it.
    const QString linkTarget = link == "子" ? outside : outside + "/提货单.fr3";
    QVERIFY(QFile::link(linkTarget, report + "/" + link));
    const auto before = snapshot(report);
    // Writing through the link would change the file outside while the link itself stayed the
    // same, so both folders are compared.
    const auto outsideBefore = snapshot(outside);
    const QString zip = dir.filePath("pack.zip");
    // a good entry first: it must not be written either
    QVERIFY(makeZip(zip, {{"销售列表.fr3", "新列表"}, {entry, "经过链接"}}));
    QString error;
    QVERIFY(!unpackTemplates(zip, report, &error));
    // The message names the link, not the entry: in the second row that is "子", not "子/列表.fr3".
    QCOMPARE(error, QStringLiteral("报表文件夹中的 %1 是链接，已拒绝解压模板包").arg(link));
    QCOMPARE(snapshot(report), before);
    QCOMPARE(snapshot(outside), outsideBefore);
}

void ReportPacksTest::failedWriteInTheMiddlePutsEverythingBack()
{
    QTemporaryDir dir;
    const QString report = dir.filePath("report");
    write(report + "/提货单.fr3", "旧的提货单");
    // Sets a known mode, rw-r--r--, which the snapshot records. Restoring the old content with
    // other permissions would therefore fail the comparison.
    QFile::setPermissions(report + "/提货单.fr3", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    write(report + "/销售列表.fr3", "旧的列表");
    // A folder with a file in it occupies the name of a later entry, which makes that write fail
    // after earlier ones have succeeded.
    write(report + "/挡路/里面.fr3", "一个文件夹占了模板的名字");
    const auto before = snapshot(report);
    const QString zip = dir.filePath("pack.zip");
    // the first entries are put in place (one replacing, one new in a new folder), then an entry
    // whose name is a folder cannot be written
    QVERIFY(makeZip(zip, {{"提货单.fr3", "新的提货单"},
                          {"新目录/新的.fr3", "新文件"},
                          {"挡路", "写不进去"},
                          {"销售列表.fr3", "新的列表"}}));
    QString error;
    QStringList written;
    QVERIFY(!unpackTemplates(zip, report, &error, &written));
    QCOMPARE(error, QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(report + "/挡路")));
    // The list must be empty although two entries came before the failing one, since they have
    // been taken back.
    QVERIFY(written.isEmpty());
    QCOMPARE(snapshot(report), before);   // contents, modes, no new folder, no staging folder left
}

void ReportPacksTest::printSettingsApplyStyleThenReceiptPack()
{
    TestEnv env;
    // Declared after env, so it is destroyed first. It only has to exist to record the messages.
    ScriptedPrompt prompt;
    QVERIFY(QFile::copy(shippedPack("连续纸"), env.path("report/连续纸.zip")));
    QVERIFY(QFile::copy(shippedPack("小票销售"), env.path("report/小票销售.zip")));
    {
        Tprint_option_frm f;
        QCOMPARE(f.selectedStyle(), 0);   // fresh installation: A4
        QVERIFY(!f.receiptStyle());
        // Style 1 goes with the continuous-paper pack copied above. The receipt pack is a separate
        // switch applied on top of the style.
        f.setSelectedStyle(1);
        f.setReceiptStyle(true);
        f.RzBitBtn1Click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }
    QVERIFY2(prompt.calls.isEmpty(), qPrintable(prompt.texts().join('\n')));
    const QString src = TestEnv::sourceDir() + "/resources/report/";
    // The receipt note wins over the continuous-paper note; the list stays continuous paper.
    QCOMPARE(read(env.path("report/提货单.fr3")), read(src + "小票销售/提货单.fr3"));
    QCOMPARE(read(env.path("report/销售列表.fr3")), read(src + "连续纸/销售列表.fr3"));
    QCOMPARE(env.data().settings().readInteger("print_option_frm", "myindex", 0), 1);
    QVERIFY(env.data().settings().readBool("print_option_frm", "myxs", false));
    // The first form is gone by now, so this one can know the choices only from the stored
    // settings.
    Tprint_option_frm again;
    QCOMPARE(again.selectedStyle(), 1);
    QVERIFY(again.receiptStyle());
}

void ReportPacksTest::printSettingsCancelChangesNothing()
{
    TestEnv env;
    ScriptedPrompt prompt;
    // The pack for style 2 is present on purpose: an unchanged template then shows that cancelling
    // unpacked nothing, not that there was nothing to unpack.
    QVERIFY(QFile::copy(shippedPack("单据样式"), env.path("report/单据样式.zip")));
    write(env.path("report/提货单.fr3"), "现用的模板");
    Tprint_option_frm f;
    f.setSelectedStyle(2);
    f.setReceiptStyle(true);
    f.RzBitBtn2Click();
    QCOMPARE(f.result(), int(QDialog::Rejected));
    QCOMPARE(read(env.path("report/提货单.fr3")), QByteArray("现用的模板"));
    // Checks that the key is absent, because reading it with a default could not tell "not stored"
    // from a stored default.
    QVERIFY(!env.data().settings().valueExists("print_option_frm", "myindex"));
    QVERIFY(prompt.calls.isEmpty());
}

void ReportPacksTest::printSettingsWithoutTheStyleArchive()
{
    TestEnv env;
    ScriptedPrompt prompt;
    write(env.path("report/提货单.fr3"), "现用的模板");
    Tprint_option_frm f;
    f.setSelectedStyle(2);
    f.RzBitBtn1Click();
    // The error is shown, the dialog stays open, the choice is kept as written before unpacking.
    QCOMPARE(prompt.texts(), QStringList{"找不到模板包：单据样式.zip"});
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("error"));
    QCOMPARE(f.result(), int(QDialog::Rejected));
    QCOMPARE(env.data().settings().readInteger("print_option_frm", "myindex", 0), 2);
    QCOMPARE(read(env.path("report/提货单.fr3")), QByteArray("现用的模板"));
    // A missing receipt pack is skipped without a message.
    QVERIFY(QFile::copy(shippedPack("单据样式"), env.path("report/单据样式.zip")));
    // Drops the recorded error, so the check below sees only messages from the second attempt on
    // the same form.
    prompt.clear();
    f.setReceiptStyle(true);
    f.RzBitBtn1Click();
    QVERIFY(prompt.calls.isEmpty());
    // The style pack is now there and only the receipt pack is missing, so the dialog accepts. A
    // missing style pack stops it, a missing receipt pack does not.
    QCOMPARE(f.result(), int(QDialog::Accepted));
}

QTEST_MAIN(ReportPacksTest)
#include "tst_report_packs.moc"
