#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVector>

class QFile;
class QTimer;
class QNetworkAccessManager;
class QNetworkReply;
class DownloadJob;

// Fetches web addresses into files with Qt Network, without blocking the window: each file is
// written under a temporary name and renamed when complete, several at once over kept-alive
// connections, with an inactivity time-out, a minimum rate, a size cap per file, a limited number
// of redirects (to http and https only), progress and cancel. Whatever the server sends, memory
// stays bounded: an answer that is not the file is dropped at its headers, and each reply's buffer
// is small, so the network waits for the program rather than piling up.
class Downloader : public QObject {
    Q_OBJECT
public:
    enum class Failure {
        None,
        BadAddress, // not an http or https address
        Network,    // no connection, refused, reset
        HttpStatus, // the server answered, but not with the file (404, 500, ...)
        Timeout,    // the server stopped answering
        TooLarge,   // more bytes than the cap
        Redirect,   // too many redirects, or one to another kind of address
        File,       // the local file could not be written
        Cancelled,
        WebPage, // a web page came instead of the file (a request that refuses them)
    };
    struct Request {
        QString address;
        QString target;                     // local file, replaced when the download succeeds
        qint64 maxBytes = 16 * 1024 * 1024; // the cap for this file
        // The file is text or data of our own, never a web page: a server that answers every
        // address with its HTML page (a portal, a parking page, a CDN's error) gives a WebPage failure.
        bool refuseWebPage = false;
    };
    struct Result {
        Failure failure = Failure::Cancelled; // until it is done
        int status = 0;                       // the HTTP status, when there was an answer
        bool ok() const { return failure == Failure::None; }
    };
    struct Limits {
        int timeoutMs = 30000; // without a byte for this long, the server is taken as gone
        int maxRedirects = 5;
        int parallel = 6; // downloads at once
        // A server that keeps a download alive with a trickle is given up too: fewer than minBytes
        // of the file within any rateWindowMs is a Timeout.
        qint64 minBytes = 1024;
        int rateWindowMs = 30000;
    };

    explicit Downloader(QObject* parent = nullptr);
    ~Downloader() override;

    void setLimits(const Limits& limits) { m_limits = limits; }
    const Limits& limits() const { return m_limits; }

    // Starts the downloads, in order, up to limits().parallel at once. The caller owns the job; its
    // finished() comes after every request has its result, also for an empty list.
    DownloadJob* start(const QVector<Request>& requests);

    // The user's words for a failure.
    static QString describe(const Result& result);
    // Whether the first bytes of a file are those of a web page.
    static bool looksLikeWebPage(const QByteArray& head);

private:
    friend class DownloadJob;
    QNetworkAccessManager* m_network;
    Limits m_limits;
};

// One set of downloads under way.
class DownloadJob : public QObject {
    Q_OBJECT
public:
    ~DownloadJob() override;

    int total() const { return int(m_requests.size()); }
    int done() const { return m_done; }
    bool isFinished() const { return m_done == total(); }
    const Downloader::Result& result(int index) const { return m_results.at(index); }
    const Downloader::Request& request(int index) const { return m_requests.at(index); }

    // Stops every download; nothing half-written is left. finished() follows at once.
    void cancel();

signals:
    void started(int index);
    // Bytes of request index received so far, and its size when the server said it (else -1).
    void progress(int index, qint64 received, qint64 size);
    void finished();

private:
    friend class Downloader;
    DownloadJob(Downloader& owner, const QVector<Downloader::Request>& requests);
    void launchMore();
    void checkRates();
    void launch(int index);
    void onMetaData(QNetworkReply* reply);
    void onReadyRead(QNetworkReply* reply);
    void onFinished(QNetworkReply* reply);
    void fail(QNetworkReply* reply, Downloader::Failure failure);
    void complete(int index, Downloader::Failure failure, int status);

    struct Active {
        int index = 0;
        QFile* file = nullptr;
        qint64 received = 0;
        int redirects = 0;
        Downloader::Failure forced = Downloader::Failure::None; // why we aborted it ourselves
        QUrl url;                                               // the address of this hop
        qint64 windowStartMs = 0;                               // the current rate window
        qint64 windowStartBytes = 0;
    };
    void ask(const Active& active);
    bool follow(QNetworkReply* reply, Active active);

    Downloader& m_owner;
    QVector<Downloader::Request> m_requests;
    QVector<Downloader::Result> m_results;
    QHash<QNetworkReply*, Active> m_active;
    QElapsedTimer m_clock;
    QTimer* m_rateTimer;
    int m_next = 0;
    int m_done = 0;
    bool m_cancelled = false;
    bool m_finishSent = false;
};
