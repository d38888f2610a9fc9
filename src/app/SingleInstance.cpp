#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

namespace {

// The same name for every start on the same folder, by whatever path it was given.
QString serverName(const QString& dataFolder)
{
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? QDir::cleanPath(dataFolder) : canonical).toUtf8();
    return QStringLiteral("velquist-") +
           QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(20));
}

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent), m_lock(QDir(dataFolder).filePath(QStringLiteral("Velquist.lock"))),
      m_name(serverName(dataFolder))
{
    // A lock whose owner is gone (a crash, a power cut) is stale at once; a live owner never is.
    m_lock.setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            emit raiseRequested();
        }
    });
}

bool SingleInstance::claim()
{
    if (m_lock.tryLock(0)) {
        // A server left behind by a crashed copy would refuse the name.
        QLocalServer::removeServer(m_name);
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        m_server.listen(m_name);
        return true;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        // The folder cannot hold a lock (read-only media): nothing there can be written twice
        // either, so this copy runs.
        return true;
    }
    QLocalSocket peer;
    peer.connectToServer(m_name);
    if (peer.waitForConnected(2000)) {
        peer.write("raise\n");
        peer.waitForBytesWritten(1000);
        peer.disconnectFromServer();
    }
    return false;
}
