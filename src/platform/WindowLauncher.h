#pragma once

// Opens the program's first window. The program opens real windows; tests record which one was
// asked for. The splash window hands over to the main window through showMain().
class WindowLauncher {
public:
    virtual ~WindowLauncher() = default;
    virtual void showSplash() = 0;
    virtual void showMain() = 0;
};
