/*
 * Plays a sound by handing the file to the first command-line player found, paplay and then aplay,
 * unless an override takes the request.
 */
#include "SoundPlayer.h"
#include "AppPaths.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace SoundPlayer {
namespace {
std::function<void(const QString&)>& overridePlayer()
{
    static std::function<void(const QString&)> f;
    return f;
}
}

void play(const QString& relativePath)
{
    // The override comes before the file check, so it also receives paths that do not exist.
    if (overridePlayer()) {
        overridePlayer()(relativePath);
        return;
    }
    const QString file = AppPaths::file(relativePath);
    if (!QFileInfo(file).isFile())
        return;
    // A detached player: the window goes on at once, and the player ends by itself.
    QString program = QStandardPaths::findExecutable(QStringLiteral("paplay"));
    QStringList args{file};
    if (program.isEmpty()) {
        program = QStandardPaths::findExecutable(QStringLiteral("aplay"));
        // The option must precede the file name and is given to aplay only.
        args.prepend(QStringLiteral("-q"));
    }
    if (program.isEmpty())
        return;
    QProcess player;
    player.setProgram(program);
    player.setArguments(args);
    // Output goes to the null device so that player messages do not appear in the program's own
    // terminal.
    player.setStandardOutputFile(QProcess::nullDevice());
    player.setStandardErrorFile(QProcess::nullDevice());
    player.startDetached();
}

void setOverride(std::function<void(const QString&)> player) { overridePlayer() = std::move(player); }
}
