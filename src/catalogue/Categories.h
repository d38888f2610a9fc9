#pragma once

#include <QString>
#include <array>

// The nine categories of the catalogue: the name shown to the user, the table that stores the
// entries (also the folder name on the update server), and the item of the "move to" menu.
struct Category {
    const char16_t* displayName;
    const char* tableName;
    const char* moveMenuItem;

    QString display() const { return QString::fromUtf16(displayName); }
    QString table() const { return QString::fromLatin1(tableName); }
    QString menuItem() const { return QString::fromLatin1(moveMenuItem); }
};

namespace Categories {

// In the order of the category box (alphabetical by display name).
const std::array<Category, 9>& all();
// The order in which a new catalogue creates its tables.
const std::array<const char*, 9>& creationOrder();

const Category* byDisplayName(const QString& displayName);
const Category* byTable(const QString& tableName);
bool isTable(const QString& tableName);

// The category shown at start.
const Category& startCategory();

} // namespace Categories
