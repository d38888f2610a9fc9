#pragma once

#include <QColor>

class QLabel;
class QRect;
class QString;
class QWidget;

// What every window of the program shares in its look and placement.
namespace WindowKit {

// The beige of the program's windows and boxes.
inline const QColor Background{240, 238, 224};

// Fills the widget (and, for a box, its text area) with colour.
void paintBackground(QWidget* widget, const QColor& colour = Background);
// Places the window in the middle of its screen's free area.
void centreOnScreen(QWidget* window);
// A label of a window's design: its control name as object name, its text, its place.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry);

} // namespace WindowKit
