#include "settings/Settings.h"

#include "settings/Readings.h"

namespace {

QString nameOf(const Option::Key& key)
{
    return QString::fromLatin1(key.name);
}

QString fallbackOf(const Option::Key& key)
{
    return QString::fromLatin1(key.fallback);
}

} // namespace

Settings::Settings(const INI& ini, QObject* parent) : QObject(parent), m_ini(ini)
{
}

QString Settings::text(const Option::Key& key) const
{
    return text(key, fallbackOf(key));
}

QString Settings::text(const Option::Key& key, const QString& fallback) const
{
    return m_ini.GetOption(nameOf(key), fallback);
}

bool Settings::flag(const Option::Key& key) const
{
    return flag(key, fallbackOf(key));
}

bool Settings::flag(const Option::Key& key, const QString& fallback) const
{
    return Readings::booleanOr(text(key, fallback), fallback);
}

qint16 Settings::number(const Option::Key& key) const
{
    return Readings::numberOr(text(key), fallbackOf(key));
}

bool Settings::save(const Option::Key& key, const QString& value) const
{
    const bool saved = m_ini.SaveOption(nameOf(key), value);
    emit changed(nameOf(key));
    return saved;
}
