#pragma once

#include <QString>

// What the find index knows of the catalogue file it was made from: the size and modification time
// of the file and of its write-ahead log, and the change counter SQLite keeps in the file's header
// (it counts every commit made without a write-ahead log). Another program's change, or a file
// copied over it, gives another stamp.
struct CatalogueStamp {
    qint64 size = -1;
    qint64 modified = 0;
    qint64 walSize = -1;
    qint64 walModified = 0;
    qint64 changeCounter = -1;

    static CatalogueStamp of(const QString& cataloguePath);
    QString toString() const;
    bool operator==(const CatalogueStamp& other) const;
    bool operator!=(const CatalogueStamp& other) const { return !(*this == other); }
};
