#include "settings/SafeWrite.h"

#include <QSaveFile>

bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    // commit() does not notice when its own flush of buffered bytes fails (a full disk) and would
    // put a cut-off file in place of the old one, so the bytes are flushed and checked first.
    if (out.write(bytes) != bytes.size() || !out.flush() || out.error() != QFileDevice::NoError) {
        if (error)
            *error = out.errorString();
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}
