#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The two text files the save commands write: Windows-1251, every line ended by CR LF, and the
// sign-off "© Velquist " + the product site's domain.
namespace TextFiles {

// The title, the entry's text (its line breaks as CR LF), an empty line and the sign-off.
QByteArray entryFile(const QString& title, const QString& text, const QString& productDomain);
// The count and sign-off, two empty lines, the titles one per line, two empty lines, the count and
// sign-off again.
QByteArray listFile(const QStringList& titles, const QString& productDomain);

} // namespace TextFiles
