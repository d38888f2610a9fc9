#include "ui/presentation/frmLogo3.h"

#include "platform/WindowServices.h"
#include "ui/presentation/PresentationArt.h"
#include "ui/presentation/frmLogo2.h"

frmLogo3::frmLogo3(AppContext& context, QWidget* owner)
    : HiddenLogo(context, owner, {"frmLogo3", 7125, 4770, &PresentationArt::logo3, false})
{
}

frmLogo3* frmLogo3::open(AppContext& context, QWidget* owner)
{
    return showOne<frmLogo3>(context, owner);
}

void frmLogo3::clicked()
{
    WindowServices::SetWindowIcons(this, QStringLiteral("AAA"), true);
    if (auto* first = m_context.existingWindow<frmLogo2>())
        first->close();
    close();
}
