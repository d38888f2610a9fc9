#pragma once

#include "music/MusicPlayer.h"

#include <QStringList>

// Records what a window asks of its music instead of playing it.
class RecordingPlayer : public MusicPlayer {
public:
    explicit RecordingPlayer(QStringList* log) : m_log(log) {}
    void start() override { *m_log << QStringLiteral("start"); }
    void stop() override { *m_log << QStringLiteral("stop"); }

private:
    QStringList* m_log;
};
