#include "music/CreditsModule.h"
#include "music/ModulePlayer.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTest>
#include <cmath>
#include <libopenmpt/libopenmpt.h>
#include <vector>

class tst_ModulePlayer : public QObject {
    Q_OBJECT
private slots:
    void carriedModuleIsAPlayableExtendedModule()
    {
        const QByteArray bytes = CreditsModule::bytes();
        QVERIFY(bytes.startsWith("Extended Module: "));
        openmpt_module* module = openmpt_module_create_from_memory2(
            bytes.constData(), size_t(bytes.size()), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        QVERIFY(module);
        QCOMPARE(QByteArray(openmpt_module_get_metadata(module, "type")), QByteArray("xm"));
        QCOMPARE(openmpt_module_get_num_channels(module), 8);
        const double seconds = openmpt_module_get_duration_seconds(module);
        QVERIFY2(seconds > 55 && seconds < 65, qPrintable(QString::number(seconds)));

        // Two seconds rendered as the player renders them: clearly audible, never clipped flat.
        std::vector<int16_t> frames(2 * ModulePlayer::SampleRate * 2);
        const size_t got =
            openmpt_module_read_interleaved_stereo(module, ModulePlayer::SampleRate, frames.size() / 2, frames.data());
        QCOMPARE(got, frames.size() / 2);
        int peak = 0;
        double energy = 0;
        for (int16_t v : frames) {
            peak = qMax(peak, qAbs(int(v)));
            energy += double(v) * v;
        }
        const double rms = std::sqrt(energy / double(frames.size()));
        QVERIFY2(peak > 4000 && peak < 32767, qPrintable(QString::number(peak)));
        QVERIFY2(rms > 500, qPrintable(QString::number(rms)));
        openmpt_module_destroy(module);
    }

    void startAndStopReturnAtOnceWithOrWithoutASoundDevice()
    {
        ModulePlayer player;
        QElapsedTimer clock;
        clock.start();
        player.start();
        player.start();
        player.stop();
        QVERIFY(!player.playing());
        player.stop();
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    }

    void playsAndReleasesASoundDevice()
    {
        if (QMediaDevices::defaultAudioOutput().isNull())
            QSKIP("no sound device here");
        ModulePlayer player;
        player.start();
        QVERIFY(player.playing());
        // Long enough for the sink to pull several buffers from the module.
        QTest::qWait(1500);
        player.stop();
        QVERIFY(!player.playing());
    }

    void unreadableModuleIsQuiet()
    {
        ModulePlayer player(QByteArray("not a module"));
        player.start();
        QVERIFY(!player.playing());
    }
};

QTEST_MAIN(tst_ModulePlayer)
#include "tst_moduleplayer.moc"
