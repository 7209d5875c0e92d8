/*
 * Unpacks a zip of templates into a folder in two passes. The first reads every entry into memory
 * and checks its name, type and size; the second creates folders and writes files. Any problem
 * found in the first pass therefore leaves the disk untouched. A failure in the second stops at
 * that file, and those already written stay and are listed in the caller's result.
 */
#include "TemplatePacks.h"

#include "platform/AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <zip.h>

#include <memory>

namespace report {

namespace {

// Both limits bound the work and memory of one archive, since all contents are held until the
// first pass ends. The byte limit counts unpacked data over all entries.
constexpr zip_int64_t MaxEntries = 10000;
constexpr qint64 MaxTotalBytes = 64LL * 1024 * 1024;

// One checked file waiting to be written: its name as stored, for messages, and its full target
// path. An mtime of 0 means no time was recorded, and mode counts only when hasMode is set.
struct Entry {
    QString name;
    QString target;
    QByteArray data;
    time_t mtime = 0;
    bool hasMode = false;
    quint32 mode = 0;
};

// Names are UTF-8 in archives made by us; archives made on Chinese Windows carry GBK names.
QString entryName(zip_t* za, zip_uint64_t i)
{
    const char* raw = zip_get_name(za, i, ZIP_FL_ENC_RAW);
    if (!raw)
        return QString();
    const QByteArray bytes(raw);
    // Decoding strictly is what tells the encodings apart: GBK bytes are seldom valid UTF-8, so an
    // error here leads to the next attempt. Stateless makes a sequence cut off at the end count as
    // an error too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError())
        return asUtf8;
    // GB18030 includes GBK. Qt may lack this decoder, hence the isValid() test and the last resort
    // of libzip's own guess.
    QStringDecoder gbk("GB18030");
    if (gbk.isValid()) {
        const QString s = gbk.decode(bytes);
        if (!gbk.hasError())
            return s;
    }
    const char* guessed = zip_get_name(za, i, ZIP_FL_ENC_GUESS);
    return guessed ? QString::fromUtf8(guessed) : QString();
}

}  // namespace

bool unpackTemplates(const QString& archive, const QString& folder, QString* error, QStringList* written)
{
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    const QString shown = QFileInfo(archive).fileName();
    if (!QFileInfo(archive).isFile())
        return fail(QStringLiteral("找不到模板包：%1").arg(shown));

    int code = 0;
    // The archive is only read, so it is released with zip_discard, which never writes changes
    // back.
    std::unique_ptr<zip_t, void (*)(zip_t*)> za(zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code),
                                                 [](zip_t* z) {
                                                     if (z)
                                                         zip_discard(z);
                                                 });
    if (!za)
        return fail(QStringLiteral("模板包已损坏，无法打开：%1").arg(shown));

    const zip_int64_t n = zip_get_num_entries(za.get(), 0);
    if (n < 0 || n > MaxEntries)
        return fail(QStringLiteral("模板包中的文件太多：%1").arg(shown));

    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    QList<Entry> entries;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        QString name = entryName(za.get(), zip_uint64_t(i));
        // Backslashes become slashes first, so that "sub\a" is seen as a path with a folder by the
        // checks below.
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (name.isEmpty())
            return fail(QStringLiteral("模板包已损坏：%1").arg(shown));
        // "forms/" is checked as "forms". The entry "./" stands for the target folder itself and
        // is accepted.
        if (name.endsWith(QLatin1Char('/'))) {
            // A folder: only checked, created with the files inside it.
            if (AppPaths::inside(base, name.chopped(1)).isEmpty() && name != QLatin1String("./"))
                return fail(QStringLiteral("模板包中有不安全的路径，已拒绝解压：%1").arg(name));
            continue;
        }
        Entry e;
        e.name = name;
        e.target = AppPaths::inside(base, name);
        if (e.target.isEmpty())
            return fail(QStringLiteral("模板包中有不安全的路径，已拒绝解压：%1").arg(name));
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) != 0)
            return fail(QStringLiteral("模板包已损坏：%1").arg(shown));
        // Refuses early on the declared size: with 60 MiB already read, an entry declaring 5 MiB
        // exceeds the 4 MiB left. The declared size is optional, so the read loop counts the real
        // bytes as well.
        if ((st.valid & ZIP_STAT_SIZE) && qint64(st.size) > MaxTotalBytes - total)
            return fail(QStringLiteral("模板包太大：%1").arg(shown));
        if (st.valid & ZIP_STAT_MTIME)
            e.mtime = st.mtime;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za.get(), zip_uint64_t(i), 0, &opsys, &attributes) == 0
            && opsys == ZIP_OPSYS_UNIX) {
            // For Unix entries the upper 16 bits hold the file mode. With 0100755 the type part is
            // 0100000, a regular file, and the mask 0666 keeps 0644, dropping the execute bits. A
            // type of 0 means none was recorded and is accepted.
            const quint32 mode = attributes >> 16;
            // Links and other special entries are not templates.
            if ((mode & 0170000) != 0 && (mode & 0170000) != 0100000)
                return fail(QStringLiteral("模板包中有不是文件的项目，已拒绝解压：%1").arg(name));
            e.hasMode = true;
            e.mode = mode & 0666;
        }
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> zf(zip_fopen_index(za.get(), zip_uint64_t(i), 0), zip_fclose);
        if (!zf)
            return fail(QStringLiteral("模板包已损坏，无法读取：%1").arg(name));
        char buf[65536];
        for (;;) {
            const zip_int64_t got = zip_fread(zf.get(), buf, sizeof buf);
            if (got < 0)
                return fail(QStringLiteral("模板包已损坏，无法读取：%1").arg(name));
            if (got == 0)
                break;
            // Counted before the data is appended, so memory never grows past the limit by this
            // entry's contents.
            total += got;
            if (total > MaxTotalBytes)
                return fail(QStringLiteral("模板包太大：%1").arg(shown));
            e.data.append(buf, qsizetype(got));
        }
        // Catches an entry that unpacked to more or fewer bytes than it declared.
        if ((st.valid & ZIP_STAT_SIZE) && qint64(st.size) != e.data.size())
            return fail(QStringLiteral("模板包已损坏：%1").arg(name));
        entries << e;
    }

    // Everything read and checked: write the files.
    if (!QDir().mkpath(base))
        return fail(QStringLiteral("无法创建文件夹：%1").arg(QDir::toNativeSeparators(base)));
    // Must follow mkpath, because the canonical path of a folder that does not exist is empty.
    const QString canonicalBase = QFileInfo(base).canonicalFilePath();
    for (const Entry& e : entries) {
        const QString dir = QFileInfo(e.target).absolutePath();
        if (!QDir().mkpath(dir))
            return fail(QStringLiteral("无法创建文件夹：%1").arg(QDir::toNativeSeparators(dir)));
        // A folder inside report that is a link elsewhere must not carry files out.
        const QString canonicalDir = QFileInfo(dir).canonicalFilePath();
        // The added slash matters: without it a folder such as /x/report2 would pass as lying
        // inside /x/report.
        if (canonicalDir != canonicalBase && !canonicalDir.startsWith(canonicalBase + QLatin1Char('/')))
            return fail(QStringLiteral("模板包中有不安全的路径，已拒绝解压：%1").arg(e.name));
        QSaveFile out(e.target);
        // Without the fallback, open() fails when no temporary file can be made, rather than
        // overwriting the old template in place.
        out.setDirectWriteFallback(false);
        if (!out.open(QIODevice::WriteOnly) || out.write(e.data) != e.data.size() || !out.commit())
            return fail(QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(e.target)));
        if (e.hasMode) {
            // The owner can always read and write, whatever the archive says; 0640 adds group
            // reading only. This also lets the file be reopened below to set its time.
            QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
            if (e.mode & 0040)
                p |= QFile::ReadGroup;
            if (e.mode & 0020)
                p |= QFile::WriteGroup;
            if (e.mode & 0004)
                p |= QFile::ReadOther;
            if (e.mode & 0002)
                p |= QFile::WriteOther;
            QFile::setPermissions(e.target, p);
        }
        // Set last, since writing the contents would renew the time. If the file cannot be
        // reopened, it keeps the current time and unpacking goes on.
        if (e.mtime > 0) {
            QFile f(e.target);
            if (f.open(QIODevice::ReadWrite))
                f.setFileTime(QDateTime::fromSecsSinceEpoch(qint64(e.mtime)), QFileDevice::FileModificationTime);
        }
        if (written)
            *written << e.target;
    }
    return true;
}

}  // namespace report
