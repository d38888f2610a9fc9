#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

// One copy of the program per data folder: a second start on the same folder brings the running
// copy's window to the front and ends, instead of writing the same settings and catalogue. A lock
// left behind by a copy that crashed is taken over. Copies on different folders run side by side.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);

    // True when this copy may run on the folder. False when another copy runs on it; that copy has
    // then been asked to come to the front.
    bool claim();

signals:
    // Another start on the same folder asked this copy to show itself.
    void raiseRequested();

private:
    QLockFile m_lock;
    QLocalServer m_server;
    QString m_name;
};
