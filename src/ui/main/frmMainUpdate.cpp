#include "catalogue/TitleListModel.h"
#include "ui/main/frmMain.h"

#include <QLabel>

void frmMain::addUpdatedEntries(const QVector<TitleRow>& rows)
{
    for (const TitleRow& row : rows)
        m_titles->insert(row);
    lblCount->setText(QStringLiteral("Количество записей: ") + QString::number(m_titles->rowCount()));
}
