// Find in every entry at catalogue scale: 100,000 entries over the nine categories, texts of 100 bytes
// to 10 KiB in Russian and Latin words. Measures the first build of the index against sqlite3
// building a plain full-text index over the same texts, the index file's size against the catalogue,
// and the time of typed queries.
//
//   bench_find [--entries N] [--folder DIR]
#include "BenchSupport.h"
#include "catalogue/Categories.h"
#include "find/FindIndexFile.h"
#include "find/FindQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// A vocabulary with the shape of Russian prose: stems with their endings, a share of Latin names and
// numbers, drawn with a steep preference for the common ones.
class Prose {
public:
    explicit Prose(std::mt19937_64& random) : m_random(random)
    {
        const std::vector<std::string> consonants{"б", "в", "г", "д", "ж", "з", "к", "л", "м", "н",
                                                  "п", "р", "с", "т", "ф", "х", "ц", "ч", "ш", "щ"};
        const std::vector<std::string> vowels{"а", "е", "и", "о", "у", "ы", "я", "ю", "ё"};
        const std::vector<std::string> latin{"ka", "ro", "mi", "te", "su", "lo", "ne", "pa", "vi", "do", "x", "z"};
        m_endings = {"",    "а",  "ы",  "е",  "у",  "ой", "ом",  "ами", "ах", "ов",   "ый",  "ого",
                     "ому", "ым", "ая", "ую", "ие", "их", "ить", "ает", "ют", "ение", "ения"};
        for (int i = 0; i < 12000; ++i) {
            std::string stem;
            const int syllables = 1 + static_cast<int>(m_random() % 3);
            for (int s = 0; s < syllables; ++s)
                stem += consonants[m_random() % consonants.size()] + vowels[m_random() % vowels.size()];
            stem += consonants[m_random() % consonants.size()];
            m_stems.push_back(stem);
        }
        // Words people look for: as common as a typical word of the catalogue's texts, each in a few
        // per cent of the entries.
        for (const char* real : {"пасхалк", "яйц", "калькулятор", "секрет", "игр", "тетрис", "окн", "кнопк"})
            m_stems.insert(m_stems.begin() + 2000, real);
        for (int i = 0; i < 3000; ++i) {
            std::string word;
            const int syllables = 2 + static_cast<int>(m_random() % 3);
            for (int s = 0; s < syllables; ++s)
                word += latin[m_random() % latin.size()];
            if (m_random() % 4 == 0)
                word[0] = static_cast<char>(word[0] - 'a' + 'A');
            m_latin.push_back(word);
        }
    }

    std::string word()
    {
        const double u = std::uniform_real_distribution<double>(0, 1)(m_random);
        const unsigned roll = m_random() % 100;
        if (roll < 10)
            return m_latin[static_cast<size_t>(m_latin.size() * u * u * u)];
        if (roll < 12)
            return std::to_string(m_random() % 2000);
        return m_stems[static_cast<size_t>(m_stems.size() * u * u * u)] + m_endings[m_random() % m_endings.size()];
    }

    std::string stemAt(int i) const { return m_stems.at(static_cast<size_t>(i)); }

    std::string text(size_t bytes)
    {
        std::string out;
        int inSentence = 0;
        while (out.size() < bytes) {
            std::string next = word();
            if (inSentence == 0 && !next.empty() && static_cast<unsigned char>(next[0]) == 0xD0 &&
                static_cast<unsigned char>(next[1]) >= 0xB0 && static_cast<unsigned char>(next[1]) <= 0xBF)
                next[1] = static_cast<char>(next[1] - 0x20); // а..п to А..П at a sentence's start
            out += next;
            ++inSentence;
            if (inSentence > 6 && m_random() % 8 == 0) {
                out += ". ";
                inSentence = 0;
            } else {
                out += m_random() % 10 == 0 ? ", " : " ";
            }
        }
        return out;
    }

    std::string title()
    {
        std::string out;
        const int words = 1 + static_cast<int>(m_random() % 3);
        for (int i = 0; i < words; ++i)
            out += (i ? " " : "") + word();
        // Titles are at most 50 characters.
        while (QString::fromStdString(out).size() > 50)
            out.pop_back();
        while (!QString::fromStdString(out).isValidUtf16() || (static_cast<unsigned char>(out.back()) & 0xC0) == 0xC0)
            out.pop_back();
        return out;
    }

private:
    std::mt19937_64& m_random;
    std::vector<std::string> m_stems;
    std::vector<std::string> m_endings;
    std::vector<std::string> m_latin;
};

bool makeCatalogue(const QString& path, int entries)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    for (const char* table : Categories::creationOrder()) {
        const std::string sql = std::string("CREATE TABLE \"") + table + "\" (\"Name\" VARCHAR(50), \"Ref\" TEXT)";
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    std::mt19937_64 random(15);
    Prose prose(random);
    const auto& categories = Categories::all();
    std::vector<sqlite3_stmt*> inserts;
    for (const Category& category : categories) {
        sqlite3_stmt* insert = nullptr;
        const std::string sql = std::string("INSERT INTO \"") + category.tableName + "\" VALUES(?1, ?2)";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr);
        inserts.push_back(insert);
    }
    for (int i = 0; i < entries; ++i) {
        sqlite3_stmt* insert = inserts[random() % inserts.size()];
        const std::string title = prose.title();
        const std::string text = prose.text(100 + random() % (10 * 1024 - 100));
        sqlite3_bind_text(insert, 1, title.data(), static_cast<int>(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    for (sqlite3_stmt* insert : inserts)
        sqlite3_finalize(insert);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// sqlite3 building FTS5 with its own tokenizer over the same rows, with the same settings ours uses.
double referenceBuildMs(const QString& catalogue, const QString& target)
{
    QString script = QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-65536;\n"
                                    "ATTACH '%1' AS c;\nBEGIN;\n"
                                    "CREATE VIRTUAL TABLE entries USING fts5(title, body);\n")
                         .arg(catalogue);
    for (const Category& category : Categories::all()) {
        script += QStringLiteral("INSERT INTO entries(title, body) SELECT Name, Ref FROM c.\"%1\" "
                                 "WHERE Name IS NOT NULL;\n")
                      .arg(QLatin1String(category.tableName));
    }
    script += QStringLiteral("COMMIT;\n");
    QProcess sqlite;
    QElapsedTimer timer;
    timer.start();
    sqlite.start(QStringLiteral("sqlite3"), {target});
    sqlite.write(script.toUtf8());
    sqlite.closeWriteChannel();
    if (!sqlite.waitForFinished(-1) || sqlite.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", sqlite.readAllStandardError().constData());
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

// The i-th commonest Russian word of the made-up texts, in the form the texts use most.
std::string commonWord(int i)
{
    std::mt19937_64 random(15);
    Prose prose(random);
    return prose.stemAt(i) + "а";
}

struct Spread {
    double median;
    double worst;
};

Spread timeQueries(FindIndexFile& index, const QStringList& queries, int limit)
{
    std::vector<double> times;
    for (const QString& typed : queries) {
        QVector<FindHit> hits;
        QString error;
        times.push_back(medianMs(3, [&] { index.search(FindQuery::parse(typed), limit, hits, error); }));
        if (!error.isEmpty())
            std::fprintf(stderr, "query '%s' failed: %s\n", qPrintable(typed), qPrintable(error));
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int entries = 100000;
    QString folder;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        // (--queries-only stands alone)
        if (args[i] == QLatin1String("--entries"))
            entries = args[i + 1].toInt();
        if (args[i] == QLatin1String("--folder"))
            folder = args[i + 1];
    }
    QTemporaryDir temporary;
    if (folder.isEmpty())
        folder = temporary.path();
    QDir().mkpath(folder);
    const QString catalogue = folder + QStringLiteral("/Velquist.dat");
    if (!QFileInfo::exists(catalogue)) {
        QElapsedTimer made;
        made.start();
        if (!makeCatalogue(catalogue, entries)) {
            std::fprintf(stderr, "could not make the catalogue\n");
            return 1;
        }
        std::printf("catalogue of %d entries made in %.1f s\n", entries, made.nsecsElapsed() / 1e9);
    }
    const QString reference = folder + QStringLiteral("/reference.fts");
    const QString index = folder + QStringLiteral("/Velquist.find");
    QString error;
    // --queries-only keeps an index made by an earlier run.
    if (!app.arguments().contains(QStringLiteral("--queries-only")) || !QFileInfo::exists(index)) {
        QFile::remove(reference);
        QFile::remove(index);
        const double referenceMs = referenceBuildMs(catalogue, reference);
        QElapsedTimer timer;
        timer.start();
        if (!FindIndexFile::build(index, catalogue, CatalogueStamp::of(catalogue), {}, error)) {
            std::fprintf(stderr, "build failed: %s\n", qPrintable(error));
            return 1;
        }
        const double buildMs = timer.nsecsElapsed() / 1e6;
        const double catalogueMiB = QFileInfo(catalogue).size() / 1048576.0;
        const double indexMiB = QFileInfo(index).size() / 1048576.0;
        const double referenceMiB = QFileInfo(reference).size() / 1048576.0;
        std::printf("first build: %.0f ms = %.2f x sqlite3 plain FTS5 build (%.0f ms) [goal <= 2]\n", buildMs,
                    buildMs / referenceMs, referenceMs);
        std::printf("index file: %.1f MiB = %.2f x the catalogue (%.1f MiB); plain FTS5 file %.1f MiB = %.2f x\n",
                    indexMiB, indexMiB / catalogueMiB, catalogueMiB, referenceMiB, referenceMiB / catalogueMiB);
    }

    FindIndexFile file(index);
    if (!file.open(std::nullopt, error)) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(error));
        return 1;
    }
    constexpr int Limit = 100;
    const QStringList twoWords{QStringLiteral("пасхалка в"),        QStringLiteral("секреты игры"),
                               QStringLiteral("яйца калькулятора"), QStringLiteral("тетрис окно"),
                               QStringLiteral("кнопку секрета"),    QStringLiteral("игра пасхалки"),
                               QStringLiteral("окна кнопка"),       QStringLiteral("секрет 12"),
                               QStringLiteral("игры тетрис "),      QStringLiteral("калькулятор окн")};
    QStringList oneLetter;
    for (const char16_t* letter :
         {u"а", u"б", u"в", u"г", u"д", u"е", u"ж", u"з", u"и", u"к", u"л", u"м", u"н", u"о", u"п",
          u"р", u"с", u"т", u"у", u"ф", u"х", u"ц", u"ч", u"ш", u"я", u"k", u"m", u"s", u"1"})
        oneLetter << QString::fromUtf16(letter);
    // The worst kind: two of the commonest words of the texts, each in nearly every entry, so that
    // nearly every entry must be ranked.
    const QStringList commonest{QString::fromStdString(commonWord(0)) + QLatin1Char(' ') +
                                QString::fromStdString(commonWord(1))};
    // Three letters of a common word: the start of typing most words.
    QStringList threeLetters;
    for (int i = 0; i < 10; ++i)
        threeLetters << QString::fromStdString(commonWord(i)).left(3);
    const Spread three = timeQueries(file, threeLetters, Limit);
    const Spread two = timeQueries(file, twoWords, Limit);
    const Spread broad = timeQueries(file, commonest, Limit);
    const Spread one = timeQueries(file, oneLetter, Limit);
    std::printf("two-word query: median %.2f ms, slowest %.2f ms [goal <= 10]\n", two.median, two.worst);
    std::printf("two of the commonest words (\"%s\"): %.2f ms\n", qPrintable(commonest.front()), broad.median);
    std::printf("three letters of a common word: median %.2f ms, slowest %.2f ms\n", three.median, three.worst);
    std::printf("one-letter prefix: median %.2f ms, slowest %.2f ms [goal <= 30] (%d results at most)\n", one.median,
                one.worst, Limit);
    return 0;
}
