#pragma once

#include <QString>
#include <vector>

// The alternative interface language: which value of the Lang setting means what, and which
// Language.ini key goes into which control of which window.
namespace LanguageKeys {

// How a row's text is put into its control.
enum class Kind {
    WindowTitle,   // the window's caption
    ButtonCaption, // the Caption property of the program's push button
    Text,          // the text of a label, check box, frame or standard button
    Welcome,       // the main window's text pane, and only while it is empty
};

struct Row {
    const char* key;     // key of section Падонак in Language.ini
    const char* window;  // class name of the window
    const char* control; // object name of the control; empty for the window itself
    Kind kind;
};

// Every row, in the order in which the texts are applied.
const std::vector<Row>& table();

// The values of Lang that name a text set; the comparison is exact, letter case included.
QString russian();
QString alternative();

enum class Choice { BuiltIn, Alternative, Invalid };
// Empty and "Русский" keep the built-in texts, "падонак" picks Language.ini, anything else is invalid.
Choice classify(const QString& lang);

} // namespace LanguageKeys
