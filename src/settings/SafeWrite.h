#pragma once

#include <QByteArray>
#include <QString>

// The one way the program writes a file: the bytes go to a temporary file beside it, are flushed
// and checked, and only then replace the old file. A failure (a full or read-only disk) leaves the
// old file, or none, exactly as it was, and says why in error.
bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error = nullptr);
