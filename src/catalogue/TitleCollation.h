#pragma once

#include <QCollator>

// The order of titles in every list: alphabetical with letter case ignored, Cyrillic and Latin
// alike, under the general collation (Latin before Cyrillic, Ё with Е).
QCollator titleCollator();
