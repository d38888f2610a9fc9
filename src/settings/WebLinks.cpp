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

}  // namespace

WebLinks WebLinks::load(const QString& programFolder)
{
    WebLinks links;
    const QString path = programFolder + QStringLiteral("/Links.ini");
    const QString section = QStringLiteral("Links");
    links.partnerSite = withoutTrailingSlash(
        IniFile::read(path, section, QStringLiteral("PartnerSite"), links.partnerSite, 254));
    links.productSite = withoutTrailingSlash(
        IniFile::read(path, section, QStringLiteral("ProductSite"), links.productSite, 254));
    links.updateServer = withoutTrailingSlash(
        IniFile::read(path, section, QStringLiteral("UpdateServer"), links.updateServer, 254));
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
