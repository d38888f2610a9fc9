#pragma once

#include "music/MusicPlayer.h"

#include <QByteArray>

class QObject;
class QThread;

// Plays an Extended Module in a loop: libopenmpt renders it to 48000 Hz 16-bit stereo, and a
// Qt Multimedia sink on a thread of its own pulls it into a 64 KiB buffer.
class ModulePlayer : public MusicPlayer {
public:
    // module: the file's bytes; by default the module the program carries for its credits.
    explicit ModulePlayer(QByteArray module = {});
    ~ModulePlayer() override;
    ModulePlayer(const ModulePlayer&) = delete;
    ModulePlayer& operator=(const ModulePlayer&) = delete;

    void start() override;
    void stop() override;
    // True from a start that found a sound device and a readable module until the stop.
    bool playing() const { return m_thread != nullptr; }

    static constexpr int SampleRate = 48000;
    static constexpr int BufferBytes = 64 * 1024;

private:
    struct Playback;

    QByteArray m_module;
    QThread* m_thread = nullptr;
    QObject* m_anchor = nullptr; // lives in m_thread, where the sink and the stream are made and freed
    Playback* m_playback = nullptr;
};
