// A catalogue file of any bytes: opening it either refuses with a message or gives a store whose
// every title and text can be read; nothing crashes, and a refused file is left as it was.
#include "catalogue/CatalogueStore.h"
#include "catalogue/Categories.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_catalogue";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv); // the SQL driver is a plugin found through the application
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Velquist.dat"));
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            abort();
        out.write(bytes);
    }
    CatalogueStore store(path);
    const StoreResult opened = store.open();
    if (!opened.ok) {
        if (opened.error.isEmpty())
            abort();
        store.close();
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly) || in.readAll() != bytes)
            abort(); // a refused file must be left as it was
        return 0;
    }
    for (const char* table : Categories::creationOrder()) {
        QVector<TitleRow> rows;
        if (!store.titles(QLatin1String(table), rows).ok)
            continue;
        for (const TitleRow& row : rows) {
            QString text;
            store.text(QLatin1String(table), row.id, text);
        }
    }
    store.close();
    return 0;
}
