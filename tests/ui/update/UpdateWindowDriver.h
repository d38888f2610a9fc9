#pragma once

// The update window opened from the main window with its button, and a person's hands on it.
#include "support/Controls.h"
#include "support/MainWindowFixture.h"
#include "support/UserInput.h"
#include "ui/main/frmMain.h"
#include "ui/update/frmUpdate.h"
#include "widgets/VistaButton.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

inline frmUpdate* openUpdateWindow(MainWindowFixture& f)
{
    UserInput::click(control<VistaButton>(f.w, "cmdUpdate"));
    return f.t.context().existingWindow<frmUpdate>();
}

// Types the server's address into the server box, replacing what it shows.
inline void typeServer(frmUpdate* window, const QString& address)
{
    UserInput::clear(control<QComboBox>(window, "cmbServer")->lineEdit());
    UserInput::type(control<QComboBox>(window, "cmbServer")->lineEdit(), address);
}

// Waits until the window has no download under way (or is gone).
inline bool settled(const QPointer<frmUpdate>& window, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    while (window && window->busy() && !deadline.hasExpired())
        QTest::qWait(10);
    QCoreApplication::processEvents();
    return !window || !window->busy();
}
