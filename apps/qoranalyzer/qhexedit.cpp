/*
 * Draws a byte array as rows of offset, hexadecimal and ASCII, placed in cells as wide as the
 * digit 0 of a fixed-width font. setData() resets layout, selection and scroll position, so
 * setSelection() has to come after the data it refers to. The scroll bars hold the position in
 * view, the vertical one in rows and the horizontal one in pixels, and paintEvent() works out from
 * them what to draw.
 */
#include "qhexedit.h"

#include <QFontDatabase>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kMargin = 4;  // pixels around the text
}

QHexEdit::QHexEdit(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    updateScrollBars();
}

void QHexEdit::setData(const QByteArray& data)
{
    bytes = data;
    // The layout has to match the new bytes before updateScrollBars() takes its row count and
    // before painting reads at its offsets.
    layout = HexLayout(bytes.size());
    selection = HexRange();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

void QHexEdit::setSelection(int begin, int end)
{
    selection = HexRange::clamped(begin, end, bytes.size());
    if (!selection.isEmpty()) {
        const int row = layout.rowOf(selection.begin());
        QScrollBar* bar = verticalScrollBar();
        const int visible = qMax(1, viewport()->height() / lineHeight());
        // Scrolls only when the row is out of view: with 10 visible rows from row 5, rows 5 to 14
        // leave the bar alone, while row 15 is moved to the top as far as the range allows.
        if (row < bar->value() || row >= bar->value() + visible)
            bar->setValue(row);
    }
    viewport()->update();
}

void QHexEdit::setReadOnly(bool value)
{
    readOnly = value;
}

int QHexEdit::lineHeight() const
{
    return fontMetrics().height();
}

int QHexEdit::cellWidth() const
{
    return fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

void QHexEdit::updateScrollBars()
{
    // At least one row counts as visible, even in a view lower than a line. With 100 rows and 20
    // visible the bar ends at 80, which puts row 99 last.
    const int visibleRows = qMax(1, (viewport()->height() - 2 * kMargin) / lineHeight());
    verticalScrollBar()->setRange(0, qMax(0, layout.rowCount() - visibleRows));
    verticalScrollBar()->setPageStep(visibleRows);
    const int width = HexLayout::lineCells() * cellWidth() + 2 * kMargin;
    horizontalScrollBar()->setRange(0, qMax(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void QHexEdit::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void QHexEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QPalette& pal = palette();
    painter.fillRect(viewport()->rect(), pal.base());

    const int cw = cellWidth();
    const int lh = lineHeight();
    const int ascent = fontMetrics().ascent();
    // Falls below zero when scrolled to the right, which shifts all columns together.
    const int x0 = kMargin - horizontalScrollBar()->value();
    const int firstRow = verticalScrollBar()->value();
    const int rowsInView = viewport()->height() / lh + 1;
    // Read as unsigned, since a negative octet would index before the start of kDigits.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    static const char kDigits[] = "0123456789ABCDEF";

    // The offset column on its own shade, like any hex editor.
    painter.fillRect(QRect(0, 0, x0 + (HexLayout::kOffsetDigits + 1) * cw, viewport()->height()),
                     pal.alternateBase());

    for (int i = 0; i < rowsInView; ++i) {
        const int row = firstRow + i;
        const int inRow = layout.octetsInRow(row);
        if (inRow == 0)
            break;
        const int top = kMargin + i * lh;
        painter.setPen(pal.color(QPalette::Dark));
        painter.drawText(x0, top + ascent, HexLayout::offsetText(layout.offsetAt(row, 0)));
        for (int column = 0; column < inRow; ++column) {
            const int offset = layout.offsetAt(row, column);
            const unsigned char octet = data[offset];
            const int hexX = x0 + HexLayout::hexCell(column) * cw;
            const int asciiX = x0 + HexLayout::asciiCell(column) * cw;
            const bool marked = selection.contains(offset);
            if (marked) {
                painter.fillRect(QRect(hexX, top, 2 * cw, lh), pal.highlight());
                painter.fillRect(QRect(asciiX, top, cw, lh), pal.highlight());
            }
            painter.setPen(marked ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
            const QChar hex[2] = {QLatin1Char(kDigits[octet >> 4]), QLatin1Char(kDigits[octet & 0x0F])};
            painter.drawText(hexX, top + ascent, QString(hex, 2));
            painter.drawText(asciiX, top + ascent, QString(HexLayout::asciiChar(octet)));
        }
    }
}
