#include "catalogue/Categories.h"

namespace Categories {

namespace {

constexpr std::array<Category, 9> kCategories{{
    {u"Бытовая техника", "Tech", "mnuTech"},
    {u"Веб-сайты", "WebSites", "mnuWebSites"},
    {u"Игры", "Games", "mnuGames"},
    {u"Мобильные игры", "MobileGames", "mnuMobileGames"},
    {u"Мобильные телефоны", "MobilePhones", "mnuMobilePhones"},
    {u"Операционные системы", "OS", "mnuOS"},
    {u"Программы", "Programs", "mnuSoft"},
    {u"Разное", "Other", "mnuOther"},
    {u"Фильмы", "Movie", "mnuMovie"},
}};

constexpr std::array<const char*, 9> kCreationOrder{
    "Games", "MobileGames", "MobilePhones", "OS", "Programs", "Tech", "WebSites", "Movie", "Other",
};

} // namespace

const std::array<Category, 9>& all()
{
    return kCategories;
}

const std::array<const char*, 9>& creationOrder()
{
    return kCreationOrder;
}

const Category* byDisplayName(const QString& displayName)
{
    for (const Category& category : kCategories) {
        if (displayName == QStringView(category.displayName))
            return &category;
    }
    return nullptr;
}

// Exact, case-sensitive: only the nine names as written may reach an SQL statement.
const Category* byTable(const QString& tableName)
{
    for (const Category& category : kCategories) {
        if (tableName == QLatin1String(category.tableName))
            return &category;
    }
    return nullptr;
}

bool isTable(const QString& tableName)
{
    return byTable(tableName) != nullptr;
}

const Category& startCategory()
{
    return *byTable(QStringLiteral("Programs"));
}

} // namespace Categories
