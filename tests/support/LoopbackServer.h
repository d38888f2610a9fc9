#pragma once

// A real web server on loopback for the update tests: tests/support/update_server.py over a folder
// of the test's own. Files are named by raw bytes, so entry files can carry Windows-1251 names.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <filesystem>

class LoopbackServer {
public:
    LoopbackServer()
    {
        const QString script = QStringLiteral(VELQUIST_TESTS_DIR "/support/update_server.py");
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("python3"), {script, QStringLiteral("--root"), m_root.path()});
        if (!m_process.waitForStarted(10000))
            return;
        for (int i = 0; i < 100 && !m_process.canReadLine(); ++i)
            m_process.waitForReadyRead(100);
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("PORT "))
            m_port = line.mid(5).toInt();
    }
    ~LoopbackServer()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
        // Windows-1251 file names are not UTF-8: Qt's removal cannot name them.
        std::error_code ignored;
        std::filesystem::remove_all(QFile::encodeName(m_root.path()).toStdString(), ignored);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool running() const { return m_port > 0; }
    // The base address, without a trailing slash.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QString root() const { return m_root.path(); }

    // Writes a file under the root; path is relative, in bytes (so Windows-1251 names stay as they are).
    void put(const QByteArray& path, const QByteArray& content) const
    {
        const QByteArray full = QFile::encodeName(m_root.path()) + '/' + path;
        QDir().mkpath(QFile::decodeName(full.left(full.lastIndexOf('/'))));
        if (std::FILE* f = std::fopen(full.constData(), "wb")) {
            std::fwrite(content.constData(), 1, size_t(content.size()), f);
            std::fclose(f);
        }
    }

    // The paths asked for so far (as decoded text), in order.
    QStringList requests() const
    {
        QFile log(m_root.path() + QStringLiteral("/_requests.log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Path (as decoded text) -> misbehaviour, as update_server.py describes.
    void setRules(const QJsonObject& rules) const
    {
        QFile file(m_root.path() + QStringLiteral("/_rules.json"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QJsonDocument(rules).toJson());
    }

private:
    QTemporaryDir m_root;
    QProcess m_process;
    int m_port = 0;
};
