#pragma once

#include <QString>
#include <QStringList>

// What the program asks of the desktop: open addresses and folders, start and end other programs.
class Shell {
public:
    virtual ~Shell() = default;

    // Hands a web address, document or folder to the desktop's default handler. Never blocks;
    // a target nothing can open is silently ignored.
    virtual void openAddress(const QString& target) = 0;
    // Opens a folder in the file manager.
    virtual void openFolder(const QString& folder) = 0;
    // Starts a command line as a new process without a shell. False when it could not start.
    virtual bool startCommand(const QString& commandLine) = 0;
    // Ends every process of the current user whose program is named exactly imageName (e.g.
    // "notepad.exe"), as the platform names programs; never the program itself.
    virtual void endProcesses(const QString& imageName) = 0;

    // Splits a command line into program and arguments the way a shell would, honouring double and
    // single quotes and a backslash before a blank, a quote or a backslash; nothing else (no
    // variables, globs or redirections).
    static QStringList splitCommandLine(const QString& commandLine);
};

class DesktopShell : public Shell {
public:
    void openAddress(const QString& target) override;
    void openFolder(const QString& folder) override;
    bool startCommand(const QString& commandLine) override;
    void endProcesses(const QString& imageName) override;
};
