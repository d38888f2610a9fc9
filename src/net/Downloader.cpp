#include "net/Downloader.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

bool webScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https");
}

QString partialName(const QString& target)
{
    return target + QStringLiteral(".part");
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int statusOf(const QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool compressed(const QNetworkReply* reply)
{
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    return !encoding.isEmpty() && encoding != "identity";
}

// Qt's own buffer per reply; beyond it the socket is not read until the program has taken the bytes.
constexpr qint64 ReplyBuffer = 256 * 1024;

} // namespace

Downloader::Downloader(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    // Redirects are followed here, not inside Qt: each hop is checked and counted before it is asked for.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

Downloader::~Downloader() = default;

DownloadJob* Downloader::start(const QVector<Request>& requests)
{
    auto* job = new DownloadJob(*this, requests);
    // Let the caller connect before anything can be reported.
    QTimer::singleShot(0, job, &DownloadJob::launchMore);
    return job;
}

QString Downloader::describe(const Result& result)
{
    switch (result.failure) {
    case Failure::None:
        return QString();
    case Failure::BadAddress:
        return QStringLiteral("Адрес сервера должен начинаться с http:// или https://.");
    case Failure::Network:
        return QStringLiteral("Сервер недоступен: соединение не установлено или прервано.");
    case Failure::HttpStatus:
        return QStringLiteral("Сервер ответил ошибкой %1: файла на нём нет или он недоступен.").arg(result.status);
    case Failure::Timeout:
        return QStringLiteral("Сервер перестал отвечать.");
    case Failure::TooLarge:
        return QStringLiteral("Сервер прислал слишком большой файл.");
    case Failure::Redirect:
        return QStringLiteral("Сервер отправляет по кругу или на недопустимый адрес.");
    case Failure::File:
        return QStringLiteral("Загруженный файл не удаётся записать на диск.");
    case Failure::Cancelled:
        return QStringLiteral("Загрузка отменена.");
    case Failure::WebPage:
        return QStringLiteral("Сервер ответил веб-страницей вместо файла: адрес сервера обновлений, видимо, неверен.");
    }
    return QString();
}

bool Downloader::looksLikeWebPage(const QByteArray& head)
{
    QByteArray start = head.left(512);
    if (start.startsWith("\xEF\xBB\xBF"))
        start = start.mid(3);
    start = start.trimmed().toLower();
    for (const char* opening : {"<!doctype html", "<html", "<head", "<body", "<?xml version"}) {
        if (start.startsWith(opening))
            return opening[1] != '?' || start.contains("<html");
    }
    return false;
}

DownloadJob::DownloadJob(Downloader& owner, const QVector<Downloader::Request>& requests)
    : m_owner(owner), m_requests(requests), m_results(requests.size()), m_rateTimer(new QTimer(this))
{
    m_clock.start();
    m_rateTimer->setInterval(qBound(10, m_owner.m_limits.rateWindowMs / 10, 1000));
    connect(m_rateTimer, &QTimer::timeout, this, &DownloadJob::checkRates);
}

DownloadJob::~DownloadJob()
{
    // Nobody listens to a job being destroyed; only its files must go.
    blockSignals(true);
    cancel();
}

void DownloadJob::launchMore()
{
    while (!m_cancelled && m_next < total() && m_active.size() < qMax(1, m_owner.m_limits.parallel))
        launch(m_next++);
    if (m_active.isEmpty())
        m_rateTimer->stop();
    else if (!m_rateTimer->isActive())
        m_rateTimer->start();
    if (m_done == total() && !m_finishSent) {
        m_finishSent = true;
        emit finished();
    }
}

void DownloadJob::checkRates()
{
    const qint64 now = m_clock.elapsed();
    const Downloader::Limits& limits = m_owner.m_limits;
    QList<QNetworkReply*> slow;
    for (auto it = m_active.begin(); it != m_active.end(); ++it) {
        if (now - it->windowStartMs < limits.rateWindowMs)
            continue;
        if (it->received - it->windowStartBytes < limits.minBytes)
            slow.append(it.key());
        it->windowStartMs = now;
        it->windowStartBytes = it->received;
    }
    for (QNetworkReply* reply : std::as_const(slow))
        fail(reply, Downloader::Failure::Timeout);
}

void DownloadJob::launch(int index)
{
    const Downloader::Request& request = m_requests.at(index);
    const QUrl url(request.address, QUrl::TolerantMode);
    if (!url.isValid() || !webScheme(url) || url.host().isEmpty()) {
        complete(index, Downloader::Failure::BadAddress, 0);
        return;
    }
    auto* file = new QFile(partialName(request.target));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        delete file;
        complete(index, Downloader::Failure::File, 0);
        return;
    }
    Active active;
    active.index = index;
    active.file = file;
    active.url = url;
    active.windowStartMs = m_clock.elapsed();
    ask(active);
    emit started(index);
}

void DownloadJob::ask(const Active& active)
{
    QNetworkRequest message(active.url);
    message.setTransferTimeout(m_owner.m_limits.timeoutMs);
    message.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = m_owner.m_network->get(message);
    reply->setReadBufferSize(ReplyBuffer);
    m_active.insert(reply, active);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { onMetaData(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onReadyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

// The next hop of a redirect, or false when it may not be taken.
bool DownloadJob::follow(QNetworkReply* reply, Active active)
{
    const QUrl location = QUrl::fromEncoded(reply->rawHeader("Location"));
    const QUrl next = active.url.resolved(location);
    if (location.isEmpty() || !webScheme(next) || ++active.redirects > m_owner.m_limits.maxRedirects)
        return false;
    active.url = next;
    active.received = 0;
    active.windowStartBytes = 0;
    if (!active.file->resize(0) || !active.file->seek(0))
        return false;
    ask(active);
    return true;
}

void DownloadJob::onMetaData(QNetworkReply* reply)
{
    auto it = m_active.find(reply);
    if (it == m_active.end())
        return;
    // Only a 200 carries the file; the body of anything else is never read, however long it is.
    const int status = statusOf(reply);
    if (status == 0)
        return;
    if (isRedirect(status)) {
        reply->abort(); // its Location is all we need; finished follows it
        return;
    }
    if (status != 200) {
        fail(reply, Downloader::Failure::HttpStatus);
        return;
    }
    const Downloader::Request& request = m_requests.at(it->index);
    const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray().toLower();
    if (request.refuseWebPage && (type.startsWith("text/html") || type.startsWith("application/xhtml"))) {
        fail(reply, Downloader::Failure::WebPage);
        return;
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > request.maxBytes)
        fail(reply, Downloader::Failure::TooLarge);
}

void DownloadJob::onReadyRead(QNetworkReply* reply)
{
    auto it = m_active.find(reply);
    if (it == m_active.end())
        return;
    const QByteArray bytes = reply->readAll();
    if (statusOf(reply) != 200 || it->forced != Downloader::Failure::None)
        return; // the body of an error page or a redirect is not the file; finished decides
    it->received += bytes.size();
    const Downloader::Request& request = m_requests.at(it->index);
    if (it->received > request.maxBytes) {
        fail(reply, Downloader::Failure::TooLarge);
        return;
    }
    if (it->file->write(bytes) != bytes.size()) {
        fail(reply, Downloader::Failure::File);
        return;
    }
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    emit progress(it->index, it->received, length.isValid() ? length.toLongLong() : -1);
}

void DownloadJob::fail(QNetworkReply* reply, Downloader::Failure failure)
{
    auto it = m_active.find(reply);
    if (it == m_active.end())
        return;
    if (it->forced == Downloader::Failure::None)
        it->forced = failure;
    reply->abort(); // finished follows, and settles the result
}

void DownloadJob::onFinished(QNetworkReply* reply)
{
    auto it = m_active.find(reply);
    if (it == m_active.end())
        return;
    Active active = *it;
    m_active.erase(it);
    reply->disconnect(this);
    reply->deleteLater();
    if (active.forced == Downloader::Failure::None && reply->error() == QNetworkReply::NoError)
        onReadyRead(reply); // nothing is left unread, but be sure before judging

    const int status = statusOf(reply);
    const bool redirect = isRedirect(status);
    if (active.forced == Downloader::Failure::None && !m_cancelled && redirect && follow(reply, active))
        return;
    Downloader::Failure failure = active.forced;
    if (failure == Downloader::Failure::None && m_cancelled) {
        failure = Downloader::Failure::Cancelled;
    } else if (failure == Downloader::Failure::None && status / 100 == 3) {
        // A redirect not taken: a loop, too many hops, or an address of another kind.
        failure = Downloader::Failure::Redirect;
    } else if (failure == Downloader::Failure::None) {
        switch (reply->error()) {
        case QNetworkReply::NoError:
            if (status != 200)
                failure = Downloader::Failure::HttpStatus;
            break;
        case QNetworkReply::OperationCanceledError:
            failure = m_cancelled ? Downloader::Failure::Cancelled : Downloader::Failure::Timeout;
            break;
        case QNetworkReply::TimeoutError:
            failure = Downloader::Failure::Timeout;
            break;
        case QNetworkReply::UnknownContentError:
            // Qt unpacks compressed answers itself and stops one that grows far beyond its packed size
            // (a "zip bomb") with this error; a damaged packed answer ends the same way, and is no
            // file to keep either.
            if (compressed(reply))
                failure = Downloader::Failure::TooLarge;
            else
                failure = status >= 300 ? Downloader::Failure::HttpStatus : Downloader::Failure::Network;
            break;
        case QNetworkReply::TooManyRedirectsError:
        case QNetworkReply::InsecureRedirectError:
            failure = Downloader::Failure::Redirect;
            break;
        default:
            failure = status >= 300 ? Downloader::Failure::HttpStatus : Downloader::Failure::Network;
            break;
        }
    }

    const QString target = m_requests.at(active.index).target;
    QFile* file = active.file;
    bool written = file->flush();
    file->close();
    written = written && file->error() == QFileDevice::NoError;
    if (failure == Downloader::Failure::None && !written)
        failure = Downloader::Failure::File;
    if (failure == Downloader::Failure::None && m_requests.at(active.index).refuseWebPage) {
        // A page served as 200 without saying so in its type: its first bytes tell.
        if (file->open(QIODevice::ReadOnly)) {
            if (Downloader::looksLikeWebPage(file->read(512)))
                failure = Downloader::Failure::WebPage;
            file->close();
        }
    }
    if (failure == Downloader::Failure::None) {
        QFile::remove(target);
        if (!file->rename(target))
            failure = Downloader::Failure::File;
    }
    if (failure != Downloader::Failure::None)
        file->remove();
    delete file;

    complete(active.index, failure, status);
    launchMore();
}

void DownloadJob::complete(int index, Downloader::Failure failure, int status)
{
    m_results[index] = Downloader::Result{failure, status};
    ++m_done;
}

void DownloadJob::cancel()
{
    if (m_finishSent)
        return;
    m_cancelled = true;
    while (m_next < total())
        complete(m_next++, Downloader::Failure::Cancelled, 0);
    const QList<QNetworkReply*> replies = m_active.keys();
    for (QNetworkReply* reply : replies)
        fail(reply, Downloader::Failure::Cancelled);
    launchMore();
}
