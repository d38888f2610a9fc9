#include "ui/find/frmFind.h"

#include "catalogue/Categories.h"
#include "find/FindIndex.h"
#include "platform/AppContext.h"
#include "platform/InterfaceFont.h"
#include "platform/WindowServices.h"
#include "widgets/Twips.h"
#include "widgets/VistaButton.h"
#include "widgets/WindowKit.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTreeWidget>

namespace {

constexpr int TableRole = Qt::UserRole;
constexpr int IdRole = Qt::UserRole + 1;
constexpr int MarkedRole = Qt::UserRole + 2;

// The found text with the matched words in bold, everything else as plain text.
QString markedHtml(const QString& marked)
{
    QString html;
    QString run;
    for (const QChar c : marked) {
        if (c == FindHit::HitStart || c == FindHit::HitEnd) {
            html += run.toHtmlEscaped();
            run.clear();
            html += c == FindHit::HitStart ? QStringLiteral("<b>") : QStringLiteral("</b>");
        } else {
            run += c;
        }
    }
    return html + run.toHtmlEscaped();
}

QString plain(QString marked)
{
    marked.remove(FindHit::HitStart);
    marked.remove(FindHit::HitEnd);
    return marked;
}

// Paints a cell's text with its matched words in bold, on one line, cut at the cell's edge.
class MarkedTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant marked = index.data(MarkedRole);
        if (!marked.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.text.clear();
        cell.widget->style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

        QTextDocument document;
        document.setDefaultFont(cell.font);
        document.setDocumentMargin(0);
        document.setHtml(QStringLiteral("<span style=\"white-space:pre\">") + markedHtml(marked.toString()) +
                         QStringLiteral("</span>"));
        const QRect text = cell.widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget);
        painter->save();
        painter->setClipRect(text);
        painter->translate(text.left(), text.top() + (text.height() - document.size().height()) / 2);
        QAbstractTextDocumentLayout::PaintContext context;
        const bool selected = cell.state & QStyle::State_Selected;
        context.palette.setColor(QPalette::Text,
                                 cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        document.documentLayout()->draw(painter, context);
        painter->restore();
    }
};

} // namespace

frmFind::frmFind(AppContext& context, QWidget* owner, FindIndex& index)
    : QWidget(owner), m_context(context), m_index(index)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Поиск по всем записям"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Twips::px(9615), Twips::px(6135));
    setFont(interfaceFont());
    WindowKit::paintBackground(this);

    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setGeometry(Twips::rect(120, 120, 9375, 315));
    txtFind->setPlaceholderText(QStringLiteral("Слова из названия или текста записи"));
    WindowKit::paintBackground(txtFind);

    lstResults = new QTreeWidget(this);
    lstResults->setObjectName(QStringLiteral("lstResults"));
    lstResults->setGeometry(Twips::rect(120, 540, 9375, 4815));
    lstResults->setColumnCount(3);
    lstResults->setHeaderLabels({QStringLiteral("Раздел"), QStringLiteral("Название"), QStringLiteral("Текст")});
    lstResults->setRootIsDecorated(false);
    lstResults->setUniformRowHeights(true);
    lstResults->setSelectionMode(QAbstractItemView::SingleSelection);
    lstResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstResults->setItemDelegate(new MarkedTextDelegate(lstResults));
    lstResults->header()->setStretchLastSection(true);
    lstResults->setColumnWidth(0, Twips::px(1935));
    lstResults->setColumnWidth(1, Twips::px(2535));
    WindowKit::paintBackground(lstResults);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setGeometry(Twips::rect(120, 5535, 4695, 255));

    prgIndex = new QProgressBar(this);
    prgIndex->setObjectName(QStringLiteral("prgIndex"));
    prgIndex->setGeometry(Twips::rect(4920, 5535, 1455, 255));
    prgIndex->setTextVisible(false);
    prgIndex->hide();

    cmdShow = new VistaButton(this);
    cmdShow->setObjectName(QStringLiteral("cmdShow"));
    cmdShow->setCaption(QStringLiteral("Показать"));
    cmdShow->setGeometry(Twips::rect(6600, 5475, 1395, 375));
    cmdClose = new VistaButton(this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setCaption(QStringLiteral("Закрыть"));
    cmdClose->setGeometry(Twips::rect(8100, 5475, 1395, 375));

    setTabOrder(txtFind, lstResults);
    connect(txtFind, &QLineEdit::textChanged, this, [this] { txtFind_Change(); });
    connect(lstResults, &QTreeWidget::itemActivated, this, [this] { cmdShow_Click(); });
    connect(cmdShow, &VistaButton::Click, this, &frmFind::cmdShow_Click);
    connect(cmdClose, &VistaButton::Click, this, &QWidget::close);
    connect(&m_index, &FindIndex::stateChanged, this, &frmFind::indexStateChanged);
    connect(&m_index, &FindIndex::progress, this, &frmFind::indexProgress);
    txtFind->installEventFilter(this);
    lstResults->installEventFilter(this);
}

frmFind* frmFind::open(AppContext& context, QWidget* owner, FindIndex& index)
{
    frmFind* window = WindowKit::present(context.window<frmFind>([&] {
        auto* made = new frmFind(context, owner, index);
        made->Form_Load();
        return made;
    }),
                                         {});
    window->txtFind->setFocus();
    window->txtFind->selectAll();
    // Another program may have changed the catalogue since the index was last looked at, and the
    // program itself since the results were shown.
    index.checkCatalogue();
    window->txtFind_Change();
    return window;
}

void frmFind::Form_Load()
{
    WindowServices::SetWindowIcons(this, QStringLiteral("AAA"), false);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    showStatus();
}

void frmFind::txtFind_Change()
{
    lstResults->clear();
    const QVector<FindHit> hits = m_index.search(txtFind->text(), MostResults);
    m_found = static_cast<int>(hits.size());
    QList<QTreeWidgetItem*> items;
    for (const FindHit& hit : hits) {
        const Category* category = Categories::byTable(hit.table);
        auto* item =
            new QTreeWidgetItem({category ? category->display() : hit.table, plain(hit.title), plain(hit.snippet)});
        item->setData(0, TableRole, hit.table);
        item->setData(0, IdRole, hit.id);
        item->setData(1, MarkedRole, hit.title);
        item->setData(2, MarkedRole, hit.snippet);
        items.append(item);
    }
    lstResults->addTopLevelItems(items);
    if (!items.isEmpty())
        lstResults->setCurrentItem(items.front());
    showStatus();
}

void frmFind::showStatus()
{
    switch (m_index.state()) {
    case FindIndex::State::Building:
        lblStatus->setText(QStringLiteral("Готовится поиск по всем записям…"));
        prgIndex->show();
        break;
    case FindIndex::State::Unavailable:
        lblStatus->setText(QStringLiteral("Поиск по всем записям недоступен: ") + m_index.problem());
        prgIndex->hide();
        break;
    case FindIndex::State::Ready:
        prgIndex->hide();
        if (txtFind->text().trimmed().isEmpty())
            lblStatus->setText(QString());
        else if (!m_index.searchError().isEmpty())
            lblStatus->setText(QStringLiteral("Поиск не удался: ") + m_index.searchError());
        else if (m_found == 0)
            lblStatus->setText(QStringLiteral("Ничего не найдено"));
        else if (m_found >= MostResults)
            lblStatus->setText(QStringLiteral("Показаны первые %1 записей").arg(m_found));
        else
            lblStatus->setText(QStringLiteral("Найдено записей: %1").arg(m_found));
        break;
    }
}

void frmFind::indexStateChanged()
{
    // The results of a finished index replace the empty ones shown while it was being made.
    if (m_index.state() == FindIndex::State::Ready)
        txtFind_Change();
    else
        showStatus();
}

void frmFind::indexProgress(qint64 done, qint64 total)
{
    prgIndex->setRange(0, 1000);
    prgIndex->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
}

bool frmFind::hasResults() const
{
    return lstResults->topLevelItemCount() > 0;
}

void frmFind::cmdShow_Click()
{
    const QTreeWidgetItem* item = lstResults->currentItem();
    if (!item)
        return;
    // The window steps aside for the entry; Ctrl+F brings it back with its results, F3 goes on.
    hide();
    emit entryChosen(item->data(0, TableRole).toString(), item->data(0, IdRole).toLongLong());
}

void frmFind::showNext()
{
    const int count = lstResults->topLevelItemCount();
    if (count == 0)
        return;
    const int current = lstResults->indexOfTopLevelItem(lstResults->currentItem());
    lstResults->setCurrentItem(lstResults->topLevelItem((current + 1) % count));
    cmdShow_Click();
}

bool frmFind::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        cmdShow_Click();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_F3:
        showNext();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        // The search box keeps the focus while the arrows walk through the results.
        if (watched == txtFind) {
            QKeyEvent copy(key->type(), key->key(), key->modifiers());
            QCoreApplication::sendEvent(lstResults, &copy);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
