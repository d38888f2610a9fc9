#pragma once

#include "music/MusicPlayer.h"

#include <QPixmap>
#include <QWidget>

class AppContext;
class QGroupBox;
class QLabel;
class VistaButton;

// The About window: logo, version and people lines, the contact icons with their hover looks, the
// links, and the hidden logo game. The window object lives on after it is closed (it is only
// hidden), so the game's counters go on across showings while each showing starts from the
// design layout.
class frmAbout : public QWidget {
    Q_OBJECT
public:
    // players: makes the credits music; by default the module player.
    frmAbout(AppContext& context, QWidget* owner, MusicPlayerFactory players = {});

    // Shows the window modally over owner, loaded afresh.
    static frmAbout* open(AppContext& context, QWidget* owner, MusicPlayerFactory players = {});

    void Form_Load();
    void GetSettingAbout();

    // The picture stores the hover swaps copy from (never shown themselves).
    QPixmap Image5, Image6, Image7, Image8, Image9, Image10, Image11, Image12, Image13, Image14;

    int clicksUp = 0;
    int clicksDown = 0;
    // The logo's top edge in twips (held in twips so the game's steps add up exactly).
    int logoTop() const { return m_logoTop; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* bd;
    VistaButton* VistaButton1;
    QLabel* cmdWeb;
    QLabel* Image2;
    QLabel* Image3;
    QLabel* Image4;
    QLabel* Label5;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    QLabel* Label8;
    QLabel* Label4;
    QGroupBox* Frame1;
    QLabel* Label6;

    void buildControls();
    void drawPictures();
    void reset();
    void hover(QObject* control);
    void clicked(QObject* control);
    void Image1_Click();
    void Image1_DblClick();
    void VistaButton1_Click();
    void openLink(const QString& address);

    AppContext& m_context;
    MusicPlayerFactory m_players;
    QList<QWidget*> m_controls;
    int m_logoTop = 120;
    bool m_doubleClicked = false; // the release that ends a double click is not another click
};
