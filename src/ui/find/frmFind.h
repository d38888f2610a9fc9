#pragma once

#include <QWidget>

class AppContext;
class FindIndex;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTreeWidget;
class VistaButton;

// The find window: every entry of every category whose title or text holds the typed words, with
// its category and a snippet of the text, the matched words in bold. Choosing a result hides the
// window and shows the entry in the main window.
class frmFind : public QWidget {
    Q_OBJECT
public:
    frmFind(AppContext& context, QWidget* owner, FindIndex& index);

    // Shows the single find window over owner, the search box ready for typing.
    static frmFind* open(AppContext& context, QWidget* owner, FindIndex& index);

    void Form_Load();
    // Moves to the next result and shows it; from the last, back to the first.
    void showNext();
    bool hasResults() const;

    // The most results shown: the best of them, ranked.
    static constexpr int MostResults = 100;

signals:
    // The user chose an entry: the category's table and the entry's row id.
    void entryChosen(const QString& table, qint64 id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* txtFind;
    QTreeWidget* lstResults;
    QLabel* lblStatus;
    QProgressBar* prgIndex;
    VistaButton* cmdShow;
    VistaButton* cmdClose;

    void txtFind_Change();
    void cmdShow_Click();
    void indexStateChanged();
    void indexProgress(qint64 done, qint64 total);
    void showStatus();

    AppContext& m_context;
    FindIndex& m_index;
    int m_found = 0;
};
