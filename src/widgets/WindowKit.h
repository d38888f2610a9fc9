#pragma once

#include <QColor>
#include <Qt>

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

// How an opener shows its window.
struct Showing {
    enum class Place {
        AsIs,       // where the window, or the system, puts it
        Centre,     // in the middle of the screen when it comes up; once up, where the user moved it
        FullScreen, // the whole screen
    };
    Qt::WindowModality modality = Qt::NonModal;
    Place place = Place::AsIs;
    bool activate = true;   // made the active window (a splash is shown without taking it)
    bool takeFocus = false; // the window itself takes the keys (one without controls of its own)
};

// The one way a window comes up: modality, placement, shown, raised and (as asked) activated. Every
// window's static opener ends here, after AppContext::window gave it the single instance.
void present(QWidget* window, const Showing& how);
template <class W> W* present(W* window, const Showing& how)
{
    if (window)
        present(static_cast<QWidget*>(window), how);
    return window;
}

} // namespace WindowKit
