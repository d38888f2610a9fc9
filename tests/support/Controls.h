#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

// A window's control as a test reaches it: by its object name (the control's name in the window's
// design), the way a person finds it by its place and caption, not through the window's members.
// Direct children are looked at first, so a window's own control wins over a like-named one of a
// dialog it owns. A control that is not there ends the test with its name.
template <class T> T* control(const QObject* window, const char* name)
{
    const QString wanted = QString::fromLatin1(name);
    T* found = window->findChild<T*>(wanted, Qt::FindDirectChildrenOnly);
    if (!found)
        found = window->findChild<T*>(wanted);
    if (!found)
        qFatal("%s has no control %s of the expected kind", qPrintable(window->objectName()), name);
    return found;
}
