#pragma once

#include <QWidget>

class AppContext;
class QLabel;

// The joke window: a picture and a caption, gone at the first click.
class xyu : public QWidget {
    Q_OBJECT
public:
    xyu();

    // Makes (or raises) the single joke window, centred on the screen.
    static xyu* open(AppContext& context);

    void Form_Load();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* Label1;

    QPixmap m_picture;
};
