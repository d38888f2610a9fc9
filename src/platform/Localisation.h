#pragma once

class AppContext;
class QWidget;

// The property a text pane carries, true while it shows the selected entry's own text: the
// welcome text of the alternative language never goes into such a pane, even an empty one.
inline constexpr char EntryShownProperty[] = "velquistEntryShown";

// Checks the interface language setting, repairs it when needed and, for the alternative language,
// puts the texts of Language.ini into the windows that exist and into window (the one loading).
void LoadLanguage(AppContext& context, QWidget* window = nullptr);
