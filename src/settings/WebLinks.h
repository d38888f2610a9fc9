#pragma once

#include <QString>

// The web addresses the program opens or fetches. They are configuration, not code: the defaults
// below can be replaced by a Links.ini beside the program (section [Links], keys PartnerSite,
// ProductSite, UpdateServer), without rebuilding.
struct WebLinks {
    QString partnerSite = QStringLiteral("http://partner.example");
    QString productSite = QStringLiteral("http://velquist.example");
    QString updateServer = QStringLiteral("http://update.velquist.example");

    static WebLinks load(const QString& programFolder);

    // The partner site's domain name, which is also a hidden search word of the main window.
    QString partnerDomain() const;
    // The product site's domain name, written in the sign-off of saved files.
    QString productDomain() const;
    QString partnerHome() const;
    // An address on the product site; path starts with "/".
    QString productPage(const QString& path) const;
};
