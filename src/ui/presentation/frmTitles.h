#pragma once

#include "music/MusicPlayer.h"

#include <QWidget>
#include <memory>

class AppContext;
class QLabel;
class QPlainTextEdit;
class QTimer;

// The full-screen credits: a block of white text rises from below the screen's bottom edge and
// starts again from below once it has left the top, with the music playing until a click or a
// character key closes the window.
class frmTitles : public QWidget {
    Q_OBJECT
public:
    frmTitles(AppContext& context, QWidget* owner, std::unique_ptr<MusicPlayer> player);
    ~frmTitles() override;

    // Shows the credits modally over owner; player plays their music while they are open.
    static frmTitles* open(AppContext& context, QWidget* owner, std::unique_ptr<MusicPlayer> player);

    void Form_Load();
    // One step of the scroll; tmrCast calls it every 10 ms.
    void tmrCast_Timer();

    // The block's top edge and height, and the screen's height, in twips.
    int castTop() const { return m_top; }
    int castHeight() const { return m_height; }
    int screenHeight() const { return m_screenHeight; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* fraCast;
    QPlainTextEdit* Text1;
    QLabel* lblCast;
    QTimer* tmrCast;

    void placeBlock();

    AppContext& m_context;
    std::unique_ptr<MusicPlayer> m_player;
    int m_top = 0;
    int m_height = 0;
    int m_screenHeight = 0;
};
