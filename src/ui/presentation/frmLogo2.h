#pragma once

#include "ui/presentation/HiddenLogo.h"

// The first hidden logo window: a picture in the middle of the screen; a click leads to the second.
class frmLogo2 : public HiddenLogo {
    Q_OBJECT
public:
    frmLogo2(AppContext& context, QWidget* owner);

    // Shows the one frmLogo2 (modeless), opening it when it is not open yet.
    static frmLogo2* open(AppContext& context, QWidget* owner);

protected:
    void clicked() override;
};
