// velquist-publish: writes the update server's tree from a catalogue file.
#include "update/ServerTree.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace {

enum Exit { Published = 0, Failed = 1, Usage = 2 };

void say(const QString& text)
{
    QTextStream(stderr) << text << Qt::endl;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velquist-publish"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes the update server's tree vq_upd/ from a Velquist.dat: per category spisok.txt (Windows-1251, CR LF)\n"
        "and one entry file per title under base/, named by the title's Windows-1251 bytes; optionally ProgVer.ini\n"
        "and update.rar. The tree is made beside the old one and swapped in whole; what killed runs left beside it\n"
        "is removed.\n"
        "Entries that cannot travel (titles that cannot be file names, Windows device names such as CON or\n"
        "nul.txt, files over 4 MiB) are listed on standard error and left out.\n"
        "Exit codes: 0 published, 1 failed (nothing changed), 2 wrong arguments."));
    parser.addHelpOption();
    const QCommandLineOption catalogue(QStringList{QStringLiteral("c"), QStringLiteral("catalogue")},
                                       QStringLiteral("The catalogue file to publish from."), QStringLiteral("file"));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("The web server's folder; vq_upd/ is written inside it."),
                                    QStringLiteral("folder"));
    const QCommandLineOption category(QStringList{QStringLiteral("t"), QStringLiteral("table")},
                                      QStringLiteral("A category's table name (Games, Programs, ...); repeat for more. "
                                                     "Without it, all nine."),
                                      QStringLiteral("table"));
    const QCommandLineOption intVer(QStringLiteral("int-ver"),
                                    QStringLiteral("Also write ProgVer.ini with this whole version number."),
                                    QStringLiteral("number"));
    const QCommandLineOption txtVer(QStringLiteral("txt-ver"), QStringLiteral("The version text of ProgVer.ini."),
                                    QStringLiteral("text"));
    const QCommandLineOption archive(QStringLiteral("archive"),
                                     QStringLiteral("The update archive, published as update.rar with its SHA-256 "
                                                    "in ProgVer.ini."),
                                     QStringLiteral("file"));
    parser.addOptions({catalogue, output, category, intVer, txtVer, archive});
    if (!parser.parse(QCoreApplication::arguments())) {
        say(parser.errorText());
        return Usage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return Published;
    }
    if (!parser.isSet(catalogue) || !parser.isSet(output) || !parser.positionalArguments().isEmpty()) {
        say(QStringLiteral("Нужны --catalogue и --output; --help расскажет больше."));
        return Usage;
    }

    ServerTree::Options options;
    options.catalogue = parser.value(catalogue);
    options.root = parser.value(output);
    options.tables = parser.values(category);
    if (parser.isSet(intVer)) {
        bool ok = false;
        options.intVer = parser.value(intVer).toInt(&ok);
        if (!ok) {
            say(QStringLiteral("--int-ver ждёт целое число."));
            return Usage;
        }
        options.version = true;
        options.txtVer = parser.value(txtVer);
        options.archive = parser.value(archive);
    } else if (parser.isSet(txtVer) || parser.isSet(archive)) {
        say(QStringLiteral("--txt-ver и --archive идут только вместе с --int-ver."));
        return Usage;
    }
    options.warn = say;
    options.progress = [](int done, int total) {
        QTextStream(stderr) << QStringLiteral("\rЗаписано %1 из %2").arg(done).arg(total)
                            << (done == total ? QStringLiteral("\n") : QString()) << Qt::flush;
    };

    const ServerTree::Report report = ServerTree::publish(options);
    if (!report.ok) {
        say(report.error);
        return Failed;
    }
    say(QStringLiteral("Опубликовано записей: %1, не опубликовано: %2.").arg(report.published).arg(report.leftOut));
    return Published;
}
