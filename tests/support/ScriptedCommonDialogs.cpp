#include "support/ScriptedCommonDialogs.h"

#include <QPrinter>

QString ScriptedCommonDialogs::chooseFile(const FileRequest& request)
{
    fileRequests << request;
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

bool ScriptedCommonDialogs::choosePrinter(QWidget* owner, QPrinter& printer)
{
    printerOwners << owner;
    if (printToPdf.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printToPdf);
    if (printFromPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(printFromPage, printToPage);
    }
    return true;
}

bool ScriptedCommonDialogs::chooseFont(QWidget*, QFont& font)
{
    fontsShown << font;
    if (!fontAnswer)
        return false;
    font = *fontAnswer;
    return true;
}

bool ScriptedCommonDialogs::chooseColor(QWidget*, QColor& color)
{
    colorsShown << color;
    if (!colorAnswer)
        return false;
    color = *colorAnswer;
    return true;
}
