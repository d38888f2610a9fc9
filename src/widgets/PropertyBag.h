#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// Saved properties of one control instance, in the order written; values equal to their default are not kept.
class PropertyBag {
public:
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue) const;
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue);
    bool contains(const QString& name) const;
    QStringList names() const;

private:
    QList<QPair<QString, QVariant>> m_values;
};
