#include "ui/main/frmMain.h"

#include "catalogue/Categories.h"
#include "catalogue/CategoryEntries.h"
#include "catalogue/TitleListModel.h"
#include "find/FindIndex.h"
#include "platform/AppContext.h"
#include "platform/Artwork.h"
#include "platform/InterfaceFont.h"
#include "platform/Localisation.h"
#include "platform/WindowServices.h"
#include "platform/clsCommonDialog.h"
#include "screenshots/ScreenshotStore.h"
#include "settings/LanguageKeys.h"
#include "settings/Settings.h"
#include "ui/options/frmOptions.h"
#include "ui/presentation/frmAbout.h"
#include "ui/presentation/frmLogo2.h"
#include "ui/tools/Form1.h"
#include "ui/update/frmUpdate.h"
#include "widgets/FittingLabel.h"
#include "widgets/Twips.h"
#include "widgets/VistaButton.h"
#include "widgets/WindowKit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <limits>

namespace {

QString welcomeText()
{
    return QStringLiteral("Приветствуем в программе Velquist");
}

} // namespace

frmMain::frmMain(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_entries(new CategoryEntries(context.catalogue(), this)),
      m_titles(&m_entries->titles())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Velquist"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(Twips::px(10815), Twips::px(8265));
    setFont(interfaceFont());
    WindowKit::paintBackground(this);
    buildControls();
    buildMenu();
    connectMenu();
    followEntries();

    // The window sees every key before its controls do.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    List1->viewport()->installEventFilter(this);

    // The options window changes what this window shows while it is open.
    connect(&m_context.settings(), &Settings::changed, this, [this](const QString& key) {
        const Settings& settings = m_context.settings();
        if (key == QLatin1String(Option::ShowRun.name)) {
            Label1->setVisible(settings.flag(Option::ShowRun));
        } else if (key == QLatin1String(Option::TraspLevel.name)) {
            qint16 level = settings.number(Option::TraspLevel);
            WindowServices::SetTransparency(this, level);
        } else if (key == QLatin1String(Option::OnTop.name)) {
            if (settings.flag(Option::OnTop))
                WindowServices::MakeTopmost(this);
            else
                WindowServices::MakeNotTopmost(this);
        }
    });
}

frmMain::~frmMain()
{
    m_context.setClosingSteps({});
    m_context.catalogue().setWatcher(nullptr);
}

frmMain* frmMain::open(AppContext& context)
{
    // Centred on the screen at start.
    return WindowKit::present(context.window<frmMain>([&] {
        auto* made = new frmMain(context);
        made->Form_Load();
        return made;
    }),
                              {Qt::NonModal, WindowKit::Showing::Place::Centre});
}

void frmMain::cmdConfig_Click()
{
    frmOptions::open(m_context, this);
}

void frmMain::cmdUpdate_Click()
{
    frmUpdate::open(m_context, this, *m_entries, Combo1->currentText());
}

void frmMain::cmdAbout_Click()
{
    frmAbout::open(m_context, this);
}

void frmMain::buildControls()
{
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setGeometry(Twips::rect(120, 120, 3855, 285));
    WindowKit::paintBackground(txtSearch);

    List1 = new QListView(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(Twips::rect(120, 480, 3855, 7275));
    List1->setModel(m_titles);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List1->setUniformItemSizes(true);       // keeps a list of 100,000 titles instant
    List1->setTextElideMode(Qt::ElideNone); // a long title is cut at the edge, as a list box does
    WindowKit::paintBackground(List1);

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(Twips::rect(4080, 120, 2655, 315));
    for (const Category& category : Categories::all())
        Combo1->addItem(category.display());
    Combo1->setCurrentIndex(-1);

    Print_cmd = new VistaButton(this);
    Print_cmd->setObjectName(QStringLiteral("Print_cmd"));
    Print_cmd->setCaption(QStringLiteral("Печать"));
    Print_cmd->setGeometry(Twips::rect(6840, 120, 975, 255));
    Print_cmd->hide();

    Label1 = new QLabel(QStringLiteral("Программа запущена ХЗ раз"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Twips::rect(8280, 120, 2415, 255));

    txtText = new QPlainTextEdit(this);
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setGeometry(Twips::rect(4080, 480, 6615, 7275));
    txtText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    WindowKit::paintBackground(txtText);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    Frame1->setGeometry(Twips::rect(4680, 840, 5295, 1695));
    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(Twips::rect(120, 120, 5070, 1410));
    Image1->setPixmap(Artwork::banner(m_context.links().partnerDomain()));
    Image1->setCursor(Qt::PointingHandCursor);
    Frame1->raise();

    struct ButtonLayout {
        VistaButton** button;
        const char* name;
        const char16_t* caption;
        QRect geometry;
    };
    const ButtonLayout buttons[] = {
        {&cmdAddItem, "cmdAddItem", u"Добавить запись", Twips::rect(120, 7800, 1695, 375)},
        {&cmdViewScreen, "cmdViewScreen", u"Просмотр скриншота", Twips::rect(1920, 7800, 1935, 375)},
        {&cmdConfig, "cmdConfig", u"Конфигурация", Twips::rect(3960, 7800, 1455, 375)},
        {&cmdUpdate, "cmdUpdate", u"Обновить базу", Twips::rect(5520, 7800, 1455, 375)},
        {&cmdAbout, "cmdAbout", u"О программе...", Twips::rect(7080, 7800, 1455, 375)},
    };
    for (const ButtonLayout& layout : buttons) {
        auto* button = new VistaButton(this);
        button->setObjectName(QString::fromLatin1(layout.name));
        button->setCaption(QString::fromUtf16(layout.caption));
        button->setGeometry(layout.geometry);
        *layout.button = button;
    }
    cmdViewScreen->setEnabled(false);

    // Sized for six digits; a larger count is drawn smaller rather than cut.
    lblCount = new FittingLabel(QStringLiteral("Количество записей:"), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setGeometry(Twips::rect(8640, 7905, 2055, 255));

    Label2 = new QLabel(QStringLiteral("Windows 7 здесь!"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(Twips::rect(5160, 8760, 1335, 255));
    QPalette red = Label2->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label2->setPalette(red);

    setTabOrder(txtSearch, List1);
    setTabOrder(List1, Combo1);
    setTabOrder(Combo1, Print_cmd);
    setTabOrder(Print_cmd, txtText);
    setTabOrder(txtText, cmdAddItem);
    setTabOrder(cmdAddItem, cmdViewScreen);
    setTabOrder(cmdViewScreen, cmdConfig);
    setTabOrder(cmdConfig, cmdUpdate);
    setTabOrder(cmdUpdate, cmdAbout);

    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    // The list click runs whenever a title becomes selected: a mouse press makes the row current
    // before it selects it, so following the current row alone would miss every mouse click.
    connect(List1->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_handlingSelection)
            return;
        if (selectedPosition() < 0)
            setPaneText(txtText->toPlainText(), false);
        else
            List1_Click();
    });
    // A click on the title that is already selected changes no selection, yet is a click all the same.
    connect(List1, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (m_pressOnSelected && index.row() == selectedPosition())
            List1_Click();
        m_pressOnSelected = false;
    });
    connect(List1, &QListView::doubleClicked, this, [this] { List1_DblClick(); });
    connect(txtSearch, &QLineEdit::textChanged, this, [this] { txtSearch_Change(); });
    connect(cmdAddItem, &VistaButton::Click, this, &frmMain::cmdAddItem_Click);
    connect(cmdViewScreen, &VistaButton::Click, this, &frmMain::ViewScreenshots);
    connect(cmdConfig, &VistaButton::Click, this, &frmMain::cmdConfig_Click);
    connect(cmdUpdate, &VistaButton::Click, this, &frmMain::cmdUpdate_Click);
    connect(cmdAbout, &VistaButton::Click, this, &frmMain::cmdAbout_Click);
    connect(Print_cmd, &VistaButton::Click, this, &frmMain::PrintEntry);
}

QAction* frmMain::moveItem(const QString& tableName) const
{
    const Category* category = Categories::byTable(tableName);
    return category ? mnu_move->findChild<QAction*>(category->menuItem()) : nullptr;
}

void frmMain::Form_Load()
{
    WindowServices::SetWindowIcons(this, QStringLiteral("AAA"), true);
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label1->setPalette(red);

    const int start = Combo1->findText(Categories::startCategory().display());
    if (Combo1->currentIndex() == start)
        Combo1_Click();
    else
        Combo1->setCurrentIndex(start);

    GetSettingsMain();
    // The index of every entry's words: opened, or made in the background while the user reads.
    m_find = std::make_unique<FindIndex>(m_context.paths().findIndex(), m_context.catalogue());
    m_context.catalogue().setWatcher(m_find.get());
    m_context.setClosingSteps([this] { closeCatalogue(); });
    m_find->start();
    // Read the picture folder once now rather than on the first click of a title.
    screenshots().prepare();
    const Settings& settings = m_context.settings();
    Frame1->setVisible(settings.text(Option::Adds) != QStringLiteral("1"));
    if (settings.text(Option::Sex) == QStringLiteral("rrhi covu"))
        m_context.dialogs().message(this, QStringLiteral("rrhi covu!"));
    LoadLanguage(m_context, this);
    setWindowTitle(QStringLiteral("Velquist ") + m_context.ProgVersion);
    txtSearch->setFocus();
}

void frmMain::GetSettingsMain()
{
    const Settings& settings = m_context.settings();
    Label1->setText(QStringLiteral("Программа запущена ") + settings.text(Option::RunCount) + QStringLiteral("й раз"));
    // The count is a plain whole number; anything else starts counting again from the default.
    bool isCount = false;
    int runs = settings.text(Option::RunCount).trimmed().toInt(&isCount);
    if (!isCount || runs < 0 || runs == std::numeric_limits<int>::max())
        runs = 1;
    settings.save(Option::RunCount, QString::number(runs + 1));

    WindowServices::ApplyWindowSettings(settings, this);
    if (!settings.flag(Option::ShowRun))
        Label1->hide();
}

void frmMain::AllMenu()
{
    static const char* const order[] = {"mnuTech",  "mnuGames", "mnuSoft",     "mnuMobilePhones", "mnuMobileGames",
                                        "mnuOther", "mnuOS",    "mnuWebSites", "mnuMovie"};
    for (const char* name : order) {
        if (QAction* item = mnu_move->findChild<QAction*>(QString::fromLatin1(name)))
            item->setVisible(true);
    }
}

void frmMain::Combo1_Click()
{
    if (const Category* category = Categories::byDisplayName(Combo1->currentText())) {
        AllMenu();
        if (QAction* own = moveItem(category->table()))
            own->setVisible(false);
        LoadDB(category->table());
    }
}

void frmMain::LoadDB(const QString& TableName)
{
    m_handlingSelection = true;
    const EntryResult read = m_entries->show(TableName);
    m_handlingSelection = false;
    if (!read.ok())
        m_context.dialogs().message(this, read.message, UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
    setPaneText(welcomeText(), false);
    txtSearch->setText(QString());
    lblCount->setText(QStringLiteral("Количество записей: ") + QString::number(m_titles->rowCount()));
}

void frmMain::SearchInList()
{
    const int match = m_titles->firstMatch(txtSearch->text());
    if (match >= 0)
        selectTitle(match);
}

void frmMain::selectTitle(int position)
{
    if (position < 0 || position >= m_titles->rowCount())
        return;
    const QModelIndex index = m_titles->index(position);
    // Selecting the selected title again changes nothing in the view, so the click runs here.
    const bool again = selectedPosition() == position;
    List1->setCurrentIndex(index);
    List1->scrollTo(index);
    if (again)
        List1_Click();
}

int frmMain::selectedPosition() const
{
    const QModelIndex current = List1->currentIndex();
    return current.isValid() && List1->selectionModel()->isSelected(current) ? current.row() : -1;
}

QString frmMain::selectedTitle() const
{
    const int position = selectedPosition();
    return position < 0 ? QString() : m_titles->title(position);
}

qint64 frmMain::selectedId() const
{
    const int position = selectedPosition();
    return position < 0 ? 0 : m_titles->id(position);
}

void frmMain::showEntryText()
{
    const int position = selectedPosition();
    if (position < 0)
        return;
    // The pane always shows the selected entry's own text, even an empty one, so that what the
    // user reads is the entry the commands act on.
    QString text;
    const EntryResult read = m_entries->text(m_titles->id(position), text);
    setPaneText(text, true);
    if (!read.ok())
        m_context.dialogs().message(this, read.message, UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
}

void frmMain::setPaneText(const QString& text, bool entryShown)
{
    txtText->setPlainText(text);
    // The language step puts its welcome text only into a pane that shows no entry.
    txtText->setProperty(EntryShownProperty, entryShown);
}

bool frmMain::storedEntry(QString& title, QString& text)
{
    const int position = selectedPosition();
    if (position < 0)
        return false;
    title = m_titles->title(position);
    const EntryResult read = m_entries->text(m_titles->id(position), text);
    if (!read.ok())
        m_context.dialogs().message(this, read.message, UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
    return read.ok();
}

void frmMain::List1_Click()
{
    const QString title = selectedTitle();
    if (selectedPosition() < 0)
        return;
    showEntryText();
    updateScreenshotIndication(title);
    ItemName = title;
    if (title == QStringLiteral("Google Earth"))
        lblCount->setText(QStringLiteral("Секреты Google Earth"));
    if (title == QStringLiteral("Windows 7"))
        lblCount->setText(QStringLiteral("Windows 7"));
    Print_cmd->show();
}

void frmMain::List1_DblClick()
{
    if (selectedPosition() >= 0)
        txtSearch->setText(selectedTitle() + QLatin1Char(' '));
}

void frmMain::txtSearch_Change()
{
    const QString text = txtSearch->text();
    if (text == QStringLiteral("small_tool"))
        Form1::open(m_context, this);
    if (text == QStringLiteral("іьфдд_ещщд"))
        Form1::open(m_context, this);
    if (text == QStringLiteral("ыьфдд_ещщд"))
        Form1::open(m_context, this);
    if (text == m_context.links().partnerDomain()) {
        m_context.dialogs().message(this, QStringLiteral("Добро пожаловать на сайт"));
        WindowServices::ShellOpen(m_context.shell(), m_context.links().partnerHome());
    }
    if (text == QStringLiteral("logo"))
        frmLogo2::open(m_context, this);
    if (text == QStringLiteral("падонак"))
        m_context.settings().save(Option::Lang, LanguageKeys::alternative());
    SearchInList();
}

void frmMain::Image1_Click()
{
    WindowServices::ShellOpen(m_context.shell(), m_context.links().partnerHome());
    WindowServices::ShellOpen(m_context.shell(), m_context.links().productPage(QStringLiteral("/forum/")));
    Frame1->hide();
}

void frmMain::lblCount_Click()
{
    if (selectedTitle() == QStringLiteral("Google Earth"))
        WindowServices::ShellOpen(m_context.shell(),
                                  m_context.links().productPage(QStringLiteral("/redir/google_earth.php")));
}

bool frmMain::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // The modifier keys themselves do not count, so one chord such as Ctrl+Alt+Shift+K shows the
    // message once rather than once for the Shift and again for the K.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
        key == Qt::Key_AltGr)
        return false;
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if ((modifiers & (all | Qt::MetaModifier)) != all)
        return false;
    m_context.dialogs().message(this, QStringLiteral("Это не пасхальное яйцо!!"), UserDialogs::Buttons::Ok,
                                UserDialogs::Icon::Information);
    m_context.shell().openFolder(m_context.paths().programFolder);
    return true;
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Each key reaches the window once, whichever control it was aimed at.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        if (watched != target)
            break;
        if (Form_KeyDown(key->key(), key->modifiers()))
            return true;
        if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
            openFind();
            return true;
        }
        if (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier) {
            findNext();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            m_context.shutdown(0);
            return true;
        }
        if (watched == List1 && key->key() == Qt::Key_Space) {
            if (cmdViewScreen->isEnabled())
                ViewScreenshots();
            return true;
        }
        if (watched == List1 && key->key() == Qt::Key_Delete) {
            DeleteEntry();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (watched == List1->viewport() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const QModelIndex under = List1->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            m_pressOnSelected = under.isValid() && under.row() == selectedPosition();
        }
        if (watched == List1->viewport() && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            // The right button never changes the selection; the menu acts on the title chosen before.
            if (selectedPosition() >= 0)
                lstMenu->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == Image1 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Image1_Click();
            return true;
        }
        if (watched == lblCount && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            lblCount_Click();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    m_context.shutdown(0);
}

void frmMain::closeCatalogue()
{
    // The index is stamped as in step with the catalogue only around the catalogue's own close.
    if (m_find)
        m_find->catalogueClosing();
    m_context.catalogue().close();
    if (m_find)
        m_find->catalogueClosed();
}
