/*
 * Shows a table whose rows all have one height, so a row's place is computed, not stored: y = (row
 * - firstRow()) * rowPixels. The vertical scroll bar counts rows, the horizontal one pixels. Hit
 * testing, painting and selection work from these two values and from the header, which holds the
 * widths, order and hiding of the columns. updateGeometries() derives margins, child positions and
 * scroll ranges, and has to run after a change of row count, row height or columns. The row
 * numbers are a child widget that calls back into the view to paint.
 */
#include "uniformtableview.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <limits>

namespace {
// Pixel distances to rows far out of sight pass the range of an int.
int clampedInt(qint64 pixels)
{
    // For example, 200,000,000 rows of 20 pixels give 4,000,000,000, which becomes 2,147,483,647
    // instead of wrapping to a negative number.
    return int(qBound<qint64>(std::numeric_limits<int>::min(), pixels, std::numeric_limits<int>::max()));
}
}  // namespace

// The row numbers at the left, with the corner above them.
class UniformTableView::RowNumbers : public QWidget
{
public:
    explicit RowNumbers(UniformTableView* view) : QWidget(view), view(view) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // This widget starts level with the header, above the viewport, so the difference of the
        // two y positions is the header's height, where row numbers begin.
        view->paintRowNumbers(painter, width(), view->viewport()->y() - y());
    }

    // A click on a row's number selects the row, as in QTableView.
    void mousePressEvent(QMouseEvent* event) override
    {
        // With a header of 25 pixels and rows of 20, a click at y = 70 gives (70 - 25) / 20 = 2,
        // the third row in sight. A click above `top` is on the corner and is ignored.
        const int top = view->viewport()->y() - y();
        if (!view->model() || event->button() != Qt::LeftButton || event->pos().y() < top)
            return;
        const int row = view->firstRow() + (event->pos().y() - top) / view->rowHeight();
        if (row >= view->rowCount())
            return;
        // Visual position 0 is the leftmost column even after columns were moved. The header
        // answers -1 when it has no columns, hence the lower bound.
        const int column = qMax(0, view->header->logicalIndex(0));
        const QModelIndex index = view->model()->index(row, column, view->rootIndex());
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

private:
    UniformTableView* view;
};

// The row height starts as the style's default for vertical header sections and stays until
// setRowHeight() changes it.
UniformTableView::UniformTableView(QWidget* parent)
    : QAbstractItemView(parent), header(new QHeaderView(Qt::Horizontal, this)), rowNumbers(new RowNumbers(this)),
      rowPixels(style()->pixelMetric(QStyle::PM_HeaderDefaultSectionSizeVertical, nullptr, this))
{
    rowNumbers->setObjectName(QStringLiteral("rowNumbers"));
    header->setSectionsClickable(true);
    header->setHighlightSections(true);
    // Rows scroll by item because firstRow() reads the scroll bar's value as a row number; columns
    // scroll by pixel because the header's offset is in pixels.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    // A column change alters the header's length, and with it the horizontal scroll range, as well
    // as the place of the cells.
    const auto relayout = [this] {
        updateGeometries();
        viewport()->update();
    };
    connect(header, &QHeaderView::sectionResized, this, relayout);
    connect(header, &QHeaderView::sectionMoved, this, relayout);
    connect(header, &QHeaderView::sectionCountChanged, this, relayout);
    connect(header, &QHeaderView::geometriesChanged, this, relayout);
}

UniformTableView::~UniformTableView()
{
    // The header still reports while QWidget takes the children down.
    header->disconnect(this);
}

void UniformTableView::setModel(QAbstractItemModel* model)
{
    // The header needs the model first: the base call creates a selection model and hands it to
    // setSelectionModel(), and the header refuses one that works on a different model from its
    // own.
    header->setModel(model);
    QAbstractItemView::setModel(model);
}

void UniformTableView::setSelectionModel(QItemSelectionModel* selectionModel)
{
    QAbstractItemView::setSelectionModel(selectionModel);
    // The column labels go bold while a selected cell is under them.
    header->setSelectionModel(selectionModel);
}

void UniformTableView::setRowHeight(int height)
{
    // The height is a divisor in visibleRows(), indexAt() and the painting, so it must stay above
    // zero. An unchanged height emits no signal, so two views that pass their heights to each
    // other do not loop.
    if (height <= 0 || height == rowPixels)
        return;
    rowPixels = height;
    updateGeometries();
    viewport()->update();
    // The number column may keep its size when the height changes, so it is told to repaint.
    rowNumbers->update();
    emit rowHeightChanged(height);
}

int UniformTableView::visibleRows() const
{
    // Counts whole rows only: 210 pixels at 20 a row give 10. Code that also needs the row cut by
    // the lower edge adds one.
    return viewport()->height() / rowPixels;
}

int UniformTableView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int UniformTableView::firstRow() const
{
    return verticalScrollBar()->value();
}

void UniformTableView::resizeColumnsToContents()
{
    // The header asks its parent view for sizeHintForColumn() and takes the wider of that and its
    // own label.
    header->resizeSections(QHeaderView::ResizeToContents);
}

// Gives the rows to measure for a column's width as a half-open range, so that a long table need
// not be read as a whole.
std::pair<int, int> UniformTableView::sampledRows() const
{
    const int rows = rowCount();
    // The header's precision is the number of rows to look at: 0 means those in sight, a negative
    // value all of them.
    const int sample = header->resizeContentsPrecision();
    if (sample < 0)
        return {0, rows};
    const int first = qMin(firstRow(), rows);
    const int last = int(qMin<qint64>(rows, qint64(first) + qMax(sample, visibleRows() + 1)));
    // Near the end the range is extended upwards to keep the sample full. With 5000 rows, the
    // first in sight 4900, 30 whole rows visible and a sample of 1000, `last` is 5000 and the
    // range {4000, 5000}. With a sample of 0 and the first row 100 it is {100, 131}.
    return {qMax(0, last - qMax(sample, last - first)), last};
}

int UniformTableView::sizeHintForRow(int row) const
{
    // One pixel more for the grid line, which paintEvent() draws on the row's last pixel line.
    return QAbstractItemView::sizeHintForRow(row) + 1;
}

int UniformTableView::sizeHintForColumn(int column) const
{
    if (!model())
        return -1;
    // Style and font must be settled before the delegate measures with them.
    ensurePolished();
    const QStyleOptionViewItem option = viewOptions();
    int hint = 0;
    const auto [first, last] = sampledRows();
    for (int row = first; row < last; ++row) {
        const QModelIndex index = model()->index(row, column, rootIndex());
        hint = qMax(hint, itemDelegate(index)->sizeHint(option, index).width());
    }
    // The extra pixel is the grid line at the column's right edge. A table without rows gives 1,
    // which leaves the width to the header's label.
    return hint + 1;
}

QRect UniformTableView::visualRect(const QModelIndex& index) const
{
    // A hidden column, or an index under another parent, has no place on screen and gets an empty
    // rectangle.
    if (!index.isValid() || index.parent() != rootIndex() || header->isSectionHidden(index.column()))
        return QRect();
    // Viewport coordinates, not clipped: rows above the first one in sight get a negative y. The
    // product is formed in 64 bits and then clamped.
    return QRect(header->sectionViewportPosition(index.column()),
                 clampedInt(qint64(index.row() - firstRow()) * rowPixels),
                 header->sectionSize(index.column()), rowPixels);
}

void UniformTableView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model())
        return;
    const int row = index.row();
    // At least one, so that a viewport lower than a single row still scrolls to the row asked for.
    const int page = qMax(1, visibleRows());
    int top = firstRow();
    switch (hint) {
    // Moves no further than needed: with top 10 and a page of 5, row 15 gives top 11, so rows 11
    // to 15 are in sight.
    case EnsureVisible:
        if (row < top)
            top = row;
        else if (row >= top + page)
            top = row - page + 1;
        break;
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - page + 1;
        break;
    case PositionAtCenter:
        top = row - page / 2;
        break;
    }
    // `top` may be negative or past the end here, as for row 0 at the bottom or in the centre; the
    // scroll bar limits it to its range.
    verticalScrollBar()->setValue(top);

    // Columns are brought into sight whatever the hint. For one wider than the viewport the left
    // edge wins: from 300 to 900 in a viewport of 400, qMin(300, 500) scrolls to 300.
    const int left = header->sectionPosition(index.column());
    const int right = left + header->sectionSize(index.column());
    QScrollBar* bar = horizontalScrollBar();
    if (left < bar->value())
        bar->setValue(left);
    else if (right > bar->value() + viewport()->width())
        bar->setValue(qMin(left, right - viewport()->width()));
}

QModelIndex UniformTableView::indexAt(const QPoint& point) const
{
    // Division rounds towards zero, so without this test y = -5 would count as the first row in
    // sight.
    if (!model() || point.y() < 0)
        return QModelIndex();
    const qint64 row = firstRow() + point.y() / rowPixels;
    // The header adds its own scroll offset to x and answers -1 to the right of the last column.
    const int column = header->logicalIndexAt(point.x());
    if (row >= rowCount() || column < 0)
        return QModelIndex();
    return model()->index(int(row), column, rootIndex());
}

QModelIndex UniformTableView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const int rows = rowCount();
    const int columns = header->count();
    if (rows == 0 || columns == 0)
        return QModelIndex();
    const QModelIndex current = currentIndex();
    // Without a current cell, a cursor key starts at the leftmost column of the first row in
    // sight, not at the top of the table.
    if (!current.isValid())
        return model()->index(firstRow(), qMax(0, header->logicalIndex(0)), rootIndex());

    // Held in 64 bits so that a page step near the largest int cannot overflow before the row is
    // bounded below.
    qint64 row = current.row();
    // Movement goes by visual position, since left and right mean what is on screen and columns
    // may have been moved.
    int visual = header->visualIndex(current.column());
    int step = 0;  // the way along the columns, past hidden ones
    const int page = qMax(1, visibleRows());
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (cursorAction) {
    case MoveUp: --row; break;
    case MoveDown: ++row; break;
    case MovePageUp: row -= page; break;
    case MovePageDown: row += page; break;
    case MoveLeft:
    case MovePrevious: step = -1; break;
    case MoveRight:
    case MoveNext: step = 1; break;
    case MoveHome:
        visual = 0;
        step = 1;
        if (ctrl)
            row = 0;
        break;
    case MoveEnd:
        visual = columns - 1;
        step = -1;
        if (ctrl)
            row = rows - 1;
        break;
    }
    row = qBound<qint64>(0, row, rows - 1);
    // Home and End already stand on their target column; their step only tells which way to go on
    // if that column is hidden.
    if (cursorAction != MoveHome && cursorAction != MoveEnd)
        visual += step;
    // Up and down have step 0; the fallback of 1 keeps the loop from standing still on a hidden
    // column.
    while (visual >= 0 && visual < columns && header->isSectionHidden(header->logicalIndex(visual)))
        visual += step ? step : 1;
    // No shown column lay that way, so the cursor keeps its column. With five columns and the last
    // two hidden, moving right from position 2 runs through 3 and 4 to 5 and returns to 2.
    if (visual < 0 || visual >= columns)
        visual = header->visualIndex(current.column());
    return model()->index(int(row), header->logicalIndex(visual), rootIndex());
}

int UniformTableView::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

int UniformTableView::verticalOffset() const
{
    // The scroll bar counts rows, but the base class expects an offset in pixels.
    return clampedInt(qint64(firstRow()) * rowPixels);
}

bool UniformTableView::isIndexHidden(const QModelIndex& index) const
{
    return header->isSectionHidden(index.column());
}

void UniformTableView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    // A drag up or to the left gives a rectangle of negative size; normalized, its top left corner
    // really is the upper left one.
    const QRect box = rect.normalized();
    const QModelIndex topLeft = indexAt(box.topLeft());
    const QModelIndex bottomRight = indexAt(box.bottomRight());
    if (!selectionModel() || !topLeft.isValid() || !bottomRight.isValid())
        return;
    // Moved columns can put the higher logical column on the left, while a selection range needs
    // its lower numbers first.
    const int top = qMin(topLeft.row(), bottomRight.row());
    const int bottom = qMax(topLeft.row(), bottomRight.row());
    const int left = qMin(topLeft.column(), bottomRight.column());
    const int right = qMax(topLeft.column(), bottomRight.column());
    selectionModel()->select(QItemSelection(model()->index(top, left, rootIndex()),
                                            model()->index(bottom, right, rootIndex())),
                             command);
}

QRegion UniformTableView::visualRegionForSelection(const QItemSelection& selection) const
{
    // Ranges are cut to the rows in sight, so a selection of the whole table costs no more than
    // one of a single page, and the pixel products stay small.
    const int top = firstRow();
    const int bottom = top + visibleRows();  // the row cut by the lower edge too
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        const int first = qMax(range.top(), top);
        const int last = qMin(range.bottom(), bottom);
        if (first > last)
            continue;
        // One rectangle per column, because neighbours in logical order may lie apart on screen or
        // be hidden.
        for (int column = range.left(); column <= range.right(); ++column) {
            if (!header->isSectionHidden(column))
                region += QRect(header->sectionViewportPosition(column), (first - top) * rowPixels,
                                header->sectionSize(column), (last - first + 1) * rowPixels);
        }
    }
    return region;
}

int UniformTableView::rowNumbersWidth() const
{
    const int rows = rowCount();
    if (rows == 0)
        return 0;
    QStyleOptionHeader option;
    option.initFrom(rowNumbers);
    option.orientation = Qt::Vertical;
    // The last row stands for all: with numbers that count up it has the most digits, so going
    // from 99 to 100 rows widens the column at the next layout.
    option.text = model()->headerData(rows - 1, Qt::Vertical).toString();
    // Room for the number in bold, the look of a selected row.
    QFont bold = rowNumbers->font();
    bold.setBold(true);
    option.fontMetrics = QFontMetrics(bold);
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), rowNumbers).width();
}

void UniformTableView::updateGeometries()
{
    // Setting the margins resizes the viewport, and that leads back here; the header's signals do
    // so too. The flag ends such nested calls at once.
    if (laying)
        return;
    laying = true;
    const int headerHeight = header->isHidden() ? 0 : qMax(header->minimumHeight(), header->sizeHint().height());
    const int numbersWidth = rowNumbersWidth();
    // The margins come first, because the viewport's new geometry is the basis for everything
    // below.
    setViewportMargins(numbersWidth, headerHeight, 0, 0);
    const QRect area = viewport()->geometry();
    header->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);
    rowNumbers->setGeometry(area.left() - numbersWidth, area.top() - headerHeight, numbersWidth,
                            area.height() + headerHeight);

    const int page = qMax(1, visibleRows());
    QScrollBar* rows = verticalScrollBar();
    // The highest value puts the last row at the lower edge: 100 rows with 10 whole ones in sight
    // give 0 to 90, and 90 shows rows 90 to 99.
    rows->setRange(0, qMax(0, rowCount() - page));
    rows->setSingleStep(1);
    rows->setPageStep(page);
    QScrollBar* columns = horizontalScrollBar();
    columns->setRange(0, qMax(0, header->length() - area.width()));
    columns->setSingleStep(qMax(1, rowPixels));
    columns->setPageStep(area.width());
    // A shorter range may have pulled the scroll value back, and the header has to stand at the
    // same offset as the cells.
    header->setOffset(columns->value());
    laying = false;
    // Called last, so that open editors are placed by the new geometry.
    QAbstractItemView::updateGeometries();
}

void UniformTableView::scrollContentsBy(int dx, int dy)
{
    if (dx)
        header->setOffset(horizontalScrollBar()->value());
    if (dy)
        rowNumbers->update();
    // Repaints instead of shifting the pixels, since a vertical step counts rows, not pixels.
    viewport()->update();
}

void UniformTableView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    // Rows added below the one cut by the lower edge change no cell in sight, so a table growing
    // at its end does not repaint its cells all the time.
    if (start <= firstRow() + visibleRows())
        viewport()->update();
    rowNumbers->update();
}

void UniformTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    // The numbers show the selection too but are a widget of their own, which the base class does
    // not repaint.
    rowNumbers->update();
}

void UniformTableView::paintEvent(QPaintEvent* event)
{
    const int rows = rowCount();
    const int top = firstRow();
    const QRect dirty = event->rect();
    // `last` is one past the last row to paint. The bottom of a QRect is inclusive: 199 with rows
    // of 20 gives 9, plus one is 10 rows from `top`.
    const int last = int(qMin<qint64>(rows, top + qint64(dirty.bottom()) / rowPixels + 1));
    const int first = top + qMax(0, dirty.top()) / rowPixels;
    if (first >= last || header->count() == 0)
        return;

    QPainter painter(viewport());
    QStyleOptionViewItem option = viewOptions();
    if (isActiveWindow())
        option.state |= QStyle::State_Active;
    const QModelIndex current = currentIndex();
    const bool focus = hasFocus() || viewport()->hasFocus();
    // The grid ends with the last row and the last column.
    const int gridBottom = (last - top) * rowPixels - 1;
    // Lines stop where the columns end when these are narrower than the viewport.
    const int gridRight = qMin(dirty.right(), header->length() - horizontalOffset() - 1);
    const QColor gridColor = QColor::fromRgba(uint(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));

    // The header answers -1 for a place without a column; that means the first column on the left
    // side and the last one on the right.
    const int firstVisual = qMax(0, header->visualIndexAt(dirty.left()));
    int lastVisual = header->visualIndexAt(dirty.right());
    if (lastVisual < 0)
        lastVisual = header->count() - 1;
    for (int row = first; row < last; ++row) {
        const int y = (row - top) * rowPixels;
        for (int visual = firstVisual; visual <= lastVisual; ++visual) {
            const int column = header->logicalIndex(visual);
            if (header->isSectionHidden(column))
                continue;
            const QModelIndex index = model()->index(row, column, rootIndex());
            // A fresh copy for each cell, so that selected, disabled or focus marks do not carry
            // over to the next.
            QStyleOptionViewItem cell = option;
            // The last pixel in each direction is left free for the grid lines.
            cell.rect = QRect(header->sectionViewportPosition(column), y, header->sectionSize(column) - 1, rowPixels - 1);
            // Goes by the row's number, not its place on screen, so stripes move with their rows
            // when scrolling.
            if (alternatingRowColors() && (row & 1))
                cell.features |= QStyleOptionViewItem::Alternate;
            if (selectionModel() && selectionModel()->isSelected(index))
                cell.state |= QStyle::State_Selected;
            if (!(model()->flags(index) & Qt::ItemIsEnabled)) {
                cell.state &= ~QStyle::State_Enabled;
                cell.palette.setCurrentColorGroup(QPalette::Disabled);
            } else if (cell.state & QStyle::State_Enabled) {
                cell.palette.setCurrentColorGroup(QPalette::Normal);
            }
            if (focus && index == current)
                cell.state |= QStyle::State_HasFocus;
            // The row panel goes beneath, then the delegate paints the cell's content over it.
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &cell, &painter, this);
            itemDelegate(index)->paint(&painter, cell, index);
        }
        // Set again for each row, since the delegates paint with the same painter and may leave
        // another pen.
        painter.setPen(gridColor);
        painter.drawLine(dirty.left(), y + rowPixels - 1, gridRight, y + rowPixels - 1);
    }
    painter.setPen(gridColor);
    for (int visual = firstVisual; visual <= lastVisual; ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        // Vertical lines are drawn once per column over the whole painted height, not cell by
        // cell.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
        painter.drawLine(x, qMax(0, dirty.top()), x, qMin(dirty.bottom(), gridBottom));
    }
}

void UniformTableView::paintRowNumbers(QPainter& painter, int width, int top) const
{
    QStyleOptionHeader corner;
    corner.initFrom(rowNumbers);
    corner.state = QStyle::State_Raised | (isEnabled() ? QStyle::State_Enabled : QStyle::State_None);
    if (isActiveWindow())
        corner.state |= QStyle::State_Active;
    corner.position = QStyleOptionHeader::OnlyOneSection;
    // The corner covers the header's height, `top`; its options then serve as the pattern for each
    // row's section.
    corner.rect = QRect(0, 0, width, top);
    style()->drawControl(QStyle::CE_Header, &corner, &painter, rowNumbers);

    const int rows = rowCount();
    const int first = firstRow();
    // One more than the whole rows, for the row cut by the lower edge.
    const int last = int(qMin<qint64>(rows, first + qint64(visibleRows()) + 1));
    for (int row = first; row < last; ++row) {
        QStyleOptionHeader section = corner;
        section.orientation = Qt::Vertical;
        section.section = row;
        section.text = model()->headerData(row, Qt::Vertical).toString();
        section.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        // A single row is tested first, since it is both the beginning and the end.
        section.position = rows == 1      ? QStyleOptionHeader::OnlyOneSection
                           : row == 0        ? QStyleOptionHeader::Beginning
                           : row == rows - 1 ? QStyleOptionHeader::End
                                             : QStyleOptionHeader::Middle;
        // A selected row's number is drawn pressed and bold.
        if (selectionModel() && selectionModel()->rowIntersectsSelection(row, rootIndex()))
            section.state |= QStyle::State_On;
        // One selected cell is enough for the bold look above; the pressed look takes a row
        // selected as a whole.
        if (selectionModel() && selectionModel()->isRowSelected(row, rootIndex()))
            section.state |= QStyle::State_Sunken;
        // The same arithmetic as for the cells, moved down by the header: with `top` 25 and rows
        // of 20, the third row in sight starts at 65, beside its cells at 40 in the viewport.
        section.rect = QRect(0, top + (row - first) * rowPixels, width, rowPixels);
        painter.save();  // a bold label leaves its font behind
        style()->drawControl(QStyle::CE_Header, &section, &painter, rowNumbers);
        painter.restore();
    }
}
