// The table view for long lists: drawn as QTableView draws the same rows,
// navigated and selected the same way, and it keeps up with a model of ten
// million rows.
#include "uniformtableview.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kRows = 40;

// Three columns of differing widths; the middle one is right-aligned.
QStandardItemModel* makeModel(QObject* parent)
{
    auto* model = new QStandardItemModel(kRows, 3, parent);
    model->setHorizontalHeaderLabels({"Time", "Size", "Callsign"});
    for (int row = 0; row < kRows; ++row) {
        model->setItem(row, 0, new QStandardItem(QString("12:00:%1.000").arg(row, 2, 10, QChar('0'))));
        auto* size = new QStandardItem(QString::number(row * 37));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model->setItem(row, 1, size);
        model->setItem(row, 2, new QStandardItem(row % 3 ? "KLM1234" : "IBK1NH"));
    }
    return model;
}

// A model that only counts its rows, so it can hold millions.
class CountingModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(index.row() * 10 + index.column()) : QVariant();
    }
    void grow(int count)
    {
        beginInsertRows(QModelIndex(), rows, rows + count - 1);
        rows += count;
        endInsertRows();
    }

private:
    int rows = 0;
};

template <typename View>
void setUp(View& view, QAbstractItemModel* model, bool alternate)
{
    view.setModel(model);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setAlternatingRowColors(alternate);
    view.resize(420, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
}

QImage grab(QWidget& widget)
{
    QApplication::processEvents();
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Side by side with QTableView over the same model: same size, same rows
// in sight, the same row selected; the pictures are identical, row
// numbers, column labels, grid, alternate rows, selection and focus, and
// with no rows at all.
TEST(UniformTableView, DrawsWhatQTableViewDraws)
{
    struct Case { bool alternate; bool focused; bool empty; };
    for (const Case& c : {Case{false, false, false}, Case{true, false, false}, Case{false, true, false},
                          Case{false, false, true}}) {
        const std::unique_ptr<QStandardItemModel> model(makeModel(nullptr));
        if (c.empty)
            model->removeRows(0, kRows);
        QTableView table;
        UniformTableView uniform;
        setUp(table, model.get(), c.alternate);
        setUp(uniform, model.get(), c.alternate);
        table.resizeColumnsToContents();
        uniform.resizeColumnsToContents();
        uniform.setRowHeight(table.verticalHeader()->defaultSectionSize());
        if (!c.empty) {
            EXPECT_EQ(uniform.sizeHintForRow(0), static_cast<QAbstractItemView&>(table).sizeHintForRow(0));
        }
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(uniform.horizontalHeader()->sectionSize(column), table.horizontalHeader()->sectionSize(column));

        QImage pictures[2];
        QAbstractItemView* views[] = {&table, &uniform};
        for (int v = 0; v < 2; ++v) {
            QAbstractItemView* view = views[v];
            view->setCurrentIndex(model->index(7, 1));
            view->verticalScrollBar()->setValue(3);
            // One window at a time has the focus.
            if (c.focused) {
                QApplication::setActiveWindow(view);
                view->setFocus();
                QApplication::processEvents();
                EXPECT_TRUE(view->hasFocus());
            } else {
                view->setFocusPolicy(Qt::NoFocus);
            }
            pictures[v] = grab(*view);
        }
        EXPECT_EQ(uniform.verticalScrollBar()->maximum(), table.verticalScrollBar()->maximum());
        ASSERT_EQ(pictures[1].size(), pictures[0].size());
        EXPECT_TRUE(pictures[1] == pictures[0])
            << "alternate rows " << c.alternate << ", focused " << c.focused << ", empty " << c.empty
            << ": pictures differ, saved in "
            << QDir::tempPath().toStdString();
        if (pictures[1] != pictures[0]) {
            pictures[0].save(QDir::temp().filePath("uniformtableview-expected.png"));
            pictures[1].save(QDir::temp().filePath("uniformtableview-actual.png"));
        }
    }
}

// Points and cells agree, after scrolling too; keys and clicks move and
// select as in QTableView.
TEST(UniformTableView, FindsCellsAndMovesLikeATable)
{
    const std::unique_ptr<QStandardItemModel> model(makeModel(nullptr));
    UniformTableView view;
    setUp(view, model.get(), false);
    view.setRowHeight(20);
    const int page = view.visibleRows();
    ASSERT_GT(page, 3);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), kRows - page);

    view.verticalScrollBar()->setValue(5);
    const QModelIndex cell = model->index(9, 2);
    const QRect rect = view.visualRect(cell);
    EXPECT_EQ(rect.top(), 4 * 20);
    EXPECT_EQ(rect.height(), 20);
    EXPECT_EQ(view.indexAt(rect.center()), cell);
    EXPECT_FALSE(view.indexAt(QPoint(rect.center().x(), (kRows - 5) * 20 + 1)).isValid());

    // A click selects the whole row.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(view.currentIndex(), cell);
    EXPECT_EQ(view.selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(view.selectionModel()->isRowSelected(9, QModelIndex()));

    struct Key { Qt::Key key; Qt::KeyboardModifiers modifiers; int row; int column; };
    view.horizontalHeader()->hideSection(1);
    const Key keys[] = {
        {Qt::Key_Down, {}, 10, 2},
        {Qt::Key_Left, {}, 10, 0},  // past the hidden column
        {Qt::Key_Left, {}, 10, 0},  // stays at the first
        {Qt::Key_PageDown, {}, 10 + page, 0},
        {Qt::Key_End, Qt::ControlModifier, kRows - 1, 2},
        {Qt::Key_Down, {}, kRows - 1, 2},
        {Qt::Key_Home, Qt::ControlModifier, 0, 0},
        {Qt::Key_Up, {}, 0, 0},
    };
    for (const Key& key : keys) {
        QTest::keyClick(&view, key.key, key.modifiers);
        EXPECT_EQ(view.currentIndex(), model->index(key.row, key.column)) << "key " << key.key;
        EXPECT_TRUE(view.selectionModel()->isRowSelected(key.row, QModelIndex()));
        // The current row is in sight.
        EXPECT_GE(key.row, view.verticalScrollBar()->value());
        EXPECT_LT(key.row, view.verticalScrollBar()->value() + page);
    }

    // A click on a row number selects that row.
    view.verticalScrollBar()->setValue(0);
    auto* rowNumbers = view.findChild<QWidget*>("rowNumbers");
    ASSERT_NE(rowNumbers, nullptr);
    const QPoint third(rowNumbers->width() / 2, view.viewport()->y() - rowNumbers->y() + 2 * 20 + 10);
    QTest::mouseClick(rowNumbers, Qt::LeftButton, {}, third);
    EXPECT_EQ(view.selectionModel()->selectedRows().value(0).row(), 2);

    view.scrollTo(model->index(30, 0));
    EXPECT_EQ(view.verticalScrollBar()->value(), 30 - page + 1);
    view.scrollTo(model->index(12, 0), QAbstractItemView::PositionAtTop);
    EXPECT_EQ(view.verticalScrollBar()->value(), 12);
}

// Ten million rows in batches: the scroll bar counts them all, the end
// is shown, and the view answers for the last row.
TEST(UniformTableView, FollowsAModelOfTenMillionRows)
{
    CountingModel model;
    UniformTableView view;
    setUp(view, &model, false);
    for (int batch = 0; batch < 100; ++batch) {
        model.grow(100000);
        view.scrollToBottom();
    }
    const int page = view.visibleRows();
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 10000000 - page);
    EXPECT_EQ(view.verticalScrollBar()->value(), 10000000 - page);
    const QModelIndex last = model.index(9999999, 1);
    EXPECT_EQ(view.indexAt(view.visualRect(last).center()), last);
    EXPECT_FALSE(grab(view).isNull());
}
