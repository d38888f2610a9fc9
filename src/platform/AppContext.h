#pragma once

#include "catalogue/CatalogueStore.h"
#include "net/Downloader.h"
#include "platform/CommonDialogBackend.h"
#include "platform/ProgramEnd.h"
#include "platform/Shell.h"
#include "platform/UserDialogs.h"
#include "settings/INI.h"
#include "settings/Settings.h"
#include "settings/WebLinks.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

// The paths that follow from the program folder.
struct AppPaths {
    QString programFolder;

    QString catalogue() const { return programFolder + QStringLiteral("/Velquist.dat"); }
    QString options() const { return programFolder + QStringLiteral("/Options.ini"); }
    QString language() const { return programFolder + QStringLiteral("/Language.ini"); }
    QString screenshots() const { return programFolder + QStringLiteral("/ScreenShots"); }
    // The full-text index of every entry, made from the catalogue and kept beside it.
    QString findIndex() const { return programFolder + QStringLiteral("/Velquist.find"); }
};

// The one object every window receives: paths, settings, the catalogue, the services, the
// program-wide variables and the single instances of the windows.
class AppContext {
public:
    // The services, each set by name; the context refuses to start without any of them.
    struct Services {
        std::unique_ptr<UserDialogs> dialogs;
        std::unique_ptr<Shell> shell;
        std::unique_ptr<ProgramEnd> programEnd;
        std::unique_ptr<CommonDialogBackend> commonDialogs;
        std::unique_ptr<Downloader> downloader;
    };

    AppContext(const QString& programFolder, Services services);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    const AppPaths& paths() const { return m_paths; }
    const INI& ini() const { return m_ini; }
    // Options.ini through its key table, with the change notice windows follow.
    const Settings& settings() const { return m_settings; }
    const WebLinks& links() const { return m_links; }
    CatalogueStore& catalogue() { return m_catalogue; }

    UserDialogs& dialogs() { return *m_services.dialogs; }
    Shell& shell() { return *m_services.shell; }
    ProgramEnd& programEnd() { return *m_services.programEnd; }
    CommonDialogBackend& commonDialogs() { return *m_services.commonDialogs; }
    Downloader& downloader() { return *m_services.downloader; }

    // The one way the program ends, at once and without a question, from wherever it ends (the main
    // window's close and Esc, the memory cleaner): settings still settling are written, the closing
    // steps the main window registered run (the find index stamped around the catalogue's close),
    // the catalogue is closed, and the process ends with code.
    void shutdown(int code = 0);
    void setClosingSteps(std::function<void()> steps) { m_closingSteps = std::move(steps); }

    // Program-wide variables. What one window shows (the category, the entry, the picture) is not
    // among them: it travels to the next window as arguments of its opener.
    qint32 BuildNumber = 0;
    QString ProgVersion;
    QString FullVersion;
    // An installed copy (a package, or an install into a prefix) is updated by whoever installed it,
    // never by the program's own installer.
    bool Installed = false;

    // The single instance of window W: the open one, or a new one made (and loaded) by make().
    // make may give nullptr for a window that decides at its load not to show. Every window's
    // static opener goes through here, then shows it with WindowKit::present.
    template <class W> W* window(const std::function<W*()>& make)
    {
        const QString key = QString::fromLatin1(W::staticMetaObject.className());
        if (W* existing = qobject_cast<W*>(m_windows.value(key).data()))
            return existing;
        W* created = make();
        if (created)
            m_windows.insert(key, created);
        return created;
    }
    // The open window of the class named className, or nullptr.
    QWidget* existingWindow(const QString& className) const { return m_windows.value(className).data(); }
    // Every open window, by class name.
    QList<QWidget*> openWindows() const;

    // The open instance of window W, or nullptr.
    template <class W> W* existingWindow() const
    {
        return qobject_cast<W*>(m_windows.value(QString::fromLatin1(W::staticMetaObject.className())).data());
    }

private:
    AppPaths m_paths;
    INI m_ini;
    Settings m_settings;
    WebLinks m_links;
    CatalogueStore m_catalogue;
    Services m_services;
    QHash<QString, QPointer<QWidget>> m_windows;
    std::function<void()> m_closingSteps;
};
