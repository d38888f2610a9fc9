#include "platform/PagePrinter.h"

#include <QFont>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

PagePrinter::PagePrinter(QPrinter& printer, QPainter& painter) : m_printer(printer), m_painter(painter)
{
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    m_width = page.width();
    m_height = page.height();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        m_from = printer.fromPage();
        m_to = printer.toPage() > 0 ? printer.toPage() : INT_MAX;
    }
}

void PagePrinter::print(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font, &m_printer);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal top = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(m_width);
        line.setPosition(QPointF(0, top));
        top += line.height();
    }
    layout.endLayout();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (m_y > 0 && m_y + line.height() > m_height) {
            ++m_page;
            m_y = 0;
            if (m_printedAny && chosen(m_page))
                m_printer.newPage();
        }
        if (chosen(m_page)) {
            line.draw(&m_painter, QPointF(0, m_y - line.y()));
            m_printedAny = true;
        }
        m_y += line.height();
    }
}
