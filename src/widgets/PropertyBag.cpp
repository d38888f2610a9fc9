/*
 * Keeps named property values as a list of name/value pairs in write order, searched linearly.
 * Each name appears at most once, and a value equal to its default is left out, so reads return
 * the caller's default.
 */
#include "widgets/PropertyBag.h"

#include <algorithm>

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    for (const auto& [key, value] : m_values)
        if (key == name)
            return value;
    return defaultValue;
}

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    m_values.removeIf([&name](const QPair<QString, QVariant>& p) { return p.first == name; });
    if (value != defaultValue)
        m_values.append({name, value});
}

bool PropertyBag::contains(const QString& name) const
{
    return std::any_of(m_values.cbegin(), m_values.cend(), [&name](const auto& p) { return p.first == name; });
}

QStringList PropertyBag::names() const
{
    QStringList out;
    for (const auto& p : m_values)
        out << p.first;
    return out;
}
