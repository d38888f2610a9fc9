#include "catalogue/TitleListModel.h"
#include "platform/AppContext.h"
#include "platform/PagePrinter.h"
#include "platform/TextFiles.h"
#include "platform/clsCommonDialog.h"
#include "screenshots/ScreenshotStore.h"
#include "settings/SafeWrite.h"
#include "ui/main/frmMain.h"
#include "ui/screenshots/frmScreen.h"
#include "ui/screenshots/frmSelectScreenShot.h"
#include "widgets/VistaButton.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPlainTextEdit>

// Commands on the selected entry and on the shown list: screenshots, saving as text, printing.

namespace {

// Asks for the name of a text file; ".txt" is added unless the name ends in it. An existing file is
// replaced only after the user agrees; saying no returns to the dialog. Empty on cancel.
QString chooseTextFile(frmMain* window, const QString& title)
{
    clsCommonDialog& dialog = window->commonDialog();
    dialog.sethWnd(window);
    dialog.setFilter(QStringLiteral("Текстовый файл *.txt|*.txt|"));
    dialog.setDialogTitle(title);
    for (;;) {
        dialog.ShowSave();
        if (dialog.APIReturn() == 0)
            return QString();
        QString path = dialog.FileName();
        if (!path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
            path += QStringLiteral(".txt");
        if (!QFileInfo::exists(path))
            return path;
        const QString question =
            QStringLiteral("Файл ") + QFileInfo(path).fileName() + QStringLiteral(" уже существует.\nЗаменить его?");
        if (window->context().dialogs().message(window, question, UserDialogs::Buttons::YesNo,
                                                UserDialogs::Icon::Exclamation) == UserDialogs::Answer::Yes)
            return path;
    }
}

// Writes the file's bytes; on failure the old file (or none) stays and the user is told.
void writeTextFile(frmMain* window, const QString& path, const QByteArray& bytes)
{
    QString error;
    if (writeFileSafely(path, bytes, &error))
        return;
    window->context().dialogs().message(window,
                                        QStringLiteral("Не удалось сохранить файл ") + QDir::toNativeSeparators(path) +
                                            QStringLiteral(":\n") + error,
                                        UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
}

} // namespace

clsCommonDialog& frmMain::commonDialog()
{
    // Made on first use; its properties carry over from one command to the next.
    if (!m_commonDialog)
        m_commonDialog = std::make_unique<clsCommonDialog>(m_context.commonDialogs(), m_context.shell());
    return *m_commonDialog;
}

ScreenshotStore& frmMain::screenshots()
{
    if (!m_screenshots)
        m_screenshots = std::make_unique<ScreenshotStore>(m_context.paths().screenshots());
    return *m_screenshots;
}

void frmMain::updateScreenshotIndication(const QString& title)
{
    const bool has = screenshots().hasPictures(title);
    cmdViewScreen->setEnabled(has);
    mnuScrShot->setEnabled(has);
}

void frmMain::ViewScreenshots()
{
    if (selectedPosition() < 0)
        return;
    ScreenshotStore& store = screenshots();
    const QString title = selectedTitle();
    const QStringList names = store.pictures(title);
    QString single;
    if (names.isEmpty())
        return; // the last picture went after the list click
    if (names.size() == 1)
        single = store.path(names.first());
    else if (frmSelectScreenShot::open(m_context, store, this, title, &single) || single.isEmpty())
        return;
    // One picture is shown at once, without the manager.
    frmScreen::open(m_context, this, single, title);
}

void frmMain::AddScreenshot()
{
    const int position = selectedPosition();
    if (position < 0)
        return;
    const QString title = selectedTitle();
    clsCommonDialog& dialog = commonDialog();
    dialog.setDialogTitle(QStringLiteral("Добавление скриншота для записи ") + title);
    dialog.setFilter(QStringLiteral("Изображения *.jpg *.gif *.bmp|*.jpg;*.gif;*.bmp|"));
    dialog.sethWnd(this);
    dialog.ShowOpen();
    if (dialog.APIReturn() == 0)
        return;

    const QString source = dialog.FileName();
    const QString ext = QFileInfo(source).suffix();
    ScreenshotStore& store = screenshots();
    QString name = ScreenshotStore::pictureName(title, ext);
    // A picture already there is never replaced: ask for another prefix until the name is free.
    while (store.exists(name)) {
        const QString prefix = m_context.dialogs().input(this, QStringLiteral("Пожалуйста введите префикс скриншота"),
                                                         QStringLiteral("Velquist"));
        if (prefix.isEmpty())
            return;
        name = ScreenshotStore::prefixedName(title, prefix, ext);
    }
    QString error;
    if (!store.copyIn(source, name, &error)) {
        m_context.dialogs().message(this, QStringLiteral("Не удалось добавить скриншот: ") + error,
                                    UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        return;
    }
    selectTitle(position);
}

void frmMain::SaveEntryText()
{
    QString title, text;
    if (!storedEntry(title, text))
        return;
    const QString path = chooseTextFile(this, QStringLiteral("Сохранение пасхалки"));
    if (path.isEmpty())
        return;
    writeTextFile(this, path, TextFiles::entryFile(title, text, m_context.links().productDomain()));
}

void frmMain::SaveListText()
{
    const QString path = chooseTextFile(this, QStringLiteral("Сохранение списка"));
    if (path.isEmpty())
        return;
    writeTextFile(this, path, TextFiles::listFile(m_titles->titles(), m_context.links().productDomain()));
}

void frmMain::PrintEntry()
{
    QString title, text;
    if (!storedEntry(title, text))
        return;
    clsCommonDialog& dialog = commonDialog();
    dialog.sethWnd(this);
    dialog.ShowPrinter();
    if (dialog.APIReturn() == 0)
        return;

    QPrinter& printer = dialog.printer();
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_context.dialogs().message(this, QStringLiteral("Не удалось начать печать на выбранном принтере."),
                                    UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        return;
    }
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(12);
    QFont bold = font;
    bold.setBold(true);
    PagePrinter pages(printer, painter);
    pages.print(title, bold);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& line : text.split(QLatin1Char('\n')))
        pages.print(line, font);
    painter.end();
}
