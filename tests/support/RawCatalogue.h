#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// A second, plain SQLite connection to a catalogue file: reads back what was stored, and plays
// "another program" that locks, changes or damages the file behind the program's back.
class RawCatalogue {
public:
    explicit RawCatalogue(const QString& path);
    ~RawCatalogue();
    RawCatalogue(const RawCatalogue&) = delete;
    RawCatalogue& operator=(const RawCatalogue&) = delete;

    // Runs one statement; false (with a warning naming the statement) when SQLite refuses it.
    bool exec(const QString& sql);
    // Every row of a query, each as its column values.
    QList<QVariantList> rows(const QString& sql);
    // The first column of every row, as text.
    QStringList column(const QString& sql);

private:
    QString m_name;
};
