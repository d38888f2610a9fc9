#pragma once

#include <QByteArray>
#include <QString>

// Windows-1251, the code page of the settings files and of the text files the program saves.
namespace Cp1251 {

QString decode(const QByteArray& bytes);
// Characters outside the code page become '?'.
QByteArray encode(const QString& text);
bool canEncode(const QString& text);

} // namespace Cp1251
