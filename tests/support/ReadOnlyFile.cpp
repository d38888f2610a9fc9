#include "support/ReadOnlyFile.h"

#include <QFile>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

ReadOnlyFile::ReadOnlyFile(const QString& path) : m_path(path)
{
    m_permissions = static_cast<int>(QFile::permissions(path));
    QFile::setPermissions(path, QFile::permissions(path) &
                                    ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &m_flags) == 0) {
        int flags = m_flags | FS_IMMUTABLE_FL;
        m_set = ::ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
}

ReadOnlyFile::~ReadOnlyFile()
{
    if (m_set)
        ::ioctl(m_fd, FS_IOC_SETFLAGS, &m_flags);
    if (m_fd >= 0)
        ::close(m_fd);
    QFile::setPermissions(m_path, QFile::Permissions(m_permissions));
}

bool ReadOnlyFile::works() const
{
    return ::access(QFile::encodeName(m_path).constData(), W_OK) != 0;
}
