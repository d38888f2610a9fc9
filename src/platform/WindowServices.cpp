#include "platform/WindowServices.h"

#include "catalogue/TitleListModel.h"

#include "platform/Artwork.h"
#include "platform/Shell.h"
#include "settings/Settings.h"
#include "settings/Readings.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QGuiApplication>
#include <QStringList>
#include <QWidget>

namespace WindowServices {

bool translucencySupported()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("OS") == QStringLiteral("Windows_NT");
#else
    const QString platform = QGuiApplication::platformName();
    return platform == QStringLiteral("xcb") || platform.startsWith(QStringLiteral("wayland"))
           || platform == QStringLiteral("cocoa");
#endif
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

}  // namespace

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

}  // namespace WindowServices
