#include "settings/WebLinks.h"

#include "settings/INI.h"

#include <QUrl>

namespace {

QString withoutTrailingSlash(QString address)
{
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString hostOf(const QString& address)
{
    const QUrl url = QUrl::fromUserInput(address);
    return url.host().isEmpty() ? address : url.host();
}

} // namespace

WebLinks WebLinks::load(const QString& programFolder)
{
    WebLinks links;
    const QString path = programFolder + QStringLiteral("/Links.ini");
    const QString section = QStringLiteral("Links");
    links.partnerSite =
        withoutTrailingSlash(IniFile::read(path, section, QStringLiteral("PartnerSite"), links.partnerSite, 254));
    links.productSite =
        withoutTrailingSlash(IniFile::read(path, section, QStringLiteral("ProductSite"), links.productSite, 254));
    links.updateServer =
        withoutTrailingSlash(IniFile::read(path, section, QStringLiteral("UpdateServer"), links.updateServer, 254));
    links.authorMail = IniFile::read(path, section, QStringLiteral("AuthorMail"), links.authorMail, 254);
    links.messengers1 = IniFile::read(path, section, QStringLiteral("Messengers1"), links.messengers1, 254);
    links.messengers2 = IniFile::read(path, section, QStringLiteral("Messengers2"), links.messengers2, 254);
    return links;
}

QString WebLinks::partnerDomain() const
{
    return hostOf(partnerSite);
}

QString WebLinks::productDomain() const
{
    return hostOf(productSite);
}

QString WebLinks::partnerHome() const
{
    return partnerSite + QLatin1Char('/');
}

QString WebLinks::productPage(const QString& path) const
{
    return productSite + path;
}

QStringList WebLinks::messengers(int list) const
{
    QStringList lines;
    for (const QString& item : (list == 2 ? messengers2 : messengers1).split(QLatin1Char(';'))) {
        if (!item.trimmed().isEmpty())
            lines << item.trimmed();
    }
    return lines;
}
