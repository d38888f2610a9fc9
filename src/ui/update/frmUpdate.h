#pragma once

#include "catalogue/CatalogueStore.h"
#include "net/Downloader.h"
#include "update/ApplyRun.h"
#include "update/UpdateProtocol.h"

#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QVector>
#include <QWidget>
#include <atomic>
#include <memory>

class AppContext;
class QComboBox;
class QLabel;
class QProgressBar;
class TitleListModel;
class VistaButton;

// The update window: new entries of the shown category from an update server, and new program
// versions. Downloads run in the background; the window stays painted and Esc or closing cancels.
class frmUpdate : public QWidget {
    Q_OBJECT
public:
    // titles: the main window's list, asked whether a title is already there; category: the
    // display name of the shown category, for the caption; table: its table, which new entries go to.
    frmUpdate(AppContext& context, QWidget* owner, const TitleListModel& titles, const QString& category,
              const QString& table);
    ~frmUpdate() override;

    // Shows the window modally over owner (a second call raises it).
    static frmUpdate* open(AppContext& context, QWidget* owner, const TitleListModel& titles, const QString& category,
                           const QString& table);

    void Form_Load();
    void GetSettingUpdate();
    // Removes what this window's last run put in its temporary folder, and the folder; nothing else.
    void RemoveTEMP();
    bool busy() const { return !m_job.isNull() || !m_hashing.isNull() || !m_apply.isNull(); }

    // The working lists of the catalogue update: the server's titles and those to fetch.
    QStringList List1;
    QStringList List2;

signals:
    // New rows stored in the shown category, for the main window's list.
    void entriesAdded(const QVector<TitleRow>& rows);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* stat;
    QLabel* Label1;
    QComboBox* cmbServer;
    QLabel* Image1;
    VistaButton* Command1;
    VistaButton* VistaButton1;
    QProgressBar* prgDownload; // entries done of N and bytes of the file under way

    // The catalogue update (frmUpdateCatalogue.cpp).
    void Command1_Click();
    void listArrived();
    void updbase();
    void entriesArrived();
    // The entries that came go into the catalogue on a worker; applied takes its outcome.
    void adding();
    void showApplyProgress(ApplyRun::Stage stage, qint64 done, qint64 total);
    void applied(const ApplyRun::Outcome& outcome, int missing, int webPages);
    // Stops an apply under way and waits for it: the catalogue stays as it was before it.
    void cancelApply();
    // Rows the apply stored, told to the catalogue's watcher and to the main window.
    void adopt(const ApplyRun::Outcome& outcome);
    // No new entry could be taken: says so and ends the run.
    void nothingArrived(bool webPages);
    static void Whatsnew(AppContext& context, QWidget* owner);

    // The program update (frmUpdateProgram.cpp).
    void VistaButton1_Click();
    void versionArrived();
    void archiveArrived();
    // The archive checked against the version file's checksum, then the installer started.
    void archiveChecked(const QString& sum);
    void install();

    void buildControls();
    // Starts one set of downloads; then is called when all have their results, unless cancelled.
    void fetch(const QVector<Downloader::Request>& requests, void (frmUpdate::*then)());
    void setBusy(bool busy);
    void showProgress(int done, int total, qint64 bytes);
    // A temporary folder of this run's own (a fresh, unique name beside the catalogue): what it holds
    // was written by the run, and entry files are named by their place in List2, never by a title.
    bool makeRunFolder();
    // Removes what runs the program did not live to finish left in their folders.
    void removeLeftovers();
    QString runFile(const QString& name) const;
    QString entryFile(int index) const;
    // The titles that were left out, and why, as the messages say it.
    QString leftOutReasons(int missing, int webPages) const;

    AppContext& m_context;
    const TitleListModel& m_titles;
    QString m_category;
    QString TableName;
    QString m_Server;
    QString m_sha256;                        // the archive's checksum announced by the version file, if any
    QString m_lastFailure;                   // the user's words for the first failure of the last downloads
    QVector<Downloader::Failure> m_failures; // of each request of the last downloads
    QPointer<DownloadJob> m_job;
    QPointer<ApplyRun::Worker> m_apply;
    QPointer<QThread> m_hashing; // the archive's checksum, read off the window's thread
    std::shared_ptr<std::atomic<bool>> m_stopHashing = std::make_shared<std::atomic<bool>>(false);
    QString m_runFolder; // empty while the window has none
    UpdateProtocol::TextEncoding m_encoding = UpdateProtocol::TextEncoding::Cp1251;
    int m_unsafe = 0;
    int m_tooLong = 0;
};
