#include "catalogue/TitleListModel.h"
#include "ui/main/frmMain.h"

#include <QLabel>

namespace {

// Beyond this many, one re-sort of the whole list is far quicker than finding each place in turn
// (each insertion shifts every position after it); the list ends up the same.
constexpr int OneByOneLimit = 200;

} // namespace

void frmMain::addUpdatedEntries(const QVector<TitleRow>& rows)
{
    if (rows.size() <= OneByOneLimit) {
        for (const TitleRow& row : rows)
            m_titles->insert(row);
    } else {
        QVector<TitleRow> all;
        all.reserve(m_titles->rowCount() + rows.size());
        for (int i = 0; i < m_titles->rowCount(); ++i)
            all.append(TitleRow{m_titles->id(i), m_titles->title(i)});
        all += rows;
        m_titles->setRows(std::move(all));
    }
    lblCount->setText(QStringLiteral("Количество записей: ") + QString::number(m_titles->rowCount()));
}
