#include "platform/WindowServices.h"

#include "catalogue/TitleListModel.h"
#include "platform/Artwork.h"
#include "platform/Shell.h"
#include "settings/Readings.h"
#include "settings/Settings.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QGuiApplication>
#include <QLibrary>
#include <QStringList>
#include <QWidget>
#include <cstdlib>

namespace WindowServices {

namespace {

#if QT_CONFIG(xcb)
// The few X protocol calls needed here, taken from the X client library that the X platform of Qt
// has loaded already, so that the program links no X library of its own.
struct XcbCookie {
    unsigned int sequence;
};
struct XcbReply {
    quint8 responseType;
    quint8 pad;
    quint16 sequence;
    quint32 length;
    quint32 value; // the atom, or the selection's owner window
};
using InternAtom = XcbCookie (*)(xcb_connection_t*, quint8, quint16, const char*);
using InternAtomReply = XcbReply* (*)(xcb_connection_t*, XcbCookie, void**);
using SelectionOwner = XcbCookie (*)(xcb_connection_t*, quint32);
using SelectionOwnerReply = XcbReply* (*)(xcb_connection_t*, XcbCookie, void**);

// The X screen the program talks to, from the display name "host:display.screen".
int defaultScreen()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    const qsizetype dot = display.indexOf(QLatin1Char('.'), colon + 1);
    if (colon < 0 || dot < 0)
        return 0;
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok ? screen : 0;
}

// A compositing manager owns the selection _NET_WM_CM_S<screen> while it runs; without one the X
// server cannot show a window translucent.
bool compositingManagerRunning()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    QLibrary xcb(QStringLiteral("xcb"), 1);
    auto internAtom = reinterpret_cast<InternAtom>(xcb.resolve("xcb_intern_atom"));
    auto internAtomReply = reinterpret_cast<InternAtomReply>(xcb.resolve("xcb_intern_atom_reply"));
    auto selectionOwner = reinterpret_cast<SelectionOwner>(xcb.resolve("xcb_get_selection_owner"));
    auto selectionOwnerReply = reinterpret_cast<SelectionOwnerReply>(xcb.resolve("xcb_get_selection_owner_reply"));
    if (!internAtom || !internAtomReply || !selectionOwner || !selectionOwnerReply)
        return false;

    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(defaultScreen());
    void* error = nullptr;
    XcbReply* atom =
        internAtomReply(connection, internAtom(connection, 0, quint16(name.size()), name.constData()), &error);
    std::free(error);
    if (!atom)
        return false;
    const quint32 selection = atom->value;
    std::free(atom);
    if (selection == 0)
        return false;
    error = nullptr;
    XcbReply* owner = selectionOwnerReply(connection, selectionOwner(connection, selection), &error);
    std::free(error);
    const bool owned = owner && owner->value != 0;
    std::free(owner);
    return owned;
}
#endif

} // namespace

bool translucencySupported()
{
    const QString platform = QGuiApplication::platformName();
    // Windows and macOS always compose their windows, and so does every Wayland compositor.
    if (platform == QStringLiteral("windows") || platform == QStringLiteral("cocoa") ||
        platform.startsWith(QStringLiteral("wayland")))
        return true;
#if QT_CONFIG(xcb)
    if (platform == QStringLiteral("xcb"))
        return compositingManagerRunning();
#endif
    // Off-screen and frame-buffer platforms have no one to blend windows.
    return false;
}

void SetTransparency(QWidget* window, qint16& level)
{
    if (level > 255)
        level = 255;
    if (level < 125)
        level = 125;
    if (window && translucencySupported())
        window->setWindowOpacity(level / 255.0);
}

namespace {

void setTopmost(QWidget* window, bool on)
{
    if (!window || window->testAttribute(Qt::WA_WState_Created) == false) {
        if (window)
            window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        return;
    }
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    // Changing a window's flags hides it; show it again where it was.
    const bool wasVisible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (wasVisible)
        window->show();
}

} // namespace

void MakeTopmost(QWidget* window)
{
    setTopmost(window, true);
}

void MakeNotTopmost(QWidget* window)
{
    setTopmost(window, false);
}

void SetWindowIcons(QWidget* window, const QString& iconName, bool ownerToo)
{
    const QIcon icon = Artwork::icon(iconName);
    if (icon.isNull())
        return;
    if (ownerToo)
        QApplication::setWindowIcon(icon);
    if (window)
        window->setWindowIcon(icon);
}

void ApplyWindowSettings(const Settings& settings, QWidget* window)
{
    qint16 level = settings.number(Option::TraspLevel);
    SetTransparency(window, level);
    if (settings.flag(Option::OnTop))
        MakeTopmost(window);
}

void ShellOpen(Shell& shell, const QString& target)
{
    shell.openAddress(target);
}

bool ListHasItem(const QString& text, const QStringList& items)
{
    const QString wanted = text.toUpper();
    bool found = false;
    for (const QString& item : items)
        found = found || item.toUpper() == wanted;
    return found;
}

bool ListHasItem(const QString& text, const QAbstractItemModel& list)
{
    const QString wanted = text.toUpper();
    const int rows = list.rowCount();
    for (int row = 0; row < rows; ++row) {
        if (list.index(row, 0).data(Qt::DisplayRole).toString().toUpper() == wanted)
            return true;
    }
    return false;
}

bool ListHasItem(const QString& text, const TitleListModel& list)
{
    // The same comparison as above, in constant time.
    return list.contains(text);
}

void HideTitleBar(QWidget* window)
{
    if (!window)
        return;
    const QRect frame = window->frameGeometry();
    window->setProperty("tag", window->windowTitle());
    window->setWindowTitle(QString());
    const bool wasVisible = window->isVisible();
    window->setWindowFlag(Qt::FramelessWindowHint, true);
    window->move(frame.topLeft());
    if (wasVisible)
        window->show();
    window->update();
}

} // namespace WindowServices
