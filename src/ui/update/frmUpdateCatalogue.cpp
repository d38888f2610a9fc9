// The catalogue update: the server's title list, the titles the category lacks, their entry files,
// and their insertion.
#include "catalogue/TitleListModel.h"
#include "platform/AppContext.h"
#include "ui/update/frmUpdate.h"
#include "update/UpdateProtocol.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

namespace {

constexpr qint64 ListCap = 16 * 1024 * 1024;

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
    // Nothing is fetched for a catalogue that could not take it.
    CatalogueStore& store = m_context.catalogue();
    StoreResult ready = store.isOpen() ? StoreResult::success() : store.open();
    if (ready.ok)
        ready = store.checkWritable();
    if (!ready.ok) {
        m_context.dialogs().message(this, QStringLiteral("Каталог нельзя обновить: ") + ready.error,
                                    UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        stat->setText(QStringLiteral("Ошибка обновления!"));
        return;
    }
    if (!makeRunFolder()) {
        m_context.dialogs().message(this, QStringLiteral("Не удаётся создать временную папку в ") +
                                              QDir::toNativeSeparators(m_context.paths().programFolder));
        stat->setText(QStringLiteral("Ошибка обновления!"));
        return;
    }
    stat->setText(QStringLiteral("Загружаем список..."));
    fetch({{UpdateProtocol::listAddress(m_Server, TableName), runFile(QStringLiteral("list.txt")), ListCap, true}},
          &frmUpdate::listArrived);
}

void frmUpdate::listArrived()
{
    // fetch() gives the job's results to the finished handler only; read the list file itself.
    const QString listFile = runFile(QStringLiteral("list.txt"));
    if (!QFile::exists(listFile)) {
        m_context.dialogs().message(this, QStringLiteral("Произошла ошибка!\n") + m_lastFailure);
        stat->setText(QStringLiteral("Ошибка обновления!"));
        return;
    }
    const QByteArray list = readAll(listFile);
    m_encoding = UpdateProtocol::detectEncoding(list);
    List1 = UpdateProtocol::ToSpiskok(list, m_encoding);
    stat->setText(QStringLiteral("Проверяем наличие обновлений"));
    const UpdateProtocol::NewItems items =
        UpdateProtocol::CheckNewItems(List1, [this](const QString& title) { return m_titles.contains(title); });
    List2 = items.fetch;
    m_unsafe = items.unsafe;
    m_tooLong = items.tooLong;
    if (List2.isEmpty() && m_unsafe + m_tooLong > 0) {
        // Titles the category lacks were there, and none could be taken: that is no up-to-date catalogue.
        m_context.dialogs().message(
            this, QStringLiteral("Новые записи на сервере есть, но ни одну нельзя добавить. ") + leftOutReasons(0, 0),
            UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        stat->setText(QStringLiteral("Ошибка обновления!"));
        return;
    }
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
    for (int i = 0; i < List2.size(); ++i) {
        requests.append({UpdateProtocol::entryAddress(m_Server, TableName, List2.at(i), m_encoding), entryFile(i),
                         UpdateProtocol::EntryCap, true});
    }
    fetch(requests, &frmUpdate::entriesArrived);
    connect(m_job.data(), &DownloadJob::started, this,
            [this](int index) { stat->setText(QStringLiteral("Загружаю ") + List2.at(index)); });
}

void frmUpdate::entriesArrived()
{
    stat->setText(QStringLiteral("Загрузка завершена."));
    adding();
}

QString frmUpdate::leftOutReasons(int missing, int webPages) const
{
    QStringList why;
    if (missing > 0)
        why << QStringLiteral("не загрузились с сервера: %1").arg(missing);
    if (webPages > 0)
        why << QStringLiteral("сервер ответил веб-страницей вместо записи: %1").arg(webPages);
    if (m_tooLong > 0)
        why << QStringLiteral("названия длиннее 50 знаков: %1").arg(m_tooLong);
    if (m_unsafe > 0)
        why << QStringLiteral("названия, недопустимые как имя файла: %1").arg(m_unsafe);
    const int total = missing + webPages + m_tooLong + m_unsafe;
    return QStringLiteral("Не добавлено записей: %1 (").arg(total) + why.join(QStringLiteral("; ")) +
           QStringLiteral(").");
}

void frmUpdate::nothingArrived(bool webPages)
{
    const QString why =
        webPages ? QStringLiteral("\n") + Downloader::describe({Downloader::Failure::WebPage, 200}) : QString();
    m_context.dialogs().message(this, QStringLiteral("Ни одну новую запись не удалось загрузить с сервера.") + why,
                                UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
    stat->setText(QStringLiteral("Ошибка обновления!"));
    List1.clear();
    List2.clear();
    RemoveTEMP();
}

void frmUpdate::adding()
{
    // The entries that came, in the order of the server's list.
    ApplyRun::Plan plan;
    int missing = 0;
    int webPages = 0;
    for (int i = 0; i < List2.size(); ++i) {
        const Downloader::Failure failure = m_failures.value(i, Downloader::Failure::Cancelled);
        if (failure == Downloader::Failure::None && QFile::exists(entryFile(i)))
            plan.entries.append({List2.at(i), entryFile(i)});
        else if (failure == Downloader::Failure::WebPage)
            ++webPages;
        else
            ++missing;
    }
    if (plan.entries.isEmpty()) {
        nothingArrived(webPages > 0);
        return;
    }

    // The copy of the catalogue as it was replaces the last one only once it is whole, before the
    // first insertion; the entries go in on a worker with a connection of its own, so that the
    // window keeps painting what is done.
    CatalogueStore& store = m_context.catalogue();
    plan.catalogue = store.path();
    plan.backup = store.path() + QStringLiteral(".bak");
    plan.table = TableName;
    plan.encoding = m_encoding;
    store.outsideWriteBegins();
    auto* worker = new ApplyRun::Worker(plan, this);
    m_apply = worker;
    setBusy(true);
    stat->setText(QStringLiteral("Сохраняем копию каталога..."));
    connect(worker, &ApplyRun::Worker::progress, this,
            [this](ApplyRun::Stage stage, qint64 done, qint64 total, const QString& title) {
                if (stage == ApplyRun::Stage::Insert && !title.isEmpty())
                    stat->setText(QStringLiteral("Добавляем ") + title);
                showApplyProgress(stage, done, total);
            });
    connect(worker, &ApplyRun::Worker::finished, this,
            [this, worker, missing, webPages](const ApplyRun::Outcome& outcome) {
                m_apply.clear();
                worker->deleteLater();
                setBusy(false);
                applied(outcome, missing, webPages);
            });
    worker->start();
}

void frmUpdate::showApplyProgress(ApplyRun::Stage stage, qint64 done, qint64 total)
{
    // Pages of the copy are many; the bar counts them in per mille so that they fit an int.
    if (stage == ApplyRun::Stage::Backup) {
        prgDownload->setRange(0, 1000);
        prgDownload->setValue(total > 0 ? int(done * 1000 / total) : 0);
        prgDownload->setFormat(QStringLiteral("копия каталога: %p%"));
        return;
    }
    prgDownload->setRange(0, int(qMax<qint64>(total, 1)));
    prgDownload->setValue(int(done));
    prgDownload->setFormat(QStringLiteral("%1 из %2").arg(done).arg(total));
}

void frmUpdate::cancelApply()
{
    if (ApplyRun::Worker* worker = m_apply.data()) {
        m_apply.clear();
        worker->disconnect(this);
        // A run that ended just before the cancel has stored its entries: they are shown all the same.
        adopt(worker->cancelAndWait());
        delete worker;
    }
}

void frmUpdate::adopt(const ApplyRun::Outcome& outcome)
{
    QVector<qint64> ids;
    ids.reserve(outcome.added.size());
    for (const TitleRow& row : outcome.added)
        ids.append(row.id);
    m_context.catalogue().outsideWriteEnded(TableName, ids);
    if (!outcome.added.isEmpty())
        emit entriesAdded(outcome.added);
}

void frmUpdate::applied(const ApplyRun::Outcome& outcome, int missing, int webPages)
{
    adopt(outcome);
    missing += outcome.unreadable;

    if (outcome.end == ApplyRun::Outcome::End::Cancelled) {
        stat->setText(QStringLiteral("Обновление отменено."));
        return;
    }
    if (outcome.end == ApplyRun::Outcome::End::Failed) {
        const QString message =
            outcome.backedUp
                ? QStringLiteral("Обновление остановлено: ") + outcome.error +
                      QStringLiteral(
                          "\nДобавлено записей: %1. Каталог до обновления сохранён в файле Velquist.dat.bak.")
                          .arg(outcome.added.size())
                : QStringLiteral("Каталог не изменён: ") + outcome.error;
        m_context.dialogs().message(this, message, UserDialogs::Buttons::Ok, UserDialogs::Icon::Exclamation);
        stat->setText(QStringLiteral("Ошибка обновления!"));
        return;
    }
    if (outcome.added.isEmpty()) {
        nothingArrived(false); // every file that came turned out not to be text
        return;
    }

    m_context.dialogs().message(this, QStringLiteral("База обновлена!"));
    if (missing + webPages + m_unsafe + m_tooLong > 0)
        m_context.dialogs().message(this, leftOutReasons(missing, webPages), UserDialogs::Buttons::Ok,
                                    UserDialogs::Icon::Information);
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
