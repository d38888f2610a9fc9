#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

// The desktop's standard dialogs behind the common dialog object. The program uses Qt's dialogs;
// tests answer for the user.
class CommonDialogBackend {
public:
    struct FileRequest {
        QWidget* owner = nullptr;
        bool save = false;
        QString title;
        QStringList nameFilters; // Qt's form: "Description (*.a *.b)"
        int filterIndex = 0;     // 0-based
        QString initialFolder;
        QString defaultSuffix;
        bool confirmOverwrite = false; // save: ask before choosing an existing file
        bool mustExist = false;        // open: only an existing file can be chosen
    };

    virtual ~CommonDialogBackend() = default;

    // The chosen path, or the empty text when the user cancels.
    virtual QString chooseFile(const FileRequest& request) = 0;
    // Lets the user pick the printer and its settings into printer; false on cancel.
    virtual bool choosePrinter(QWidget* owner, QPrinter& printer) = 0;
    virtual bool chooseFont(QWidget* owner, QFont& font) = 0;
    virtual bool chooseColor(QWidget* owner, QColor& color) = 0;
};
