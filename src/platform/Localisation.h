#pragma once

class AppContext;
class QWidget;

// Checks the interface language setting, repairs it when needed and, for the alternative language,
// puts the texts of Language.ini into the windows that exist and into window (the one loading).
void LoadLanguage(AppContext& context, QWidget* window = nullptr);
