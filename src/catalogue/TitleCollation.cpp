#include "catalogue/TitleCollation.h"

#include <QLocale>

QCollator titleCollator()
{
    // The general (English) collation, not the Russian one, which would put Cyrillic first.
    QCollator collator{QLocale(QLocale::English, QLocale::UnitedStates)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return collator;
}
