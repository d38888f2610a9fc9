#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class QAbstractItemModel;
class Shell;
class Settings;
class TitleListModel;

// Small services every window calls: translucency, topmost placement, the program icon, opening an
// address, a list-membership test and the removal of a title bar.
namespace WindowServices {

// Clamps level to 125..255 in place, then applies it as the window's opacity where the windowing
// system supports it.
void SetTransparency(QWidget* window, qint16& level);
void MakeTopmost(QWidget* window);
void MakeNotTopmost(QWidget* window);
// Gives the window (and, with ownerToo, the application) the named icon; "AAA" is the program icon.
void SetWindowIcons(QWidget* window, const QString& iconName, bool ownerToo);
// Hands the address to the desktop's handler.
void ShellOpen(Shell& shell, const QString& target);
// True when any item equals text, both upper-cased (Cyrillic included).
bool ListHasItem(const QString& text, const QStringList& items);
bool ListHasItem(const QString& text, const QAbstractItemModel& list);
bool ListHasItem(const QString& text, const TitleListModel& list);
// Removes the title bar, keeping the window's place; the caption is kept in the "tag" property.
void HideTitleBar(QWidget* window);

// The settings step every window runs at load: the TraspLevel opacity, and the topmost band when
// OnTop reads true.
void ApplyWindowSettings(const Settings& settings, QWidget* window);

// Whether this windowing system can show translucent windows.
bool translucencySupported();

} // namespace WindowServices
