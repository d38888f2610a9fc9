#pragma once

#include <QWidget>

class AppContext;
class QLabel;
class QTimer;

// The splash window: it grows from nothing to 400 × 200 in the middle of the screen, waits a
// moment and hands over to the main window. A click on the picture hands over at once; a hidden
// spot in its middle opens the first logo window.
class frmLogo : public QWidget {
    Q_OBJECT
public:
    explicit frmLogo(AppContext& context);

    // Shows the splash window (modeless); its handOver signal asks for the main window.
    static frmLogo* open(AppContext& context);

    void Form_Load();
    void GetSettingLogo();
    // Timer1, every 10 ms: grow and re-centre. Timer2, 100 ms after full size: hand over.
    void Timer1_Timer();
    void Timer2_Timer();

    // The window's size as the growth holds it, in twips.
    int widthTwips() const { return m_width; }
    int heightTwips() const { return m_height; }

signals:
    // The splash has closed and the main window should show; sent once whatever the user clicks.
    void handOver();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Image1;
    QLabel* Label1;
    QTimer* Timer1;
    QTimer* Timer2;

    void finish();

    AppContext& m_context;
    int m_width = 0;
    int m_height = 0;
    bool m_finished = false;
};
