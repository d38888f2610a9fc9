#include "platform/clsCommonDialog.h"

#include "platform/CommonDialogBackend.h"
#include "platform/Shell.h"

#include <QFileInfo>
#include <QFont>
#include <QUrl>
#include <cmath>
#include <limits>

namespace {

bool fits16(qint32 value)
{
    return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
}

// Halves go to the even neighbour, as the property values always have.
qint32 roundHalfEven(double value)
{
    return qint32(std::nearbyint(value));
}

QColor toQColor(qint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

qint32 fromQColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

} // namespace

clsCommonDialog::clsCommonDialog(CommonDialogBackend& backend, Shell& shell)
    : m_backend(backend), m_shell(shell), m_printer(QPrinter::HighResolution)
{
}

QString clsCommonDialog::FilterToApi(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('|'), QChar(0));
    out += QChar(0);
    return out;
}

QString clsCommonDialog::TrimAtNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QStringList clsCommonDialog::nameFilters(const QString& filter)
{
    // The pairs list ends at its first empty description, as the dialogs read it.
    const QStringList parts = FilterToApi(filter).split(QChar(0));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size() && !parts.at(i).isEmpty(); i += 2) {
        const QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        out << parts.at(i) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

bool clsCommonDialog::finish(bool confirmed)
{
    m_apiReturn = confirmed ? 1 : 0;
    if (!confirmed && m_cancelError)
        throw CommonDialogCancelled();
    return confirmed;
}

void clsCommonDialog::ShowOpen()
{
    ShowFileDialog(1);
}

void clsCommonDialog::ShowSave()
{
    ShowFileDialog(2);
}

void clsCommonDialog::ShowFileDialog(int kind)
{
    m_apiReturn = 0;
    m_extendedError = 0;
    if (kind != 1 && kind != 2)
        return;
    CommonDialogBackend::FileRequest request;
    request.owner = m_owner;
    request.save = kind == 2;
    request.title = m_dialogTitle;
    request.nameFilters = nameFilters(m_filter);
    request.filterIndex = m_filterIndex > 0 ? m_filterIndex - 1 : 0;
    request.initialFolder = m_initDir;
    request.defaultSuffix = m_defaultExt;
    request.confirmOverwrite = (m_flags & OFN_OVERWRITEPROMPT) != 0;
    request.mustExist = (m_flags & OFN_FILEMUSTEXIST) != 0;
    const QString chosen = TrimAtNul(m_backend.chooseFile(request));
    if (!finish(!chosen.isEmpty()))
        return; // a cancel keeps FileName and FileTitle as they were
    m_fileName = chosen;
    m_fileTitle = QFileInfo(chosen).fileName();
}

void clsCommonDialog::ShowPrinter()
{
    m_apiReturn = 0;
    m_extendedError = 0;
    m_action = 5;
    for (qint32 value : {m_fromPage, m_toPage, m_min, m_max, m_copies}) {
        if (!fits16(value))
            return;
    }
    if (m_copies > 0)
        m_printer.setCopyCount(m_copies);
    if (m_fromPage > 0 && m_toPage >= m_fromPage) {
        m_printer.setFromTo(m_fromPage, m_toPage);
        m_printer.setPrintRange(QPrinter::PageRange);
    }
    if (!finish(m_backend.choosePrinter(m_owner, m_printer)))
        return;
    m_fromPage = m_printer.fromPage();
    m_toPage = m_printer.toPage();
    m_copies = m_printer.copyCount();
}

void clsCommonDialog::ShowFont()
{
    m_apiReturn = 0;
    m_extendedError = 0;
    m_action = 4;
    m_flags |= CF_INITTOLOGFONTSTRUCT;
    QFont font;
    if (!m_fontName.isEmpty())
        font.setFamily(m_fontName);
    if (m_fontSize > 0)
        font.setPointSize(m_fontSize);
    font.setBold(m_fontBold);
    font.setItalic(m_fontItalic);
    font.setUnderline(m_fontUnderline);
    font.setStrikeOut(m_fontStrikethru);
    if (!finish(m_backend.chooseFont(m_owner, font)))
        return;
    m_fontBold = font.weight() >= QFont::Bold;
    m_fontItalic = font.italic();
    m_fontUnderline = font.underline();
    m_fontStrikethru = font.strikeOut();
    m_fontName = TrimAtNul(font.family());
    m_fontSize = roundHalfEven(font.pointSizeF());
}

void clsCommonDialog::ShowColor()
{
    m_apiReturn = 0;
    m_extendedError = 0;
    m_action = 3;
    QColor color = toQColor(m_color);
    if (!finish(m_backend.chooseColor(m_owner, color)))
        return;
    m_color = fromQColor(color);
}

void clsCommonDialog::ShowHelp()
{
    constexpr qint32 HELP_QUIT = 2;
    constexpr qint32 ERROR_FILE_NOT_FOUND = 2;
    m_apiReturn = 0;
    m_extendedError = 0;
    m_action = 6;
    if (m_helpCommand == HELP_QUIT) {
        m_apiReturn = 1; // the desktop's handler has nothing of ours to close
        return;
    }
    // A web address goes as it is; a help document must be there to be opened.
    const bool address = QUrl(m_helpFile).scheme().size() > 1;
    if (m_helpFile.isEmpty() || (!address && !QFileInfo::exists(m_helpFile))) {
        m_extendedError = ERROR_FILE_NOT_FOUND;
        return;
    }
    m_shell.openAddress(m_helpFile);
    m_apiReturn = 1;
}
