// Writes the program icon "AAA" as PNG files for the desktop, one per size, into the given folder:
// <folder>/<size>x<size>/velquist.png. Run at build time; the pictures are drawn by our own code.
#include "platform/Artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: velquist-make-icons FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString sized = QStringLiteral("%1/%2x%2").arg(folder).arg(size);
        if (!QDir().mkpath(sized) || !Artwork::eggPicture(size).save(sized + QStringLiteral("/velquist.png")))
            return 1;
    }
    return 0;
}
