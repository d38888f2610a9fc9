#pragma once

class QCoreApplication;

// Loads Qt's own Russian texts, so that the stock buttons and the file and print dialogs speak the
// program's language ("Да", "Нет", "Отмена"). False when the translation files are not installed;
// the program then goes on with Qt's English texts.
bool installStockTranslations(QCoreApplication& app);
