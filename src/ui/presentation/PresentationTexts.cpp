#include "ui/presentation/PresentationTexts.h"

#include "settings/WebLinks.h"

namespace PresentationTexts {

QString authorLine()
{
    return QStringLiteral("Автор: Egghunter (команда Velquist)");
}

QString programmersLine()
{
    return QStringLiteral("Программисты: Egghunter, Bitwright, Pixelmoth");
}

QString makerLine()
{
    return QStringLiteral("Команда Velquist");
}

QStringList doubleClickMessages()
{
    const QChar cr = QLatin1Char('\r');
    return {QStringLiteral("Программа писалась") + QStringLiteral(" Egghunter") + QStringLiteral(" под музыку: ") + cr +
                QStringLiteral("Восемь каналов - Тёплый трекер") + cr + QStringLiteral("Синусоида") + cr +
                QStringLiteral("а так же с пивом."),
            QStringLiteral("Программа писалась") + QStringLiteral(" Bitwright") + QStringLiteral(" под музыку: ") + cr +
                QStringLiteral("Пилообразная волна") + cr + QStringLiteral("Шумовой генератор") + cr +
                QStringLiteral("и драмчик ... пиратская станция и т.д....")};
}

QString messengerClipboard(const QStringList& contacts)
{
    return (QStringList{QStringLiteral("ICQ")} + contacts).join(QStringLiteral("\r\n"));
}

QString credits(const WebLinks& links)
{
    const QStringList contacts = links.messengers(1);
    const QString number = contacts.isEmpty() ? QString() : contacts.first().section(QLatin1Char(':'), 1).trimmed();
    const QStringList lines{
        QStringLiteral("Velquist 5.X team (Пасхальный отряд)"),
        QString(),
        QString(),
        QStringLiteral("Программисты:"),
        QString(),
        QStringLiteral("Egghunter - автор программы"),
        QStringLiteral("Bitwright - исправления и обновления"),
        QStringLiteral("Pixelmoth - дизайн и сайт"),
        QString(),
        QString(),
        QStringLiteral("Программисты прошлых версий:"),
        QString(),
        QStringLiteral("Shellcrack - первые версии"),
        QStringLiteral("Yolkmaster - база пасхалок,"),
        QStringLiteral("сервер обновлений"),
        QStringLiteral("и первый форум"),
        QString(),
        QString(),
        QStringLiteral("Люди которые внесли свой вклад в развитие программы:"),
        QString(),
        QStringLiteral("Nestkeeper"),
        QStringLiteral("Quailfeather - ") + links.productPage(QStringLiteral("/quail")),
        QStringLiteral("Henhouse"),
        QStringLiteral("Dotpainter"),
        QStringLiteral("Brushstroke - ") + links.productPage(QStringLiteral("/art")),
        QStringLiteral("Basketweaver"),
        QStringLiteral("Springbell"),
        QStringLiteral("Rabbitfoot"),
        QStringLiteral("Tulipfield"),
        QString(),
        QString(),
        QStringLiteral("Cracker, Zigzag, Eggnog, Puzzler, Scramble, Omelette,"),
        QStringLiteral("Hatchling, Seeker, Riddler, Lantern, Chickadee, Wickerbox"),
        QString(),
        QStringLiteral("Полезные сайты:"),
        links.productSite,
        links.productPage(QStringLiteral("/forum")),
        links.partnerSite,
        links.updateServer,
        QString(),
        QStringLiteral("Антиблагодарность:"),
        QStringLiteral("хостингу, который забрал первый домен программы"),
        QStringLiteral("и не вернул его даже за деньги"),
        QString(),
        QStringLiteral("Если кто то помогавший здесь не описан - обращайтесь ICQ: "),
        number,
        QString(),
        QStringLiteral("Velquist распространяется по лицензии GNU GPL версии 3 или более поздней."),
        QString(),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace PresentationTexts
