#pragma once

#include "platform/AppContext.h"
#include "widgets/WindowKit.h"

#include <QPixmap>
#include <QWidget>

// A hidden logo window: a frameless picture; a left click does what the window says. The two logo
// windows are this one window in two designs.
class HiddenLogo : public QWidget {
    Q_OBJECT
public:
    struct Design {
        const char* name; // the window's object name
        int widthTwips;
        int heightTwips;
        QPixmap (*picture)(qreal devicePixelRatio);
        bool centred; // placed in the middle of the screen, or where the system puts it
    };

protected:
    HiddenLogo(AppContext& context, QWidget* owner, const Design& design);

    // Shows the one window of the kind (modeless), making it when it is not open yet.
    template <class Logo> static Logo* showOne(AppContext& context, QWidget* owner)
    {
        Logo* logo = context.window<Logo>([&]() -> Logo* {
            auto* made = new Logo(context, owner);
            made->load();
            return made;
        });
        return WindowKit::present(logo, {Qt::NonModal, WindowKit::Showing::Place::AsIs, false});
    }

    // The left click.
    virtual void clicked() = 0;

    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    AppContext& m_context;

private:
    void load();

    Design m_design;
    QPixmap m_picture;
};
