#pragma once

#include <QPointer>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <exception>

class CommonDialogBackend;
class Shell;

// Raised by a Show method when the user cancels and CancelError is set.
class CommonDialogCancelled : public std::exception {
public:
    static constexpr qint32 Number = -2147219503; // 2001 above the base of object-defined errors
    const char* what() const noexcept override { return "Cancel Pressed"; }
    qint32 number() const { return Number; }
};

// The standard open, save, print, font, colour and help dialogs behind one object with plain
// properties: set properties, call a Show method, read what the dialog filled in. The values stay
// between calls, so callers set again whatever they need.
class clsCommonDialog {
public:
    // Flags bits that change what the dialogs do; all other bits are kept but have no effect.
    static constexpr qint32 OFN_OVERWRITEPROMPT = 0x2;
    static constexpr qint32 OFN_FILEMUSTEXIST = 0x1000;
    static constexpr qint32 CF_INITTOLOGFONTSTRUCT = 0x40;
    static constexpr qint32 PD_USEDEVMODECOPIESANDCOLLATE = 0x40000;

    clsCommonDialog(CommonDialogBackend& backend, Shell& shell);

    void ShowOpen();
    void ShowSave();
    // Lets the user choose the printer and its settings; printer() then prints with them.
    void ShowPrinter();
    void ShowFont();
    void ShowColor();
    // Hands HelpFile (a help document or a web address) to the desktop's handler.
    void ShowHelp();

    // The printer that ShowPrinter configures and the print commands print on.
    QPrinter& printer() { return m_printer; }

    qint16 Action() const { return m_action; }
    void setAction(qint16 intData) { m_action = intData; }
    QString Filter() const { return m_filter; }
    void setFilter(const QString& strData) { m_filter = strData; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString& strData) { m_fileName = strData; }
    qint16 FilterIndex() const { return m_filterIndex; }
    void setFilterIndex(qint16 intData) { m_filterIndex = intData; }
    bool CancelError() const { return m_cancelError; }
    void setCancelError(bool blnData) { m_cancelError = blnData; }
    qint32 Color() const { return m_color; }
    void setColor(qint32 lngData) { m_color = lngData; }
    qint32 Copies() const { return m_copies; }
    void setCopies(qint32 lngData) { m_copies = lngData; }
    QString DefaultExt() const { return m_defaultExt; }
    void setDefaultExt(const QString& strData) { m_defaultExt = strData; }
    QString DialogTitle() const { return m_dialogTitle; }
    void setDialogTitle(const QString& strData) { m_dialogTitle = strData; }
    qint32 Flags() const { return m_flags; }
    void setFlags(qint32 lngData) { m_flags = lngData; }
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool blnData) { m_fontBold = blnData; }
    bool FontItalic() const { return m_fontItalic; }
    void setFontItalic(bool blnData) { m_fontItalic = blnData; }
    QString FontName() const { return m_fontName; }
    void setFontName(const QString& strData) { m_fontName = strData; }
    qint32 FontSize() const { return m_fontSize; }
    void setFontSize(qint32 lngData) { m_fontSize = lngData; }
    bool FontStrikethru() const { return m_fontStrikethru; }
    void setFontStrikethru(bool blnData) { m_fontStrikethru = blnData; }
    bool FontUnderline() const { return m_fontUnderline; }
    void setFontUnderline(bool blnData) { m_fontUnderline = blnData; }
    qint32 FromPage() const { return m_fromPage; }
    void setFromPage(qint32 lngData) { m_fromPage = lngData; }
    QWidget* hWnd() const { return m_owner; }
    void sethWnd(QWidget* lnghWnd) { m_owner = lnghWnd; }
    qint32 hDC() const { return m_hDC; }
    void sethDC(qint32 lngData) { m_hDC = lngData; }
    qint32 HelpCommand() const { return m_helpCommand; }
    void setHelpCommand(qint32 lngData) { m_helpCommand = lngData; }
    QString HelpFile() const { return m_helpFile; }
    void setHelpFile(const QString& strData) { m_helpFile = strData; }
    // HelpKey and HelpContext are two names for one value.
    QString HelpKey() const { return m_helpKey; }
    void setHelpKey(const QString& strData) { m_helpKey = strData; }
    QString HelpContext() const { return m_helpKey; }
    void setHelpContext(const QString& strData) { m_helpKey = strData; }
    QString InitDir() const { return m_initDir; }
    void setInitDir(const QString& strData) { m_initDir = strData; }
    qint32 Max() const { return m_max; }
    void setMax(qint32 lngData) { m_max = lngData; }
    qint32 MaxFileSize() const { return m_maxFileSize; }
    void setMaxFileSize(qint32 lngData) { m_maxFileSize = lngData; }
    qint32 Min() const { return m_min; }
    void setMin(qint32 lngData) { m_min = lngData; }
    qint16 PrinterDefault() const { return m_printerDefault; }
    void setPrinterDefault(qint16 intData) { m_printerDefault = intData; }
    qint32 ToPage() const { return m_toPage; }
    void setToPage(qint32 lngData) { m_toPage = lngData; }
    QString FileTitle() const { return m_fileTitle; }
    void setFileTitle(const QString& strData) { m_fileTitle = strData; }
    qint32 APIReturn() const { return m_apiReturn; }
    qint32 ExtendedError() const { return m_extendedError; }

    // The filter text with a NUL in place of every "|" and one more NUL at the end.
    static QString FilterToApi(const QString& text);
    // The text before its first NUL; the whole text when it has none.
    static QString TrimAtNul(const QString& text);
    // Filter in the dialogs' own form: "Description (*.a *.b)" for each pair of the list.
    static QStringList nameFilters(const QString& filter);

private:
    void ShowFileDialog(int kind);
    // The common end of every Show method: confirmed, or cancelled (raising when asked to).
    bool finish(bool confirmed);

    CommonDialogBackend& m_backend;
    Shell& m_shell;
    QPrinter m_printer;

    qint16 m_action = 0;
    QString m_filter;
    QString m_fileName;
    qint16 m_filterIndex = 0;
    bool m_cancelError = false;
    qint32 m_color = 0;
    qint32 m_copies = 0;
    QString m_defaultExt;
    QString m_dialogTitle;
    qint32 m_flags = 0;
    bool m_fontBold = false;
    bool m_fontItalic = false;
    QString m_fontName;
    qint32 m_fontSize = 0;
    bool m_fontStrikethru = false;
    bool m_fontUnderline = false;
    qint32 m_fromPage = 0;
    QPointer<QWidget> m_owner;
    qint32 m_hDC = 0;
    qint32 m_helpCommand = 0;
    QString m_helpFile;
    QString m_helpKey;
    QString m_initDir;
    qint32 m_max = 0;
    qint32 m_maxFileSize = 0;
    qint32 m_min = 0;
    qint16 m_printerDefault = 0;
    qint32 m_toPage = 0;
    QString m_fileTitle;
    qint32 m_apiReturn = 0;
    qint32 m_extendedError = 0;
};
