#pragma once

#include <QString>

// Private-profile (INI) files: Options.ini and Language.ini beside the program, and any other file
// by path. Nothing is cached; every call reads or writes the file.
namespace IniFile {

// Value of key in section of the file at path, or fallback when the file, the section or the key is
// missing. Section and key names compare without regard to letter case; the first matching key wins;
// blanks around the value are removed; the value is cut to maxChars characters.
QString read(const QString& path, const QString& section, const QString& key, const QString& fallback, int maxChars);

// Replaces the key's value, adding the key (and the section, and the file) when missing. Every other
// line stays as it was; the file keeps its encoding (Windows-1251 or UTF-8). The write is atomic.
// Returns false when the file could not be written; the old file is then untouched.
bool write(const QString& path, const QString& section, const QString& key, const QString& value);

} // namespace IniFile

// The settings module: the program's Options.ini (section Main) and Language.ini (section Падонак).
class INI {
public:
    explicit INI(QString programFolder);

    QString GetOption(const QString& key, const QString& fallback) const;
    bool SaveOption(const QString& key, const QString& value) const;
    QString GetLangText(const QString& key, const QString& fallback = QString()) const;
    QString GetIniValue(const QString& fileName, const QString& section, const QString& key,
                        const QString& fallback) const;

    QString optionsPath() const;
    QString languagePath() const;

private:
    QString m_folder;
};
