#include "settings/Settings.h"

#include "settings/Readings.h"

#include <QTimer>
#include <utility>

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

Settings::Settings(const INI& ini, QObject* parent)
    : QObject(parent), m_ini(ini), m_settle(new QTimer(this)), m_hold(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(SettleMs);
    m_hold->setSingleShot(true);
    m_hold->setInterval(MaxHoldMs);
    connect(m_settle, &QTimer::timeout, this, &Settings::flush);
    connect(m_hold, &QTimer::timeout, this, &Settings::flush);
}

Settings::~Settings()
{
    flush();
}

QString Settings::text(const Option::Key& key) const
{
    return text(key, fallbackOf(key));
}

QString Settings::text(const Option::Key& key, const QString& fallback) const
{
    const auto unwritten = m_unwritten.constFind(nameOf(key));
    if (unwritten != m_unwritten.constEnd())
        return *unwritten;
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
    m_unwritten.remove(nameOf(key));
    const bool saved = m_ini.SaveOption(nameOf(key), value);
    emit changed(nameOf(key));
    return saved;
}

void Settings::saveSettled(const Option::Key& key, const QString& value) const
{
    if (m_unwritten.isEmpty())
        m_hold->start();
    m_unwritten.insert(nameOf(key), value);
    m_settle->start();
    emit changed(nameOf(key));
}

bool Settings::flush() const
{
    m_settle->stop();
    m_hold->stop();
    bool saved = true;
    const QHash<QString, QString> unwritten = std::exchange(m_unwritten, {});
    for (auto it = unwritten.constBegin(); it != unwritten.constEnd(); ++it)
        saved = m_ini.SaveOption(it.key(), it.value()) && saved;
    return saved;
}
