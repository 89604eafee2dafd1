#ifndef QORANALYZER_UNIFORMTABLEVIEW_H
#define QORANALYZER_UNIFORMTABLEVIEW_H

#include <QAbstractItemView>

class QHeaderView;

// A table view for a flat model of millions of rows, every row one height.
//
// QTableView keeps an entry per row in its vertical header and copies the
// whole list into new memory each time the row count passes a power of
// two: at ten million rows that stops the window for a fifth of a second.
// This view keeps nothing per row. Row r lies at r * rowHeight(), the
// vertical scroll bar counts rows, and the row numbers at the left are
// drawn for the rows in sight only. The columns have a QHeaderView of
// their own, as in QTableView.
//
// It looks and behaves as a QTableView with a grid: cells drawn by the
// item delegate, selection by cell or row, arrows, Page Up/Down and
// Ctrl+Home/End, a click on a row number selects the row.
//
//     view->setModel(&model);
//     view->setRowHeight(view->sizeHintForRow(0));   // rows as high as the first
//     view->resizeColumnsToContents();
class UniformTableView : public QAbstractItemView
{
    Q_OBJECT

public:
    explicit UniformTableView(QWidget* parent = nullptr);
    ~UniformTableView() override;

    void setModel(QAbstractItemModel* model) override;
    void setSelectionModel(QItemSelectionModel* selectionModel) override;

    QHeaderView* horizontalHeader() const { return header; }
    // The height of every row, its grid line included.
    int rowHeight() const { return rowPixels; }
    void setRowHeight(int height);
    // Rows wholly in sight.
    int visibleRows() const;
    // Sizes each column to its label and the texts of a sample of rows:
    // those in sight, then the nearest ones, at most the header's
    // resizeContentsPrecision() rows (all of them when that is -1).
    void resizeColumnsToContents();

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    // The delegates' height plus the grid line.
    int sizeHintForRow(int row) const override;
    // The delegates' width over the sampled rows plus the grid line.
    int sizeHintForColumn(int column) const override;

signals:
    // setRowHeight() took a new height.
    void rowHeightChanged(int height);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    class RowNumbers;
    friend class RowNumbers;

    int rowCount() const;
    int firstRow() const;
    // Draws the corner and the numbers of the rows in sight; `top` is the
    // y of the first row in the painter's coordinates.
    void paintRowNumbers(QPainter& painter, int width, int top) const;
    int rowNumbersWidth() const;
    // The rows to size a column by: in sight first, then the nearest.
    std::pair<int, int> sampledRows() const;

    QHeaderView* header;
    RowNumbers* rowNumbers;
    int rowPixels;
    bool laying = false;  // updateGeometries() moves the viewport, which calls it again
};

#endif
