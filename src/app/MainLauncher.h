#pragma once

#include "app/GlobalMain.h"

class AppContext;
class frmMain;

// Opens the program's real first window and connects the main window to the windows it opens.
class MainLauncher : public WindowLauncher {
public:
    explicit MainLauncher(AppContext& context) : m_context(context) {}

    void showSplash() override;
    void showMain() override;

    // The main window, made and loaded on first use.
    frmMain* mainWindow();

private:
    AppContext& m_context;
};
