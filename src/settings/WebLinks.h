#pragma once

#include <QString>
#include <QStringList>

// The web addresses the program opens or fetches. They are configuration, not code: the defaults
// below can be replaced by a Links.ini beside the program (section [Links], keys PartnerSite,
// ProductSite, UpdateServer, AuthorMail, Messengers1, Messengers2), without rebuilding.
struct WebLinks {
    QString partnerSite = QStringLiteral("http://partner.example");
    QString productSite = QStringLiteral("http://velquist.example");
    QString updateServer = QStringLiteral("http://update.velquist.example");
    QString authorMail = QStringLiteral("team@velquist.example");
    // The two messenger contact lists of the About window: "nickname: number" items separated by ";".
    QString messengers1 = QStringLiteral("Egghunter: 000-000-101; Bitwright: 000-000-102; Pixelmoth: 000-000-103");
    QString messengers2 = QStringLiteral("Shellcrack: 000-000-201; Yolkmaster: 000-000-202; Nestkeeper: 000-000-203");

    static WebLinks load(const QString& programFolder);

    // The partner site's domain name, which is also a hidden search word of the main window.
    QString partnerDomain() const;
    // The product site's domain name, written in the sign-off of saved files.
    QString productDomain() const;
    QString partnerHome() const;
    // An address on the product site; path starts with "/".
    QString productPage(const QString& path) const;
    // The "nickname: number" lines of messenger list 1 or 2.
    QStringList messengers(int list) const;
};
