#pragma once

// This process's resident memory as the kernel counts it (Linux), for tests that hold a figure to a
// bound. The sanitizers' own bookkeeping swamps such figures: there, available() is false.
#include <QByteArray>
#include <QFile>
#include <QList>

namespace ProcessMemory {

inline bool sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:"); -1 when it cannot be read.
inline qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts a new peak: the peak from now on is what the next work needs.
inline bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

inline bool available()
{
    return !sanitized() && statusKiB("VmRSS:") > 0 && resetPeak();
}

// How far the peak rose above the resident memory of a moment before, in KiB.
inline qint64 peakAbove(qint64 baseKiB)
{
    return statusKiB("VmHWM:") - baseKiB;
}

} // namespace ProcessMemory
