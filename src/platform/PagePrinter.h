#pragma once

#include <QtGlobal>
#include <climits>

class QFont;
class QPainter;
class QPrinter;
class QString;

// Prints lines in a font from the top of the current page on, wrapping long lines at the page's
// width and going on to a new page when one is full. Only the pages of a range chosen in the
// printer dialog reach the paper.
class PagePrinter {
public:
    PagePrinter(QPrinter& printer, QPainter& painter);

    // One line of text (wrapped as needed).
    void print(const QString& text, const QFont& font);

private:
    bool chosen(int page) const { return page >= m_from && page <= m_to; }

    QPrinter& m_printer;
    QPainter& m_painter;
    qreal m_width = 0;
    qreal m_height = 0;
    qreal m_y = 0;
    int m_page = 1;
    int m_from = 1;
    int m_to = INT_MAX;
    bool m_printedAny = false;
};
