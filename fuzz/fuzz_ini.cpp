// Options.ini and Language.ini as any bytes on the disk: reading never crashes, a written key reads
// back as written, and every other key reads as it did before.
#include "settings/INI.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace {

const char* const Keys[] = {"A", "Lang", "RunCount", "ShowRun", "Caption", "Welcome", "k"};
const char* const Sections[] = {"Main", "Падонак", "main"};

QString read(const QString& path, const char* section, const char* key)
{
    return IniFile::read(path, QString::fromUtf8(section), QString::fromUtf8(key), QStringLiteral("\x01none"), 254);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // In memory where the system offers it: every run writes the file twice.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/velquist-fuzz-XXXXXX")
                                                                       : QString());
    const QString path = dir.filePath(QStringLiteral("Options.ini"));
    if (size < 2)
        return 0;
    // The first byte picks the key written, the next the value's length; the rest is the file.
    const char* written = Keys[data[0] % std::size(Keys)];
    const size_t valueLength = std::min<size_t>(data[1] % 32, size - 2);
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(valueLength));
    const QByteArray file(reinterpret_cast<const char*>(data + 2 + valueLength), qsizetype(size - 2 - valueLength));
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        out.write(file);
    }

    QStringList before;
    for (const char* section : Sections)
        for (const char* key : Keys)
            before << read(path, section, key);

    if (!IniFile::write(path, QStringLiteral("Main"), QString::fromUtf8(written), value))
        return 0;

    // What is written reads back as the reader sees values: blanks around them removed, line
    // breaks as blanks, cut to the reader's length.
    QString expected = value;
    expected.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (!expected.isEmpty() && blank(expected.front()))
        expected.remove(0, 1);
    while (!expected.isEmpty() && blank(expected.back()))
        expected.chop(1);
    if (read(path, "Main", written) != expected)
        abort();

    qsizetype i = 0;
    for (const char* section : Sections) {
        for (const char* key : Keys) {
            const bool same =
                QString::compare(QString::fromUtf8(section), QStringLiteral("Main"), Qt::CaseInsensitive) == 0 &&
                QString::fromUtf8(key).compare(QString::fromUtf8(written), Qt::CaseInsensitive) == 0;
            if (!same && read(path, section, key) != before.at(i))
                abort();
            ++i;
        }
    }
    return 0;
}
