/*
 * Unpacks a zip of report templates over the report folder in two phases. unpackTemplates opens
 * the archive, turns each file entry into an Entry with a checked target path and reads its data
 * into memory, so nothing is written until the whole archive has passed. install then refuses
 * links on the way to a target, writes the data into a staging folder and swaps it into place by
 * renames, recording steps that undo walks backwards on failure. Both report failure through the
 * same fail callback, which stores the message and returns false.
 */
#include "TemplatePacks.h"

#include "platform/AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <zip.h>

#include <filesystem>
#include <memory>

namespace report {

namespace {

// Folder entries count towards this too, since the number is compared before any entry is looked
// at.
constexpr zip_int64_t MaxEntries = 10000;
// Unpacked bytes of the whole archive, which all stay in memory until install writes them.
constexpr qint64 MaxTotalBytes = 64LL * 1024 * 1024;

// One file to write. target begins with the report folder's path, an mtime of 0 means the archive
// gave no time, and mode is meaningful only when hasMode is set.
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
    // The raw bytes are needed because libzip would otherwise convert the name by its own guess
    // before the decoders below see it.
    const char* raw = zip_get_name(za, i, ZIP_FL_ENC_RAW);
    if (!raw)
        return QString();
    const QByteArray bytes(raw);
    // UTF-8 is tried first because its rules are strict and GBK text seldom passes them, while
    // GB18030 accepts many UTF-8 sequences and would garble them. Stateless makes a sequence cut
    // off at the end count as an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError())
        return asUtf8;
    QStringDecoder gbk("GB18030");
    if (gbk.isValid()) {
        const QString s = gbk.decode(bytes);
        if (!gbk.hasError())
            return s;
    }
    const char* guessed = zip_get_name(za, i, ZIP_FL_ENC_GUESS);
    return guessed ? QString::fromUtf8(guessed) : QString();
}


namespace fs = std::filesystem;

fs::path native(const QString& path) { return fs::path(path.toStdU16String()); }

fs::file_status linkStatus(const QString& path)
{
    // An error other than a missing path yields a type that is neither not_found, directory nor
    // regular, so install treats it as a failure.
    std::error_code ec;
    return fs::symlink_status(native(path), ec);
}

bool renamed(const QString& from, const QString& to)
{
    std::error_code ec;
    fs::rename(native(from), native(to), ec);   // never follows a link: a link is moved itself
    return !ec;
}

// A link anywhere below the report folder on the way to a target would carry the write
// elsewhere: such a pack is refused before anything is touched.
QString linkOnTheWay(const QString& base, const QString& target)
{
    // Needs a target that starts with base and a slash. For base /r and target /r/a/x the loop
    // looks at /r/a and then /r/a/x; base itself is not checked.
    const QStringList parts = target.mid(base.size() + 1).split(QLatin1Char('/'));
    QString path = base;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        const fs::file_status st = linkStatus(path);
        if (st.type() == fs::file_type::symlink)
            return path;
        // Nothing can exist below a missing folder, so the rest of the path needs no look.
        if (st.type() == fs::file_type::not_found)
            break;
    }
    return {};
}

QFile::Permissions permissionsOf(quint32 mode)
{
    // The owner can read and write whatever the archive says, so a later unpack can replace the
    // file. 0644 adds reading for group and others; 0600 adds nothing.
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    if (mode & 0040)
        p |= QFile::ReadGroup;
    if (mode & 0020)
        p |= QFile::WriteGroup;
    if (mode & 0004)
        p |= QFile::ReadOther;
    if (mode & 0002)
        p |= QFile::WriteOther;
    return p;
}

// Writes every entry into a staging folder inside report/ (same file system, so each file
// can be put in place by a rename), then replaces the targets one by one, moving each old file
// into the staging folder. Any failure puts every old file back and removes what was added.
template <typename Fail>
bool install(const QList<Entry>& entries, const QString& base, QStringList* written, Fail fail)
{
    if (!QDir().mkpath(base))
        return fail(QStringLiteral("无法创建文件夹：%1").arg(QDir::toNativeSeparators(base)));
    for (const Entry& e : entries)
        if (const QString link = linkOnTheWay(base, e.target); !link.isEmpty())
            return fail(QStringLiteral("报表文件夹中的 %1 是链接，已拒绝解压模板包")
                            .arg(QDir::toNativeSeparators(link.mid(base.size() + 1))));

    QTemporaryDir staging(base + QStringLiteral("/.txl-unpack-XXXXXX"));
    if (!staging.isValid())
        return fail(QStringLiteral("无法写入文件夹：%1").arg(QDir::toNativeSeparators(base)));
    const QString incoming = staging.filePath(QStringLiteral("new"));
    const QString replaced = staging.filePath(QStringLiteral("old"));
    if (!QDir().mkpath(incoming) || !QDir().mkpath(replaced))
        return fail(QStringLiteral("无法写入文件夹：%1").arg(QDir::toNativeSeparators(base)));

    for (int i = 0; i < entries.size(); ++i) {
        const Entry& e = entries.at(i);
        // Staged files are named by entry index, so a/x and b/x cannot collide and the swap loop
        // finds each one again by the same index.
        const QString file = incoming + QLatin1Char('/') + QString::number(i);
        QFile out(file);   // created with the usual permissions (umask), not those of a temporary
        if (!out.open(QIODevice::WriteOnly) || out.write(e.data) != e.data.size() || !out.flush()) {
            return fail(QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(e.target)));
        }
        // Set after the flush, because a later write would change the time again, and before the
        // close, because setFileTime needs an open file.
        if (e.mtime > 0)
            out.setFileTime(QDateTime::fromSecsSinceEpoch(qint64(e.mtime)), QFileDevice::FileModificationTime);
        out.close();
        if (e.hasMode)
            QFile::setPermissions(file, permissionsOf(e.mode));
        else if (QFileInfo(e.target).isFile())
            QFile::setPermissions(file, QFile::permissions(e.target));   // the replaced file's
    }

    // What undo needs to know about one target. keptAs and placed are separate because a failure
    // can fall between moving the old file away and moving the new one in.
    struct Step {
        QString target;
        QString keptAs;   // the old file, moved aside; empty when there was none
        bool placed = false;
    };
    QList<Step> steps;
    QStringList madeFolders;
    // Runs backwards so that two entries with the same target unwind correctly: the second step
    // gives back the first entry's file, then the first step removes that and restores the
    // original. Folders go deepest first, as rmdir removes only empty ones. It must run while
    // staging still exists, since the old files live there.
    const auto undo = [&] {
        for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
            if (it->placed)
                QFile::remove(it->target);
            if (!it->keptAs.isEmpty())
                renamed(it->keptAs, it->target);
        }
        for (auto it = madeFolders.crbegin(); it != madeFolders.crend(); ++it)
            QDir().rmdir(*it);
        if (written)
            written->clear();
    };

    for (int i = 0; i < entries.size(); ++i) {
        const Entry& e = entries.at(i);
        const auto failed = [&] {
            undo();
            return fail(QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(e.target)));
        };
        // Missing folders, level by level, so that a failure can remove exactly those.
        QString dir = base;
        const QStringList parts = QFileInfo(e.target).absolutePath().mid(base.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (const QString& part : parts) {
            dir += QLatin1Char('/') + part;
            // A link counts as neither missing nor a directory, so one that turns up after the
            // earlier check still ends in failed().
            const fs::file_status st = linkStatus(dir);
            if (st.type() == fs::file_type::not_found) {
                if (!QDir().mkdir(dir))
                    return failed();
                madeFolders << dir;
            } else if (st.type() != fs::file_type::directory) {
                return failed();
            }
        }
        Step step;
        step.target = e.target;
        const fs::file_status st = linkStatus(e.target);
        if (st.type() == fs::file_type::regular) {
            step.keptAs = replaced + QLatin1Char('/') + QString::number(i);
            if (!renamed(e.target, step.keptAs))
                return failed();
        } else if (st.type() != fs::file_type::not_found) {
            return failed();   // a folder or a special file of that name
        }
        // Recorded before the rename below, so that undo restores the old file even when the new
        // one cannot be placed.
        steps << step;
        if (!renamed(incoming + QLatin1Char('/') + QString::number(i), e.target))
            return failed();
        steps.last().placed = true;
        if (written)
            *written << e.target;
    }
    // The staging folder is deleted on leaving the function, and the replaced files go with it.
    return true;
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
    // The archive is only read, so the deleter discards the handle instead of closing it with a
    // write.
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
        // Done after decoding, because the second byte of a GBK character can equal a backslash,
        // and before the path check, so that backslashes are judged as separators.
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (name.isEmpty())
            return fail(QStringLiteral("模板包已损坏：%1").arg(shown));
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
        // Turns away an entry by its declared size before unpacking it. total never exceeds the
        // limit here, so the subtraction stays at zero or above.
        if ((st.valid & ZIP_STAT_SIZE) && qint64(st.size) > MaxTotalBytes - total)
            return fail(QStringLiteral("模板包太大：%1").arg(shown));
        if (st.valid & ZIP_STAT_MTIME)
            e.mtime = st.mtime;
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za.get(), zip_uint64_t(i), 0, &opsys, &attributes) == 0
            && opsys == ZIP_OPSYS_UNIX) {
            // Unix archivers keep the file mode in the upper 16 bits. 0100644 is a regular file
            // and passes with mode 0644, 0120777 is a link and is refused, and a mode without type
            // bits is accepted.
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
            // Counts the bytes that really come out, so the limit holds even when the declared
            // size is absent or wrong.
            total += got;
            if (total > MaxTotalBytes)
                return fail(QStringLiteral("模板包太大：%1").arg(shown));
            e.data.append(buf, qsizetype(got));
        }
        if ((st.valid & ZIP_STAT_SIZE) && qint64(st.size) != e.data.size())
            return fail(QStringLiteral("模板包已损坏：%1").arg(name));
        entries << e;
    }

    return install(entries, base, written, fail);
}

}  // namespace report
