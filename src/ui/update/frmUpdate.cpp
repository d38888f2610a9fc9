#include "ui/update/frmUpdate.h"

#include "platform/AppContext.h"
#include "platform/Localisation.h"
#include "platform/WindowServices.h"
#include "widgets/Twips.h"
#include "widgets/VistaButton.h"
#include "widgets/WindowKit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The window's picture: a globe with an arrow coming down into it.
QPixmap updatePicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF globe(4, 8, size - 12, size - 12);
    QRadialGradient sea(globe.center() - QPointF(6, 6), globe.width() * 0.7);
    sea.setColorAt(0, QColor(150, 200, 255));
    sea.setColorAt(1, QColor(20, 80, 170));
    p.setPen(QPen(QColor(10, 50, 120), 1.5));
    p.setBrush(sea);
    p.drawEllipse(globe);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(220, 235, 255, 170), 1));
    p.drawEllipse(globe.adjusted(globe.width() * 0.3, 0, -globe.width() * 0.3, 0));
    p.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
    QPainterPath arrow;
    const qreal x = size - 12;
    arrow.moveTo(x - 4, 2);
    arrow.lineTo(x + 4, 2);
    arrow.lineTo(x + 4, 18);
    arrow.lineTo(x + 10, 18);
    arrow.lineTo(x, 30);
    arrow.lineTo(x - 10, 18);
    arrow.lineTo(x - 4, 18);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(20, 90, 20), 1.5));
    p.setBrush(QColor(70, 190, 60));
    p.drawPath(arrow);
    return pixmap;
}

} // namespace

frmUpdate::frmUpdate(AppContext& context, QWidget* owner, const TitleListModel& titles, const QString& category,
                     const QString& table)
    : QWidget(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_context(context), m_titles(titles), m_category(category), TableName(table)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Менеджер обновлений Velquist"));
    setFixedSize(Twips::px(4920), Twips::px(1770));
    WindowKit::paintBackground(this);
    buildControls();
}

frmUpdate::~frmUpdate()
{
    cancelApply();
    // A checksum still being read is given up; the thread ends at its next block.
    *m_stopHashing = true;
    if (QThread* hashing = m_hashing.data()) {
        hashing->wait();
        delete hashing;
    }
    delete m_job.data();
}

void frmUpdate::buildControls()
{
    stat = WindowKit::label(this, "stat", QStringLiteral("Вас приветстует менеджер обновлений Velquist!"),
                            Twips::rect(120, 120, 4695, 255));
    Label1 = WindowKit::label(this, "Label1", QStringLiteral("Сервер:"), Twips::rect(120, 480, 735, 255));

    prgDownload = new QProgressBar(this);
    prgDownload->setObjectName(QStringLiteral("prgDownload"));
    prgDownload->setGeometry(Twips::rect(960, 480, 3855, 225));
    prgDownload->setTextVisible(true);
    prgDownload->hide();

    cmbServer = new QComboBox(this);
    cmbServer->setObjectName(QStringLiteral("cmbServer"));
    cmbServer->setEditable(true);
    cmbServer->setInsertPolicy(QComboBox::NoInsert);
    cmbServer->setGeometry(Twips::rect(120, 720, 3375, 315));
    const WebLinks& links = m_context.links();
    cmbServer->addItems({links.partnerSite + QLatin1Char('/'), links.productSite + QLatin1Char('/'),
                         links.updateServer + QLatin1Char('/')});
    cmbServer->setEditText(links.productSite + QLatin1Char('/'));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(Twips::px(3960), Twips::px(720), 48, 48);
    Image1->setPixmap(updatePicture(48));

    Command1 = new VistaButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(Twips::rect(120, 1200, 1695, 375));
    Command1->setCaption(QStringLiteral("Обновить базу"));
    VistaButton1 = new VistaButton(this);
    VistaButton1->setObjectName(QStringLiteral("VistaButton1"));
    VistaButton1->setGeometry(Twips::rect(1920, 1200, 1815, 375));
    VistaButton1->setCaption(QStringLiteral("Обновить программу"));

    connect(Command1, &VistaButton::Click, this, &frmUpdate::Command1_Click);
    connect(VistaButton1, &VistaButton::Click, this, &frmUpdate::VistaButton1_Click);
}

frmUpdate* frmUpdate::open(AppContext& context, QWidget* owner, const TitleListModel& titles, const QString& category,
                           const QString& table)
{
    frmUpdate* window = context.window<frmUpdate>([&]() -> frmUpdate* {
        auto* made = new frmUpdate(context, owner, titles, category, table);
        made->Form_Load();
        return made;
    });
    return WindowKit::present(window, {Qt::ApplicationModal, WindowKit::Showing::Place::Centre, true});
}

void frmUpdate::Form_Load()
{
    WindowServices::SetWindowIcons(this, QStringLiteral("AAA"), true);
    GetSettingUpdate();
    setWindowTitle(QStringLiteral("Обновление базы - ") + m_category);
    LoadLanguage(m_context, this);
}

void frmUpdate::GetSettingUpdate()
{
    WindowServices::ApplyWindowSettings(m_context.settings(), this);
}

namespace {

// What a run puts in its folder: list.txt and base/<number>, each perhaps still a partial download.
bool madeByARun(const QString& name, bool inBase)
{
    static const QRegularExpression entry(QStringLiteral("^[0-9]+(\\.part)?$"));
    static const QRegularExpression list(QStringLiteral("^list\\.txt(\\.part)?$"));
    return (inBase ? entry : list).match(name).hasMatch();
}

void removeMadeByARun(const QString& folder, bool inBase)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        if (!file.isSymLink() && madeByARun(file.fileName(), inBase))
            QFile::remove(file.filePath());
    }
}

// Empties a run's folder of what a run writes (a download's partial file included) and removes it;
// a folder that holds anything else is not ours to empty, and stays. Links are never followed.
void clearRunFolder(const QString& folder)
{
    const QString base = folder + QStringLiteral("/base");
    if (!QFileInfo(base).isSymLink()) {
        removeMadeByARun(base, true);
        QDir().rmdir(base);
    }
    removeMadeByARun(folder, false);
    QDir().rmdir(folder);
}

} // namespace

void frmUpdate::removeLeftovers()
{
    // Folders of runs that never ended (the program was killed): no other copy runs on this data
    // folder, so they are nobody's now, and are cleared as the window clears its own.
    const QFileInfoList folders =
        QDir(m_context.paths().programFolder)
            .entryInfoList({QStringLiteral("tmp-update-??????")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : folders) {
        if (!folder.isSymLink() && folder.absoluteFilePath() != m_runFolder)
            clearRunFolder(folder.absoluteFilePath());
    }
}

bool frmUpdate::makeRunFolder()
{
    removeLeftovers();
    QTemporaryDir folder(m_context.paths().programFolder + QStringLiteral("/tmp-update-XXXXXX"));
    if (!folder.isValid())
        return false;
    folder.setAutoRemove(false);
    m_runFolder = folder.path();
    if (QDir().mkdir(m_runFolder + QStringLiteral("/base")))
        return true;
    RemoveTEMP();
    return false;
}

QString frmUpdate::runFile(const QString& name) const
{
    return m_runFolder + QLatin1Char('/') + name;
}

QString frmUpdate::entryFile(int index) const
{
    return runFile(QStringLiteral("base/%1").arg(index));
}

void frmUpdate::RemoveTEMP()
{
    if (m_runFolder.isEmpty())
        return;
    clearRunFolder(m_runFolder);
    m_runFolder.clear();
}

void frmUpdate::fetch(const QVector<Downloader::Request>& requests, void (frmUpdate::*then)())
{
    DownloadJob* job = m_context.downloader().start(requests);
    m_job = job;
    setBusy(true);
    connect(job, &DownloadJob::progress, this,
            [this, job](int, qint64 received, qint64) { showProgress(job->done(), job->total(), received); });
    connect(job, &DownloadJob::finished, this, [this, job, then] {
        m_lastFailure.clear();
        m_failures.clear();
        for (int i = 0; i < job->total(); ++i) {
            m_failures.append(job->result(i).failure);
            if (m_lastFailure.isEmpty())
                m_lastFailure = Downloader::describe(job->result(i));
        }
        job->deleteLater();
        m_job.clear();
        setBusy(false);
        (this->*then)();
    });
}

void frmUpdate::setBusy(bool busy)
{
    Command1->setEnabled(!busy);
    VistaButton1->setEnabled(!busy);
    cmbServer->setEnabled(!busy);
    prgDownload->setVisible(busy);
    if (busy)
        showProgress(0, 0, 0);
}

void frmUpdate::showProgress(int done, int total, qint64 bytes)
{
    prgDownload->setRange(0, qMax(total, 1));
    prgDownload->setValue(done);
    const QString count = total > 1 ? QStringLiteral("%1 из %2, ").arg(done).arg(total) : QString();
    prgDownload->setFormat(count + QStringLiteral("%1 КБ").arg(QString::number(bytes / 1024.0, 'f', 1)));
}

void frmUpdate::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmUpdate::closeEvent(QCloseEvent* event)
{
    // An apply under way is given up between two batches: the catalogue stays as it was.
    cancelApply();
    // A download under way stops here; its results are never used, so nothing is half-inserted.
    if (DownloadJob* job = m_job.data()) {
        m_job.clear();
        job->disconnect(this);
        job->cancel();
        job->deleteLater();
    }
    RemoveTEMP();
    event->accept();
}
