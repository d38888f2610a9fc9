#include "platform/TextFiles.h"

#include "settings/Cp1251.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The text with every line break as CR LF.
QString withCrLf(QString text)
{
    text.replace(CrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), CrLf);
}

QString signOff(const QString& productDomain)
{
    return QStringLiteral("© Velquist ") + productDomain + CrLf;
}

} // namespace

namespace TextFiles {

QByteArray entryFile(const QString& title, const QString& text, const QString& productDomain)
{
    return Cp1251::encode(title + CrLf + withCrLf(text) + CrLf + CrLf + signOff(productDomain));
}

QByteArray listFile(const QStringList& titles, const QString& productDomain)
{
    const QString count = QStringLiteral("Количество записей : ") + QString::number(titles.size()) + CrLf;
    QString content = count + signOff(productDomain) + CrLf + CrLf;
    for (const QString& title : titles)
        content += title + CrLf;
    content += CrLf + CrLf + count + signOff(productDomain);
    return Cp1251::encode(content);
}

} // namespace TextFiles
