#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

class QAbstractItemView;
class QAction;
class QComboBox;
class QMenu;
class QWidget;

// What a person's hands do, as real mouse and key events delivered to the widgets a person would
// touch: never a selection set from code, never a handler called directly.
namespace UserInput {

// Scrolls the row into view (as a person would with the wheel) and presses and releases the
// button in the middle of the row's rectangle in the view's viewport.
void clickRow(QAbstractItemView* view, int row, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = {});
// A click on the row followed by a double click there, as the platform delivers a double click.
void doubleClickRow(QAbstractItemView* view, int row);
// Press and release in the middle of widget (or at pos inside it).
void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint pos = QPoint(-1, -1));
// Clicks into a text box and types text key by key (any Unicode text).
void type(QWidget* box, const QString& text);
// Clicks into a text box, selects all with Ctrl+A and deletes it.
void clear(QWidget* box);
// One key press and release on the widget that has the focus (or on target).
void key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {});
// Opens the combo box with a click and clicks the item with that text in its popup list.
bool choose(QComboBox* combo, const QString& text);
// Clicks item in the menu that is open now; for an item of a submenu, its submenu is opened
// first with a click on the submenu's own item. False when the menu or the item is not shown.
bool chooseFromOpenMenu(QAction* item);
// The close button of the window's title bar: the request the window system sends the window.
void closeWindow(QWidget* window);

} // namespace UserInput
