#include "support/UserInput.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

namespace UserInput {

namespace {

QPoint rowCentre(QAbstractItemView* view, int row)
{
    const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
    view->scrollTo(index);
    return view->visualRect(index).center();
}

QMenu* openMenuHolding(QAction* item)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* menu = qobject_cast<QMenu*>(top);
        if (menu && menu->isVisible() && menu->actions().contains(item))
            return menu;
    }
    return nullptr;
}

// The menu whose items include item, whether it is open or not.
QMenu* menuHolding(QAction* item)
{
    for (QWidget* top : QApplication::allWidgets()) {
        auto* menu = qobject_cast<QMenu*>(top);
        if (menu && menu->actions().contains(item))
            return menu;
    }
    return nullptr;
}

} // namespace

void clickRow(QAbstractItemView* view, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const QPoint at = rowCentre(view, row);
    QTest::mousePress(view->viewport(), button, modifiers, at);
    QTest::mouseRelease(view->viewport(), button, modifiers, at);
}

void doubleClickRow(QAbstractItemView* view, int row)
{
    const QPoint at = rowCentre(view, row);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

void click(QWidget* widget, Qt::MouseButton button, QPoint pos)
{
    const QPoint at = pos.x() < 0 ? widget->rect().center() : pos;
    QTest::mousePress(widget, button, {}, at);
    QTest::mouseRelease(widget, button, {}, at);
}

void type(QWidget* box, const QString& text)
{
    click(box);
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_A, QString(c), Qt::NoModifier);
}

void clear(QWidget* box)
{
    click(box);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
}

void key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* to = target ? target : QApplication::focusWidget();
    QTest::keyClick(to, key, modifiers);
}

bool choose(QComboBox* combo, const QString& text)
{
    const int row = combo->findText(text);
    if (row < 0)
        return false;
    click(combo);
    QAbstractItemView* list = combo->view();
    if (!list->isVisible())
        return false;
    // The hand travels from the box to the item before clicking it: the popup takes no release
    // that comes too soon after it opened, unless the pointer has moved away from the box.
    QTest::mouseMove(list->viewport(), rowCentre(list, row));
    clickRow(list, row);
    if (list->isVisible()) {
        // Too close and too quick for the popup: the user waits a moment and clicks again.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        clickRow(list, row);
    }
    return !list->isVisible() && combo->currentIndex() == row;
}

bool chooseFromOpenMenu(QAction* item)
{
    QMenu* menu = openMenuHolding(item);
    if (!menu) {
        // An item of a submenu: point at the submenu's own item in the open menu, which opens it
        // after a moment, or click it if it stays closed.
        QMenu* sub = menuHolding(item);
        QMenu* parent = sub && sub->menuAction() ? openMenuHolding(sub->menuAction()) : nullptr;
        if (!parent)
            return false;
        const QPoint at = parent->actionGeometry(sub->menuAction()).center();
        QTest::mouseMove(parent, at);
        if (!QTest::qWaitFor([&] { return sub->isVisible(); }, 1000)) {
            QTest::mouseClick(parent, Qt::LeftButton, {}, at);
            if (!QTest::qWaitFor([&] { return sub->isVisible(); }, 1000))
                return false;
        }
        menu = sub;
    }
    if (!item->isVisible() || !item->isEnabled())
        return false;
    const QPoint at = menu->actionGeometry(item).center();
    QTest::mouseMove(menu, at);
    QTest::mousePress(menu, Qt::LeftButton, {}, at);
    QTest::mouseRelease(menu, Qt::LeftButton, {}, at);
    return true;
}

void closeWindow(QWidget* window)
{
    // The platform window delivers a spontaneous close, as after a click on the frame's button;
    // QWidget::close() would be the program closing its own window.
    if (QWindow* handle = window->window()->windowHandle())
        handle->close();
    else
        qWarning("%s has no window to close", qPrintable(window->objectName()));
}

} // namespace UserInput
