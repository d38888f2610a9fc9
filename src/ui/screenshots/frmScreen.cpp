#include "ui/screenshots/frmScreen.h"

#include "platform/AppContext.h"
#include "platform/WindowServices.h"
#include "settings/LanguageKeys.h"
#include "widgets/WindowKit.h"

#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

frmScreen::frmScreen(AppContext& context, QWidget* owner, const QString& ScreenFile, const QString& ItemName,
                     const QStringList& list, int index)
    : QWidget(owner, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint), m_context(context),
      ScreenFile(ScreenFile), ItemName(ItemName), ScreenFromList(!list.isEmpty()), m_list(list), m_openedIndex(index)
{
    setObjectName(QStringLiteral("frmScreen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Скриншот к программе XXX"));
    setFocusPolicy(Qt::StrongFocus);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFrameShape(QFrame::NoFrame);
    Image1->setScaledContents(false);
    Image1->installEventFilter(this);
}

frmScreen* frmScreen::open(AppContext& context, QWidget* owner, const QString& ScreenFile, const QString& ItemName,
                           const QStringList& list, int index)
{
    frmScreen* viewer = context.window<frmScreen>([&]() -> frmScreen* {
        auto* made = new frmScreen(context, owner, ScreenFile, ItemName, list, index);
        if (made->Form_Load())
            return made;
        delete made;
        return nullptr;
    });
    if (!viewer)
        return nullptr;
    return WindowKit::present(viewer, {Qt::ApplicationModal, WindowKit::Showing::Place::AsIs, true, true});
}

bool frmScreen::Form_Load()
{
    WindowServices::SetWindowIcons(this, QStringLiteral("AAA"), false);
    if (ScreenFromList) {
        ScreenIndex = m_openedIndex;
        ScreenLast = int(m_list.size()) - 1;
    }
    // The picture is read first, so a file that cannot be shown never opens an empty window.
    const QImage picture = readPicture(ScreenFile);
    if (picture.isNull())
        return false;
    WindowServices::HideTitleBar(this);
    const QSize before = frameGeometry().size();
    const bool padonak =
        LanguageKeys::classify(m_context.settings().text(Option::Lang)) == LanguageKeys::Choice::Alternative;
    setWindowTitle((padonak ? QStringLiteral("Малюног к ") : QStringLiteral("Скриншот к ")) + ItemName);
    const QSize after = frameGeometry().size();
    FrameExtraW = after.width() - before.width();
    FrameExtraH = after.height() - before.height();
    display(ScreenFile, picture);
    ApplyViewerSettings();
    return true;
}

QImage frmScreen::readPicture(const QString& path)
{
    // Qt refuses pictures above 128 MB decoded by default, which a photograph of a screen of today
    // exceeds (8660 x 5774 is 200 MB). Up to the cap below a picture is shown; above it the user is
    // told it is too large rather than that it is no picture.
    constexpr qint64 MaxDecodedBytes = qint64(1) << 30;
    QImageReader reader(path);
    const QSize size = reader.size();
    const qint64 decoded = qint64(size.width()) * size.height() * 4;
    const bool tooLarge = size.isValid() && decoded > MaxDecodedBytes;
    QImage image;
    if (!tooLarge) {
        const int oldLimit = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(int(MaxDecodedBytes >> 20));
        image = reader.read();
        QImageReader::setAllocationLimit(oldLimit);
    }
    if (image.isNull()) {
        const QString name = QFileInfo(path).fileName();
        const QString text =
            !QFileInfo(path).isFile() ? QStringLiteral("Скриншот ") + name + QStringLiteral(" не найден.")
            : tooLarge                ? QStringLiteral("Картинка ") + name +
                             QStringLiteral(" слишком велика, чтобы её показать (%1 × %2 точек).")
                                 .arg(size.width())
                                 .arg(size.height())
                       : QStringLiteral("Файл ") + name + QStringLiteral(" не удаётся показать как картинку.");
        m_context.dialogs().message(isVisible() ? this : parentWidget(), text, UserDialogs::Buttons::Ok,
                                    UserDialogs::Icon::Exclamation);
    }
    return image;
}

void frmScreen::display(const QString& path, const QImage& image)
{
    m_shown = path;
    Image1->setPixmap(QPixmap::fromImage(image));
    Image1->resize(image.size());
    Image1->move(0, 0);
    // No scaling: a picture larger than the screen gives a window larger than the screen.
    setFixedSize(image.width() + FrameExtraW, image.height() + FrameExtraH);
    if (const QScreen* screen = this->screen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
}

void frmScreen::ApplyViewerSettings()
{
    WindowServices::ApplyWindowSettings(m_context.settings(), this);
}

void frmScreen::showListed()
{
    if (ScreenIndex < 0 || ScreenIndex >= m_list.size())
        return;
    const QImage picture = readPicture(m_list.at(ScreenIndex));
    if (!picture.isNull())
        display(m_list.at(ScreenIndex), picture);
}

void frmScreen::ShowNextScreen()
{
    ScreenIndex += 1;
    if (ScreenIndex > ScreenLast)
        ScreenIndex = 0;
    showListed();
}

void frmScreen::ShowPrevScreen()
{
    ScreenIndex = ScreenIndex == 0 ? ScreenLast : ScreenIndex - 1;
    if (ScreenIndex < 0)
        ScreenIndex = 0;
    showListed();
}

void frmScreen::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Down:
    case Qt::Key_Right:
        if (ScreenFromList)
            ShowNextScreen();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (ScreenFromList)
            ShowPrevScreen();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool frmScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
