#pragma once
#include <QString>
#include <functional>

// Short notification sounds. Playing never blocks and never fails loudly: without a player
// program, an audio device or the file, nothing is heard and nothing else changes.
namespace SoundPlayer {
// Plays a sound file of the program's folder ("Sound/tc.wav").
void play(const QString& relativePath);

// Tests (and a quiet installation) replace playing: the function gets the relative path.
// An empty function restores real playing.
void setOverride(std::function<void(const QString&)> player);
}
