/*
 * Lays out, opens and copies the folder a generated shop lives in, and keeps the shop's openings
 * as a tab-separated text file beside the database. prepare() fills a folder without replacing
 * what is there, start() points the program's paths at it and brings up the data module, and
 * copyTree() does replace files. writeOpenings() and readOpenings() must agree on the line format,
 * since the reader tells the kinds of line apart by cell count and first cell.
 */
#include "ShopFolder.h"

#include "core/AppError.h"
#include "core/Schema.h"
#include "core/Tdm.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace ShopFolder {
namespace {
// Copies every file below `from` into `to`, keeping files that exist; `skipNested` leaves out
// files two levels below the given subfolder (the template pack sources: the build makes packs).
void copyMissing(const QString& from, const QString& to, const QString& skipNested = {})
{
    if (!QFileInfo(from).isDir())
        return;
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        // With "report" given, report/a.x (one slash) is copied and report/a/b.x (two) is left
        // out.
        if (!skipNested.isEmpty() && rel.startsWith(skipNested + QLatin1Char('/'))
            && rel.count(QLatin1Char('/')) >= 2)
            continue;
        const QString dst = to + QLatin1Char('/') + rel;
        if (QFileInfo::exists(dst))
            continue;
        QDir().mkpath(QFileInfo(dst).path());
        QFile::copy(src, dst);
        // QFile::copy carries the source's permissions over, so a read-only source would leave a
        // copy that cannot be written.
        QFile(dst).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}
}

void prepare(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw AppError(QStringLiteral("cannot create %1").arg(folder));
    // The resources go first: since existing files are kept, a file found in both places comes
    // from here.
    copyMissing(QStringLiteral(TXL_SOURCE_DIR "/resources"), folder, QStringLiteral("report"));
    copyMissing(QStringLiteral(TXL_BUILD_DIR "/program"), folder);
    for (const char* sub : {"data", "code", "databak", "report"})
        QDir(folder).mkpath(QString::fromLatin1(sub));
    const QString db = folder + QStringLiteral("/txl.db");
    if (!QFileInfo::exists(db))
        Schema::createFile(db);
}

void enter(const QString& folder) { AppPaths::setRoot(QDir(folder).absolutePath()); }

QString openingsFile(const QString& folder) { return folder + QStringLiteral("/opening-balances.tsv"); }

void writeOpenings(const QString& folder, const ShopCheck::Openings& openings)
{
    // The whole file is rewritten, so a caller that adds openings must read the old ones first, as
    // Generator::typedOpeningBalances() does.
    QFile f(openingsFile(folder));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(QStringLiteral("cannot write %1").arg(f.fileName()));
    QTextStream out(&f);
    QStringList codes = openings.accounts.keys();
    // Sorted so that the order of the lines does not depend on the container's order of keys.
    codes.sort();
    for (const QString& c : codes)
        out << c << '\t' << openings.accounts.value(c).units() << '\n';
    for (const ShopCheck::Openings::Stock& s : openings.stock)
        out << "kc\t" << s.product << '\t' << s.warehouse << '\t' << QString::number(s.quantity, 'f', 4) << '\n';
    for (const ShopCheck::Openings::Party& p : openings.parties)
        out << p.table << '\t' << p.code << '\t' << p.column << '\t' << p.amount.toString(4) << '\n';
}

ShopCheck::Openings readOpenings(const QString& folder)
{
    ShopCheck::Openings out;
    QFile f(openingsFile(folder));
    // No file reads as no openings, not as an error.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    while (!f.atEnd()) {
        const QList<QByteArray> cells = f.readLine().trimmed().split('\t');
        // Two cells are an account: "ZH001 TAB 12345000" is 1234.50. Stock and party lines have
        // four; a line of another shape is passed over.
        if (cells.size() == 2)
            out.accounts.insert(QString::fromUtf8(cells[0]), Money::fromUnits(cells[1].toLongLong()));
        else if (cells.size() == 4 && cells[0] == "kc")
            out.stock.append({QString::fromUtf8(cells[1]), QString::fromUtf8(cells[2]), cells[3].toDouble()});
        else if (cells.size() == 4 && (cells[0] == "khinfo" || cells[0] == "gy"))
            out.parties.append({QString::fromUtf8(cells[0]), QString::fromUtf8(cells[1]), QString::fromUtf8(cells[2]),
                                Money::fromText(QString::fromUtf8(cells[3]))});
    }
    return out;
}

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + QLatin1Char('/') + QDir(from).relativeFilePath(src);
        QDir().mkpath(QFileInfo(dst).path());
        // QFile::copy does not overwrite, so the old file must go first. Files that only the
        // target has stay, and folders without files are not made.
        QFile::remove(dst);
        if (!QFile::copy(src, dst))
            return false;
        QFile(dst).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return true;
}

std::unique_ptr<Tdm> start(const QString& folder)
{
    // The paths must point at the folder before the data module starts, or it would open whatever
    // root was set before.
    enter(folder);
    auto data = std::make_unique<Tdm>();
    if (data->start() != Tdm::StartResult::Ok)
        throw AppError(QStringLiteral("the data module does not start: ") + data->startError());
    if (const QString damage = data->waitForFileCheck(); !damage.isEmpty())
        throw AppError(QStringLiteral("the start refuses the file: ") + damage);
    return data;
}
}
