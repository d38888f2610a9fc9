#pragma once

#include "platform/CommonDialogBackend.h"
#include "platform/ProgramEnd.h"
#include "platform/Shell.h"

// Services that do nothing: a benchmark starts no program, ends nothing and opens no dialog.
class NoShell : public Shell {
public:
    void openAddress(const QString&) override {}
    void openFolder(const QString&) override {}
    bool startCommand(const QString&) override { return false; }
    void endProcesses(const QString&) override {}
};
class NoEnd : public ProgramEnd {
public:
    void end(int) override {}
};
class NoCommonDialogs : public CommonDialogBackend {
public:
    QString chooseFile(const FileRequest&) override { return QString(); }
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
    bool chooseFont(QWidget*, QFont&) override { return false; }
    bool chooseColor(QWidget*, QColor&) override { return false; }
};
