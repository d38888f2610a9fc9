#pragma once

#include <QString>

// Makes a file unwritable for as long as it lives, even for root: the permission bits go to
// read-only and the file system's immutable attribute is set (root ignores the bits alone). The
// file (or folder) is as it was afterwards.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // True when the immutable attribute could be set here (some file systems lack it).
    bool isSet() const { return m_set; }
    // True when the file really cannot be written now.
    bool works() const;

private:
    QString m_path;
    int m_fd = -1;
    int m_flags = 0;
    int m_permissions = 0;
    bool m_set = false;
};
