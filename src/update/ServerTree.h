#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The publishing side of the update: writes the server tree vq_upd/ from a catalogue file, as the
// update window reads it. The tree is made in a new folder beside the old one and swapped in, so a
// web server never serves a half-written tree.
namespace ServerTree {

struct Options {
    QString catalogue;    // the Velquist.dat to publish from
    QString root;         // the web server's folder; vq_upd/ is made inside it
    QStringList tables;   // the categories to publish; empty: all nine
    bool version = false; // also write vq_upd/ProgVer.ini
    qint32 intVer = 0;
    QString txtVer;
    QString archive; // when given, copied as vq_upd/update.rar and its checksum announced
    // Entries that cannot travel, each with the reason; and the progress of large catalogues.
    std::function<void(const QString&)> warn;
    std::function<void(int done, int total)> progress;
};

struct Report {
    bool ok = false;
    QString error; // why nothing was published
    int published = 0;
    int leftOut = 0;
};

Report publish(const Options& options);

} // namespace ServerTree
