#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLockFile;

// One copy of the program per data folder: a second start on the same folder brings the running
// copy's window to the front and ends, instead of writing the same settings and catalogue. A lock
// nobody holds any more (a crash, a power cut, another computer's leftover, any content) is taken
// over; a lock file that cannot be one, or a copy the start cannot reach, is refused with a message
// saying why. Copies on different folders run side by side.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Why a start may not run; None while it may, Raised when our own running copy answered.
    enum class Refusal { None, Raised, OtherUser, OtherComputer, NotAnswering, NotAFile };
    Q_ENUM(Refusal)

    explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this copy may run on the folder. False when another copy runs on it: that copy has
    // been asked to come to the front (Raised), or message() says why it could not be.
    bool claim();

    Refusal refusal() const { return m_refusal; }
    // The text for the user when the start is refused for any reason but Raised.
    QString message() const;

signals:
    // Another start on the same folder asked this copy to show itself.
    void raiseRequested();

private:
    bool raiseRunningCopy();
    bool refuse(Refusal why, const QString& detail = QString());
    void listen();
#ifdef Q_OS_UNIX
    enum class Attempt{Locked, Held, Retry, NoLock, Refused};
    Attempt tryLock();
    Attempt refused(Refusal why, const QString& detail = QString());
    bool askHolder();
#endif

    QString m_folder;
    QString m_lockPath;
    QString m_name;
    QLocalServer m_server;
    Refusal m_refusal = Refusal::None;
    QString m_detail;
#ifdef Q_OS_UNIX
    int m_fd = -1;
    QStringList m_holder; // the lines of a held lock file
#else
    std::unique_ptr<QLockFile> m_lock;
#endif
};
