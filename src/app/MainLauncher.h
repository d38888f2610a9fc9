#pragma once

#include "app/GlobalMain.h"

class AppContext;
class frmMain;

// Opens the program's real first window.
class MainLauncher : public WindowLauncher {
public:
    explicit MainLauncher(AppContext& context) : m_context(context) {}

    void showSplash() override;
    void showMain() override;

private:
    AppContext& m_context;
};
