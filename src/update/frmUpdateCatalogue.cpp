// The catalogue update: the server's title list, the titles the category lacks, their entry files,
// and their insertion.
#include "catalogue/TitleListModel.h"
#include "platform/AppContext.h"
#include "update/UpdateProtocol.h"
#include "update/frmUpdate.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

constexpr qint64 ListCap = 16 * 1024 * 1024;
constexpr qint64 EntryCap = 4 * 1024 * 1024;
// Rows per transaction: few enough commits to be quick, and a failure loses no more than one chunk's
// worth of work before the row-by-row retry finds the culprit.
constexpr int InsertChunk = 2000;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void frmUpdate::Command1_Click()
{
    if (busy())
        return;
    RemoveTEMP();
    m_Server = cmbServer->currentText();
    // Each run starts from the server's list afresh.
    List1.clear();
    List2.clear();
    if (!QDir().mkpath(tmpBase())) {
        m_context.dialogs().message(this, QStringLiteral("Не удаётся создать временную папку ") +
                                              QDir::toNativeSeparators(m_context.paths().tmp()));
        stat->setText(QStringLiteral("Ошибка обновления!"));
        return;
    }
    stat->setText(QStringLiteral("Загружаем список..."));
    fetch({{UpdateProtocol::listAddress(m_Server, m_context.TableName),
            m_context.paths().tmp() + QStringLiteral("/list.txt"), ListCap}},
          &frmUpdate::listArrived);
}

void frmUpdate::listArrived()
{
    // fetch() gives the job's results to the finished handler only; read the list file itself.
    const QString listFile = m_context.paths().tmp() + QStringLiteral("/list.txt");
    if (!QFile::exists(listFile)) {
        m_context.dialogs().message(this, QStringLiteral("Произошла ошибка!\n") + m_lastFailure);
        stat->setText(QStringLiteral("Ошибка обновления!"));
        return;
    }
    List1 = UpdateProtocol::ToSpiskok(readAll(listFile));
    stat->setText(QStringLiteral("Проверяем наличие обновлений"));
    const UpdateProtocol::NewItems items =
        UpdateProtocol::CheckNewItems(List1, [this](const QString& title) { return m_titles.contains(title); });
    List2 = items.fetch;
    m_unsafe = items.unsafe;
    m_tooLong = items.tooLong;
    if (List2.isEmpty()) {
        m_context.dialogs().message(this, QStringLiteral("У вас самая свежая база данных!"), UserDialogs::Buttons::Ok,
                                    UserDialogs::Icon::Information);
        stat->setText(QStringLiteral("Обновлений нет."));
        return;
    }
    const UserDialogs::Answer answer = m_context.dialogs().message(
        this, QStringLiteral("Новых записей ") + QString::number(List2.size()) + QStringLiteral(", обновить?"),
        UserDialogs::Buttons::YesNo, UserDialogs::Icon::Question);
    if (answer != UserDialogs::Answer::Yes) {
        List1.clear();
        List2.clear();
        RemoveTEMP();
        return;
    }
    updbase();
}

void frmUpdate::updbase()
{
    QVector<Downloader::Request> requests;
    requests.reserve(List2.size());
    for (const QString& title : std::as_const(List2))
        requests.append({UpdateProtocol::entryAddress(m_Server, m_context.TableName, title),
                         tmpBase() + QLatin1Char('/') + title, EntryCap});
    fetch(requests, &frmUpdate::entriesArrived);
    connect(m_job.data(), &DownloadJob::started, this,
            [this](int index) { stat->setText(QStringLiteral("Загружаю ") + List2.at(index)); });
}

void frmUpdate::entriesArrived()
{
    stat->setText(QStringLiteral("Загрузка завершена."));
    adding();
}

void frmUpdate::adding()
{
    // The downloaded entries, in the order of the server's list.
    QVector<std::pair<QString, QString>> entries;
    int missing = 0;
    for (const QString& title : std::as_const(List2)) {
        const QString path = tmpBase() + QLatin1Char('/') + title;
        QString text;
        if (QFile::exists(path) && UpdateProtocol::entryText(readAll(path), text))
            entries.append({title, text});
        else
            ++missing;
    }
    if (entries.isEmpty()) {
        m_context.dialogs().message(this, QStringLiteral("Ни одну новую запись не удалось загрузить с сервера."),
                                    UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        stat->setText(QStringLiteral("Ошибка обновления!"));
        List1.clear();
        List2.clear();
        RemoveTEMP();
        return;
    }

    CatalogueStore& store = m_context.catalogue();
    StoreResult result = store.isOpen() ? StoreResult::success() : store.open();
    if (result.ok)
        result = store.backupTo(store.path() + QStringLiteral(".bak"));
    if (!result.ok) {
        m_context.dialogs().message(this, QStringLiteral("Каталог не изменён: ") + result.error,
                                    UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        stat->setText(QStringLiteral("Ошибка обновления!"));
        return;
    }

    QVector<TitleRow> added;
    added.reserve(entries.size());
    for (qsizetype from = 0; result.ok && from < entries.size(); from += InsertChunk) {
        const QVector<std::pair<QString, QString>> chunk = entries.mid(from, InsertChunk);
        stat->setText(QStringLiteral("Добавляем ") + chunk.first().first);
        QVector<qint64> ids;
        result = store.insertBatch(m_context.TableName, chunk, ids);
        if (result.ok) {
            for (qsizetype i = 0; i < chunk.size(); ++i)
                added.append(TitleRow{ids.at(i), chunk.at(i).first});
            continue;
        }
        // Keep every entry before the one that fails.
        for (const auto& [title, text] : chunk) {
            stat->setText(QStringLiteral("Добавляем ") + title);
            result = store.add(m_context.TableName, title, text);
            if (!result.ok)
                break;
            added.append(TitleRow{result.id, title});
        }
    }
    if (!added.isEmpty())
        emit entriesAdded(added);

    if (!result.ok) {
        m_context.dialogs().message(
            this,
            QStringLiteral("Обновление остановлено: ") + result.error +
                QStringLiteral("\nДобавлено записей: %1. Каталог до обновления сохранён в файле Velquist.dat.bak.")
                    .arg(added.size()),
            UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        stat->setText(QStringLiteral("Ошибка обновления!"));
        return;
    }

    m_context.dialogs().message(this, QStringLiteral("База обновлена!"));
    const int leftOut = missing + m_unsafe + m_tooLong;
    if (leftOut > 0) {
        QStringList why;
        if (missing > 0)
            why << QStringLiteral("не загрузились с сервера: %1").arg(missing);
        if (m_tooLong > 0)
            why << QStringLiteral("названия длиннее 50 знаков: %1").arg(m_tooLong);
        if (m_unsafe > 0)
            why << QStringLiteral("названия, недопустимые как имя файла: %1").arg(m_unsafe);
        m_context.dialogs().message(this,
                                    QStringLiteral("Не добавлено записей: %1 (").arg(leftOut) +
                                        why.join(QStringLiteral("; ")) + QStringLiteral(")."),
                                    UserDialogs::Buttons::Ok, UserDialogs::Icon::Information);
    }
    AppContext& context = m_context;
    QWidget* owner = parentWidget();
    close();
    Whatsnew(context, owner);
}

void frmUpdate::Whatsnew(AppContext& context, QWidget* owner)
{
    const UserDialogs::Answer answer =
        context.dialogs().message(owner, QStringLiteral("Читать что нового? (будет выполнен переход на сайт)"),
                                  UserDialogs::Buttons::YesNo, UserDialogs::Icon::Question);
    if (answer == UserDialogs::Answer::Yes)
        context.shell().openAddress(context.links().productPage(QStringLiteral("/vq_upd/whatsnew.txt")));
}
