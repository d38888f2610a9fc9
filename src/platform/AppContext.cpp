#include "platform/AppContext.h"

AppContext::AppContext(const QString& programFolder, Services services)
    : m_paths{programFolder}, m_ini(programFolder), m_settings(m_ini), m_links(WebLinks::load(programFolder)),
      m_catalogue(m_paths.catalogue()), m_services(std::move(services))
{
    // A service left out is a fault of the program's own wiring: stop at once and say which.
    const std::pair<const char*, bool> present[] = {
        {"dialogs", bool(m_services.dialogs)},       {"shell", bool(m_services.shell)},
        {"programEnd", bool(m_services.programEnd)}, {"commonDialogs", bool(m_services.commonDialogs)},
        {"downloader", bool(m_services.downloader)},
    };
    for (const auto& [name, set] : present) {
        if (!set)
            qFatal("AppContext: the %s service was not given", name);
    }
}

AppContext::~AppContext()
{
    // Windows go before the services they call.
    for (const QPointer<QWidget>& w : std::as_const(m_windows))
        delete w.data();
}

QList<QWidget*> AppContext::openWindows() const
{
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : m_windows) {
        if (w)
            out << w.data();
    }
    return out;
}

void AppContext::shutdown(int code)
{
    m_settings.flush();
    if (m_closingSteps)
        m_closingSteps();
    m_catalogue.close();
    programEnd().end(code);
}
