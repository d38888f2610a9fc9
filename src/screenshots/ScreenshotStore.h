#pragma once

#include <QString>
#include <QStringList>

// The pictures of the entries: ordinary image files in one folder, tied to an entry by name only.
// An entry's pictures are the files whose names begin with its title (letter case ignored), so a
// title also finds the pictures of longer titles that begin with it.
//
// The folder's listing is kept between lookups and read again when the folder changes, so the
// lookup of every list click stays instant with tens of thousands of pictures.
class ScreenshotStore {
public:
    explicit ScreenshotStore(const QString& folder);

    QString folder() const { return m_folder; }
    QString path(const QString& name) const;

    // The name with every character a file name cannot hold replaced by "_".
    static QString safeName(const QString& name);
    // title.ext, the name of an entry's first picture; title_prefix.ext for further ones.
    static QString pictureName(const QString& title, const QString& ext);
    static QString prefixedName(const QString& title, const QString& prefix, const QString& ext);

    // Reads the folder's listing now if it is not current, so that the next lookup is instant.
    void prepare() { refreshIfChanged(); }

    // The file names of the entry's pictures, in ascending order with letter case ignored.
    QStringList pictures(const QString& title);
    bool hasPictures(const QString& title);
    bool exists(const QString& name) const;

    // Copies source into the folder as name, creating the folder when missing. Never replaces a
    // file; error says why on failure.
    bool copyIn(const QString& source, const QString& name, QString* error);
    bool remove(const QString& name, QString* error);

private:
    void refreshIfChanged();
    // Positions [first, last) of the names beginning with title.
    std::pair<int, int> range(const QString& title);

    QString m_folder;
    QStringList m_names;  // sorted by folded name, then by name
    QStringList m_folded; // case-folded, same order
    bool m_valid = false;
    bool m_folderExisted = false;
    qint64 m_folderModified = 0; // ms since the epoch
    qint64 m_listedAt = 0;
};
