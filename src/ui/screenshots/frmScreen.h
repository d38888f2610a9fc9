#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>

class AppContext;
class QLabel;

// The viewer: one picture at its natural size in a title-less window fitted to it. Opened from the
// manager, the arrow keys step through the manager's list.
class frmScreen : public QWidget {
    Q_OBJECT
public:
    // ScreenFile: the picture to show, of the entry ItemName. list: the full paths of the manager's
    // pictures and index the one opened; empty when the viewer is opened from the main window.
    frmScreen(AppContext& context, QWidget* owner, const QString& ScreenFile, const QString& ItemName,
              const QStringList& list = {}, int index = -1);

    // Loads ScreenFile and shows the viewer modally over owner; nullptr when there was nothing to
    // show (the user has been told why).
    static frmScreen* open(AppContext& context, QWidget* owner, const QString& ScreenFile, const QString& ItemName,
                           const QStringList& list = {}, int index = -1);

    // The load step; false when ScreenFile cannot be shown.
    bool Form_Load();
    void ShowNextScreen();
    void ShowPrevScreen();
    void ApplyViewerSettings();

    // The path of the picture shown.
    QString shownFile() const { return m_shown; }

    int ScreenIndex = 0;
    int ScreenLast = -1;
    int FrameExtraW = 0; // pixels added to the picture's size to give the window's outer size
    int FrameExtraH = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Image1;

    // The picture at path; a null image, after telling the user why, when it cannot be shown.
    QImage readPicture(const QString& path);
    // Puts the picture into Image1 and fits the window to it, centred on the screen.
    void display(const QString& path, const QImage& image);
    void showListed();

    AppContext& m_context;
    QString ScreenFile;
    QString ItemName;
    bool ScreenFromList; // opened from the manager, whose list the arrow keys walk
    QStringList m_list;
    int m_openedIndex;
    QString m_shown;
};
