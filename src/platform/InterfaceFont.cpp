#include "platform/InterfaceFont.h"

#include <QApplication>

QFont interfaceFont()
{
    QFont font = QApplication::font();
    font.setFamilies(
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica"), font.family()});
    font.setPointSizeF(8.25);
    return font;
}
