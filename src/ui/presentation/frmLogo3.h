#pragma once

#include "ui/presentation/HiddenLogo.h"

// The second hidden logo window; a click on it closes both logo windows.
class frmLogo3 : public HiddenLogo {
    Q_OBJECT
public:
    frmLogo3(AppContext& context, QWidget* owner);

    // Shows the one frmLogo3 (modeless), opening it when it is not open yet.
    static frmLogo3* open(AppContext& context, QWidget* owner);

protected:
    void clicked() override;
};
