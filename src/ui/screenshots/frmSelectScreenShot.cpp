#include "ui/screenshots/frmSelectScreenShot.h"

#include "platform/AppContext.h"
#include "platform/Localisation.h"
#include "platform/WindowServices.h"
#include "screenshots/ScreenshotStore.h"
#include "ui/screenshots/frmScreen.h"
#include "widgets/Twips.h"
#include "widgets/VistaButton.h"
#include "widgets/WindowKit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>

frmSelectScreenShot::frmSelectScreenShot(AppContext& context, ScreenshotStore& store, QWidget* owner,
                                         const QString& ItemName)
    : QWidget(owner, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_context(context), m_store(store), ItemName(ItemName)
{
    setObjectName(QStringLiteral("frmSelectScreenShot"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Выберите скриншот"));
    setFixedSize(Twips::px(3495), Twips::px(5910));
    // The window is beige; its list keeps the white of a list box.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, WindowKit::Background);
    setPalette(palette);
    setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("Пожалуйста выберите нужный скриншот."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Twips::rect(120, 120, 3255, 255));

    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setGeometry(Twips::rect(120, 480, 3255, 4575));
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    File1->installEventFilter(this);

    VistaButton1 = new VistaButton(this);
    VistaButton1->setObjectName(QStringLiteral("VistaButton1"));
    VistaButton1->setCaption(QStringLiteral("Просмотр"));
    VistaButton1->setGeometry(Twips::rect(240, 5280, 1575, 375));

    VistaButton2 = new VistaButton(this);
    VistaButton2->setObjectName(QStringLiteral("VistaButton2"));
    VistaButton2->setCaption(QStringLiteral("Удалить"));
    VistaButton2->setGeometry(Twips::rect(1920, 5280, 1215, 375));

    connect(File1, &QListWidget::itemDoubleClicked, this, [this] { VistaButton1_Click(); });
    connect(VistaButton1, &VistaButton::Click, this, &frmSelectScreenShot::VistaButton1_Click);
    connect(VistaButton2, &VistaButton::Click, this, &frmSelectScreenShot::VistaButton2_Click);
}

frmSelectScreenShot* frmSelectScreenShot::open(AppContext& context, ScreenshotStore& store, QWidget* owner,
                                               const QString& ItemName, QString* single)
{
    frmSelectScreenShot* manager = context.window<frmSelectScreenShot>([&]() -> frmSelectScreenShot* {
        auto* made = new frmSelectScreenShot(context, store, owner, ItemName);
        if (made->Form_Load())
            return made;
        if (single)
            *single = made->m_single;
        delete made;
        return nullptr;
    });
    if (!manager)
        return nullptr;
    return WindowKit::present(manager, {Qt::ApplicationModal, WindowKit::Showing::Place::Centre});
}

bool frmSelectScreenShot::Form_Load()
{
    WindowServices::SetWindowIcons(this, QStringLiteral("AAA"), false);
    refreshList();
    if (File1->count() == 1) {
        // Never shown for a single picture.
        m_single = m_store.path(File1->item(0)->text());
        return false;
    }
    LoadLanguage(m_context, this);
    return true;
}

void frmSelectScreenShot::refreshList()
{
    File1->clear();
    File1->addItems(m_store.pictures(ItemName));
}

int frmSelectScreenShot::selectedRow() const
{
    const QModelIndex current = File1->currentIndex();
    return current.isValid() && File1->selectionModel()->isSelected(current) ? current.row() : -1;
}

void frmSelectScreenShot::VistaButton1_Click()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    QStringList list;
    for (int i = 0; i < File1->count(); ++i)
        list << m_store.path(File1->item(i)->text());
    frmScreen::open(m_context, this, list.at(row), ItemName, list, row);
}

void frmSelectScreenShot::VistaButton2_Click()
{
    const int row = selectedRow();
    if (row < 0) {
        m_context.dialogs().message(this, QStringLiteral("Пожалуйста выберите что нужно удалить!"),
                                    UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        return;
    }
    if (m_context.dialogs().message(this, QStringLiteral("Вы действительно хотите удалить этот скриншот?"),
                                    UserDialogs::Buttons::YesNo,
                                    UserDialogs::Icon::Question) != UserDialogs::Answer::Yes)
        return;
    const QString name = File1->item(row)->text();
    QString error;
    if (!m_store.remove(name, &error))
        m_context.dialogs().message(
            this, QStringLiteral("Не удалось удалить скриншот ") + name + QStringLiteral(":\n") + error,
            UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
    refreshList();
}

bool frmSelectScreenShot::eventFilter(QObject* watched, QEvent* event)
{
    // Every key that types a character (Enter and Space too) opens the selected picture; Tab still
    // moves the focus.
    const auto opens = [](const QKeyEvent* key) {
        return !key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
    };
    if (watched == File1 && event->type() == QEvent::KeyPress && opens(static_cast<QKeyEvent*>(event))) {
        VistaButton1_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
