#pragma once

#include "platform/CommonDialogBackend.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>
#include <optional>

// Answers the common dialogs from a script and records what was asked.
class ScriptedCommonDialogs : public CommonDialogBackend {
public:
    QString chooseFile(const FileRequest& request) override;
    bool choosePrinter(QWidget* owner, QPrinter& printer) override;
    bool chooseFont(QWidget* owner, QFont& font) override;
    bool chooseColor(QWidget* owner, QColor& color) override;

    // Chosen paths in order; the empty text, or running out, is a cancel.
    QStringList fileAnswers;
    QList<FileRequest> fileRequests;

    // Where the chosen "printer" writes its PDF; empty means the user cancels.
    QString printToPdf;
    // A page range the user picks in the printer dialog; none when 0.
    int printFromPage = 0;
    int printToPage = 0;
    QList<QWidget*> printerOwners;

    // The font or colour the user picks; nothing means cancel. The dialog is shown what it got.
    std::optional<QFont> fontAnswer;
    QList<QFont> fontsShown;
    std::optional<QColor> colorAnswer;
    QList<QColor> colorsShown;
};
