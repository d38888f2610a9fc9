#include "music/ModulePlayer.h"

#include "music/CreditsModule.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <algorithm>
#include <libopenmpt/libopenmpt.h>

namespace {

// The module as an endless stream of interleaved 16-bit stereo frames.
class ModuleStream : public QIODevice {
public:
    explicit ModuleStream(openmpt_module* module) : m_module(module) { openmpt_module_set_repeat_count(m_module, -1); }
    ~ModuleStream() override { openmpt_module_destroy(m_module); }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return ModulePlayer::BufferBytes + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 frameBytes = 2 * qint64(sizeof(int16_t));
        const size_t frames = size_t(maxSize / frameBytes);
        if (frames == 0)
            return 0;
        size_t got = openmpt_module_read_interleaved_stereo(m_module, ModulePlayer::SampleRate, frames,
                                                            reinterpret_cast<int16_t*>(data));
        if (got < frames) // only at a module's very end, which the repeat count never reaches
            std::fill(data + got * frameBytes, data + frames * frameBytes, char(0));
        return qint64(frames) * frameBytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    openmpt_module* m_module;
};

} // namespace

// What plays, made and freed on the player's thread.
struct ModulePlayer::Playback {
    QAudioSink* sink = nullptr;
    QIODevice* stream = nullptr;
};

ModulePlayer::ModulePlayer(QByteArray module) : m_module(module.isEmpty() ? CreditsModule::bytes() : module)
{
}

ModulePlayer::~ModulePlayer()
{
    stop();
}

void ModulePlayer::start()
{
    if (m_thread)
        return;
    // A machine without a sound device (a server, a test run) plays the credits silently.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    QAudioFormat format;
    format.setSampleRate(SampleRate);
    format.setChannelCount(2);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format))
        return;
    // A module that cannot be read leaves the credits silent too, without a word on the terminal.
    openmpt_module* module =
        openmpt_module_create_from_memory2(m_module.constData(), size_t(m_module.size()), openmpt_log_func_silent,
                                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!module)
        return;

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("ModulePlayer"));
    m_anchor = new QObject;
    m_anchor->moveToThread(m_thread);
    m_thread->start(QThread::TimeCriticalPriority);
    Playback* playback = m_playback = new Playback;
    QMetaObject::invokeMethod(m_anchor, [playback, module, device, format]() {
        playback->stream = new ModuleStream(module);
        playback->stream->open(QIODevice::ReadOnly);
        playback->sink = new QAudioSink(device, format);
        playback->sink->setBufferSize(BufferBytes);
        playback->sink->start(playback->stream);
    });
}

void ModulePlayer::stop()
{
    if (!m_thread)
        return;
    Playback* playback = m_playback;
    // The sink and the stream belong to the player's thread: stop and free them there, and wait,
    // so the device is released when stop returns. The sink reads from the stream, so it goes first.
    QMetaObject::invokeMethod(
        m_anchor,
        [playback]() {
            if (playback->sink)
                playback->sink->stop();
            delete playback->sink;
            delete playback->stream;
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_anchor;
    delete m_thread;
    delete m_playback;
    m_playback = nullptr;
    m_anchor = nullptr;
    m_thread = nullptr;
}
