// A look at the push button's faces: the five resting looks, a disabled and a live button, the sizes the
// windows use, and the three picture strips magnified. Not installed; run it under a (virtual) display.
// Optional: --grab FILE saves the window as a picture and exits.

#include "widgets/VistaButton.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace {

// Always shows one cell of the resting strip, whatever the pointer does.
class PinnedButton : public VistaButton {
public:
    PinnedButton(int cell, QWidget* parent) : VistaButton(parent), m_pin(cell)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        Redraw();
    }

protected:
    void PaintCell(const QImage&) override { VistaButton::PaintCell(pc.cell(m_pin)); }

private:
    int m_pin;
};

QLabel* caption(const QString& text, int x, int y, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

void magnified(const QString& title, const PictureStrip& strip, int y, QWidget* parent)
{
    caption(title, 10, y + 30, parent);
    auto* l = new QLabel(parent);
    l->setPixmap(QPixmap::fromImage(strip.image().scaled(strip.image().size() * 4)));
    l->move(90, y);
    l->adjustSize();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption grab(QStringLiteral("grab"), QStringLiteral("Save the window to FILE and exit."),
                                  QStringLiteral("FILE"));
    parser.addOption(grab);
    parser.process(app);

    QWidget window;
    window.setWindowTitle(QStringLiteral("VistaButton gallery"));
    window.setAutoFillBackground(true);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(236, 233, 216));
    window.setPalette(pal);
    window.resize(560, 440);

    const QStringList looks = {QStringLiteral("Normal"), QStringLiteral("Pressed"), QStringLiteral("Disabled"),
                               QStringLiteral("Hover"), QStringLiteral("Highlighted")};
    caption(QStringLiteral("Resting looks (pc cells 0-4), 97 x 25:"), 10, 8, &window);
    for (int i = 0; i < looks.size(); ++i) {
        auto* b = new PinnedButton(i, &window);
        b->setGeometry(10 + i * 105, 28, 97, 25);
        b->setCaption(looks.at(i));
        if (i == 2)
            b->setEnabledState(false);
    }

    caption(QStringLiteral("Live: disabled, State = 1, focused with an access key:"), 10, 64, &window);
    auto* disabled = new VistaButton(&window);
    disabled->setGeometry(10, 84, 97, 25);
    disabled->setCaption(QStringLiteral("Отключена"));
    disabled->setEnabled(false);
    auto* highlighted = new VistaButton(&window);
    highlighted->setGeometry(115, 84, 97, 25);
    highlighted->setCaption(QStringLiteral("Выделена"));
    highlighted->setState(1);
    auto* focused = new VistaButton(&window);
    focused->setGeometry(220, 84, 97, 25);
    focused->setCaption(QStringLiteral("&Открыть"));
    QObject::connect(focused, &VistaButton::Click, focused,
                     [focused] { focused->setCaption(QStringLiteral("&Нажата")); });

    caption(QStringLiteral("Sizes 18 x 21, 97 x 25, 65 x 17:"), 10, 120, &window);
    auto* small = new VistaButton(&window);
    small->setGeometry(10, 140, 18, 21);
    small->setCaption(QString());
    auto* typical = new VistaButton(&window);
    typical->setGeometry(40, 140, 97, 25);
    typical->setCaption(QStringLiteral("Добавить"));
    auto* print = new VistaButton(&window);
    print->setGeometry(150, 140, 65, 17);
    print->setCaption(QStringLiteral("Печать"));

    magnified(QStringLiteral("pc"), VistaButtonStrips::restingLooks(), 180, &window);
    magnified(QStringLiteral("moves"), VistaButtonStrips::hoverFade(), 262, &window);
    magnified(QStringLiteral("downs"), VistaButtonStrips::releaseFade(), 344, &window);

    window.show();
    window.activateWindow();
    window.setAttribute(Qt::WA_KeyboardFocusChange); // show the focus mark as after a Tab
    focused->setFocus(Qt::TabFocusReason);

    if (parser.isSet(grab)) {
        const QString file = parser.value(grab);
        QTimer::singleShot(300, &window, [&window, file] {
            const bool ok = window.grab().save(file);
            QCoreApplication::exit(ok ? 0 : 1);
        });
    }
    return app.exec();
}
