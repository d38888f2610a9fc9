#include "widgets/WindowKit.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace WindowKit {

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* control = new QLabel(text, parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}

void paintBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect placed = window->frameGeometry();
    placed.moveCenter(screen->availableGeometry().center());
    window->move(placed.topLeft());
}

void present(QWidget* window, const Showing& how)
{
    window->setWindowModality(how.modality);
    const bool comingUp = !window->isVisible();
    if (how.place == Showing::Place::FullScreen) {
        window->showFullScreen();
    } else {
        if (how.place == Showing::Place::Centre && comingUp)
            centreOnScreen(window);
        window->show();
    }
    window->raise();
    if (how.activate)
        window->activateWindow();
    if (how.takeFocus)
        window->setFocus();
}

} // namespace WindowKit
