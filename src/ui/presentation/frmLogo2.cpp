#include "ui/presentation/frmLogo2.h"

#include "platform/WindowServices.h"
#include "ui/presentation/PresentationArt.h"
#include "ui/presentation/frmLogo3.h"

frmLogo2::frmLogo2(AppContext& context, QWidget* owner)
    : HiddenLogo(context, owner, {"frmLogo2", 7095, 3825, &PresentationArt::logo2, true})
{
}

frmLogo2* frmLogo2::open(AppContext& context, QWidget* owner)
{
    return showOne<frmLogo2>(context, owner);
}

void frmLogo2::clicked()
{
    WindowServices::SetWindowIcons(this, QStringLiteral("AAA"), true);
    frmLogo3::open(m_context, nullptr);
}
