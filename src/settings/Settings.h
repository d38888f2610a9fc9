#pragma once

#include "settings/INI.h"

#include <QHash>
#include <QObject>
#include <QString>

class QTimer;

// Every key of Options.ini, with the default its readers pass. Keys are read and written only
// through this table, so that a key and its default are spelled once.
namespace Option {

struct Key {
    const char* name;
    const char* fallback;
};

inline constexpr Key Lang{"Lang", ""};                     // "Русский", "падонак" or empty
inline constexpr Key RunCount{"RunCount", "1"};            // the number of this start
inline constexpr Key TraspLevel{"TraspLevel", "255"};      // window opacity, 125..255
inline constexpr Key ShowRun{"ShowRun", "True"};           // the main window's run counter shown
inline constexpr Key OnTop{"OnTop", "False"};              // windows in the topmost band
inline constexpr Key SplashScreen{"SplashScreen", "True"}; // start with the splash window
inline constexpr Key TaskKill{"taskkill", ""};             // a check box of the options window
inline constexpr Key Adds{"adds", ""};                     // "1" hides the main window's banner
inline constexpr Key Sex{"Sex", ""};                       // edited by hand only

} // namespace Option

// Reads and writes Options.ini through the key table, never caching a value, and tells every
// open window when a value changed (the options window changes the main window's counter,
// topmost band and opacity at once). The one exception is a value that changes many times a
// second (a scroll bar dragged): saveSettled holds it, read back as if written, until the changes
// pause, and writes it then.
class Settings : public QObject {
    Q_OBJECT
public:
    explicit Settings(const INI& ini, QObject* parent = nullptr);
    ~Settings() override;

    // The stored text, or the key's default (or the one given) when the key is missing.
    QString text(const Option::Key& key) const;
    QString text(const Option::Key& key, const QString& fallback) const;
    // The stored value read as a Boolean or as a 16-bit number; the default read the same way when
    // the value cannot be read.
    bool flag(const Option::Key& key) const;
    bool flag(const Option::Key& key, const QString& fallback) const;
    qint16 number(const Option::Key& key) const;
    // Writes the value at once; false when the file could not be written. Announces the change.
    bool save(const Option::Key& key, const QString& value) const;
    bool saveFlag(const Option::Key& key, bool on) const
    {
        return save(key, on ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Announces the value at once and writes it once the changes pause for SettleMs (at the latest
    // MaxHoldMs after the first unwritten change), so a drag writes the file a few times, not at
    // every step.
    void saveSettled(const Option::Key& key, const QString& value) const;
    // Writes every value saveSettled still holds, now; false when the file could not be written.
    bool flush() const;
    bool hasUnwritten() const { return !m_unwritten.isEmpty(); }

    static constexpr int SettleMs = 300;
    static constexpr int MaxHoldMs = 1000;

signals:
    void changed(const QString& key) const;

private:
    const INI& m_ini;
    mutable QHash<QString, QString> m_unwritten; // key name -> value not written yet
    QTimer* m_settle;
    QTimer* m_hold;
};
