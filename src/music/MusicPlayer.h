#pragma once

#include <functional>
#include <memory>

// The credits music. The credits window needs only these two operations; tests record them.
class MusicPlayer {
public:
    virtual ~MusicPlayer() = default;
    // Starts the carried module in an endless loop and returns at once. Without a sound device
    // it does nothing and says nothing.
    virtual void start() = 0;
    // Stops playback and releases the sound device; harmless when nothing plays.
    virtual void stop() = 0;
};

// Makes the player of one showing of the credits.
using MusicPlayerFactory = std::function<std::unique_ptr<MusicPlayer>()>;
