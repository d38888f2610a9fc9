// The program update: the server's version file, the archive, the installer command, the end.
#include "platform/AppContext.h"
#include "ui/update/frmUpdate.h"
#include "update/UpdateProtocol.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QThread>
#include <atomic>
#include <memory>

namespace {

constexpr qint64 VersionCap = 64 * 1024;
constexpr qint64 ArchiveCap = qint64(1024) * 1024 * 1024;

QString versionFile(const AppContext& context)
{
    return context.paths().programFolder + QStringLiteral("/ProgVer.ini");
}

QString archiveFile(const AppContext& context)
{
    return context.paths().programFolder + QStringLiteral("/update.rar");
}

QString installer(const AppContext& context)
{
    return context.paths().programFolder + QStringLiteral("/instupd.cmd");
}

// The archive's SHA-256 in lower-case hex, read block by block; empty when it cannot be read or
// stop is set meanwhile.
QString sha256Of(const QString& path, const std::atomic<bool>& stop)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block;
    while (!(block = file.read(1 << 20)).isEmpty()) {
        if (stop)
            return QString();
        hash.addData(block);
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

void frmUpdate::VistaButton1_Click()
{
    if (busy())
        return;
    m_Server = cmbServer->currentText();
    QFile::remove(versionFile(m_context));
    fetch({{UpdateProtocol::versionAddress(m_Server), versionFile(m_context), VersionCap, true}},
          &frmUpdate::versionArrived);
}

void frmUpdate::versionArrived()
{
    const QString file = versionFile(m_context);
    if (!QFile::exists(file)) {
        // What went wrong follows the usual words: a missing file and a dead server need different help.
        const QString why = m_lastFailure.isEmpty() ? QString() : QStringLiteral("\n") + m_lastFailure;
        m_context.dialogs().message(this, QStringLiteral("Ошибка подключения к серверу!") + why,
                                    UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        return;
    }
    const UpdateProtocol::ProgramVersion version = UpdateProtocol::readProgramVersion(file);
    QFile::remove(file);
    m_sha256 = version.Sha256;
    if (!version.valid) {
        m_context.dialogs().message(
            this,
            QStringLiteral(
                "Сервер обновлений не сообщил номер версии: файл ProgVer.ini не содержит целого числа IntVer."),
            UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        return;
    }
    if (version.IntVer <= m_context.BuildNumber) {
        m_context.dialogs().message(this, QStringLiteral("Вы имеете самую новую версию!"), UserDialogs::Buttons::Ok,
                                    UserDialogs::Icon::Information);
        return;
    }
    // An installed copy cannot replace itself (its files belong to the system): name the version and
    // leave the update to whatever installed it.
    if (m_context.Installed) {
        m_context.dialogs().message(this,
                                    QStringLiteral("Доступна версия ") + version.TxtVer +
                                        QStringLiteral(". Velquist установлен в систему: обновите его тем же "
                                                       "способом, каким устанавливали (например, через apt)."),
                                    UserDialogs::Buttons::Ok, UserDialogs::Icon::Information);
        return;
    }
    const UserDialogs::Answer answer = m_context.dialogs().message(
        this, QStringLiteral("Доступна версия ") + version.TxtVer + QStringLiteral(", загрузить и установить?"),
        UserDialogs::Buttons::YesNo, UserDialogs::Icon::Question);
    if (answer != UserDialogs::Answer::Yes)
        return;
    // Without the installer the archive would only lie there: say so before fetching it.
    if (!QFile::exists(installer(m_context))) {
        m_context.dialogs().message(this,
                                    QStringLiteral("В папке программы нет файла instupd.cmd: обновление "
                                                   "установить нельзя."),
                                    UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        return;
    }
    stat->setText(QStringLiteral("Загружаю update.rar"));
    fetch({{UpdateProtocol::archiveAddress(m_Server), archiveFile(m_context), ArchiveCap}}, &frmUpdate::archiveArrived);
}

void frmUpdate::archiveArrived()
{
    const QString archive = archiveFile(m_context);
    if (!m_lastFailure.isEmpty() || !QFile::exists(archive)) {
        m_context.dialogs().message(this, QStringLiteral("Архив обновления не загружен: ") + m_lastFailure,
                                    UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        stat->setText(QStringLiteral("Ошибка обновления!"));
        return;
    }
    if (m_sha256.isEmpty()) {
        install();
        return;
    }
    // Up to a gigabyte: read on a thread of its own, the window painted and answering meanwhile.
    stat->setText(QStringLiteral("Проверяем архив обновления..."));
    auto sum = std::make_shared<QString>();
    QThread* hashing = QThread::create([archive, sum, stop = m_stopHashing] { *sum = sha256Of(archive, *stop); });
    m_hashing = hashing;
    connect(hashing, &QThread::finished, this, [this, hashing, sum] {
        m_hashing.clear();
        hashing->deleteLater();
        setBusy(false);
        archiveChecked(*sum);
    });
    setBusy(true);
    hashing->start();
}

void frmUpdate::archiveChecked(const QString& sum)
{
    if (sum != m_sha256) {
        QFile::remove(archiveFile(m_context));
        m_context.dialogs().message(this,
                                    QStringLiteral("Архив обновления повреждён: его контрольная сумма не совпадает "
                                                   "с указанной на сервере. Обновление не установлено."),
                                    UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        stat->setText(QStringLiteral("Ошибка обновления!"));
        return;
    }
    install();
}

void frmUpdate::install()
{
    if (!m_context.shell().startCommand(QLatin1Char('"') + installer(m_context) + QLatin1Char('"'))) {
        m_context.dialogs().message(this, QStringLiteral("Не удаётся запустить instupd.cmd."), UserDialogs::Buttons::Ok,
                                    UserDialogs::Icon::Exclamation);
        return;
    }
    m_context.programEnd().end(0);
}
