#include "platform/AppContext.h"

AppContext::AppContext(const QString& programFolder, Services services)
    : m_paths{programFolder},
      m_ini(programFolder),
      m_links(WebLinks::load(programFolder)),
      m_catalogue(m_paths.catalogue()),
      m_services(std::move(services))
{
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

void AppContext::registerWindow(QWidget* window)
{
    if (window)
        m_windows.insert(QString::fromLatin1(window->metaObject()->className()), window);
}
