#include "support/TestSupport.h"

#include "shared/ListGrid.h"
#include "shared/ListRowDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

const QColor base(Qt::magenta);     // the view's own background, where no row is
const QColor highlight(Qt::blue);   // the style's selection highlight
const QColor highlightText(Qt::white);

class ListRowDelegateTest : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        // Tags as the template list has them: above 0 for a saved row, 0 or less otherwise.
        for (int row = 0; row < 5; ++row) {
            QList<QStandardItem*> cells;
            for (int column = 0; column < 3; ++column)
                cells << new QStandardItem(QStringLiteral("MM"));
            cells.first()->setData(row % 2 == 0 ? row + 1 : 0, Globals::RowTagRole);
            model.appendRow(cells);
        }
        view.setModel(&model);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        QPalette colours = view.palette();
        colours.setColor(QPalette::Base, base);
        colours.setColor(QPalette::Highlight, highlight);
        colours.setColor(QPalette::HighlightedText, highlightText);
        colours.setColor(QPalette::Text, Qt::darkGreen);
        view.setPalette(colours);
        QFont big = view.font();
        big.setPixelSize(24);
        big.setBold(true);
        view.setFont(big);
        for (int column = 0; column < 3; ++column)
            view.setColumnWidth(column, 120);
        view.verticalHeader()->setDefaultSectionSize(34);
        view.resize(420, 320);
        view.show();
    }

    ListRowDelegate* attach(ListRowDelegate::Rules rules)
    {
        return ListRowDelegate::Attach(&view, rules);
    }

    QImage shot()
    {
        QApplication::processEvents();
        return view.viewport()->grab().toImage();
    }

    QRect cell(int row, int column) const { return view.visualRect(model.index(row, column)); }

    // A point of the cell that the left-aligned text never reaches.
    static QColor background(const QImage& image, const QRect& cell)
    {
        return image.pixelColor(cell.right() - 4, cell.top() + 3);
    }

    // The darkest pixel of the cell: the text colour, where its strokes are solid.
    static QColor darkest(const QImage& image, const QRect& cell)
    {
        QColor found = Qt::white;
        for (int y = cell.top() + 1; y < cell.bottom() - 1; ++y)
            for (int x = cell.left() + 1; x < cell.right() - 1; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() + c.green() + c.blue() < found.red() + found.green() + found.blue())
                    found = c;
            }
        return found;
    }

    // The left and right ends of the text's strokes in the cell.
    static std::pair<int, int> inkSpan(const QImage& image, const QRect& cell, const QColor& ink)
    {
        int left = cell.right(), right = cell.left();
        for (int y = cell.top() + 1; y < cell.bottom() - 1; ++y)
            for (int x = cell.left() + 1; x < cell.right() - 1; ++x)
                if (image.pixelColor(x, y) == ink) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return {left, right};
    }

    static bool near(const QColor& a, const QColor& b)
    {
        return std::abs(a.red() - b.red()) <= 24 && std::abs(a.green() - b.green()) <= 24 &&
               std::abs(a.blue() - b.blue()) <= 24;
    }

    QStandardItemModel model;
    QTableView view;
};

} // namespace

TEST_F(ListRowDelegateTest, AlternatesRowColoursAndMarksTheSelectedRowInEveryColumn)
{
    attach(ListRowDelegate::RowBackground);
    const App& a = app();
    const auto expectRows = [&](const QVector<QColor>& colours) {
        const QImage image = shot();
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(background(image, cell(row, column)), colours[row]) << "row " << row << " column " << column;
        // Below the last row the view's own background stays.
        const QRect last = cell(4, 0);
        EXPECT_EQ(image.pixelColor(last.center().x(), last.bottom() + 20), base);
    };
    expectRows({a.ColorGrid, a.ColorWhite, a.ColorGrid, a.ColorWhite, a.ColorGrid});
    view.selectRow(2);
    expectRows({a.ColorGrid, a.ColorWhite, a.ColorSelected, a.ColorWhite, a.ColorGrid});
    // The colour follows the row's place, so a removed row recolours the rows after it.
    model.removeRow(0);
    const QImage image = shot();
    EXPECT_EQ(background(image, cell(0, 0)), a.ColorGrid);
    EXPECT_EQ(background(image, cell(1, 1)), a.ColorSelected);
    EXPECT_EQ(background(image, cell(2, 2)), a.ColorGrid);

    model.removeRows(0, model.rowCount());
    const QImage empty = shot();
    EXPECT_EQ(empty.pixelColor(10, 10), base);
    EXPECT_EQ(empty.pixelColor(empty.width() / 2, empty.height() / 2), base);
}

TEST_F(ListRowDelegateTest, EachRuleLeavesTheOtherPartToTheStyle)
{
    const App& a = app();
    struct Case
    {
        const char* name;
        ListRowDelegate::Rules rules;
        QColor selectedBackground;
        bool blackText;
    };
    const Case cases[] = {
        {"both rules", ListRowDelegate::BothRules, a.ColorSelected, true},
        {"background only", ListRowDelegate::RowBackground, a.ColorSelected, false},
        {"text only", ListRowDelegate::CellText, highlight, true},
    };
    view.selectRow(2);
    // Column 1: the current cell (column 0) may carry the style's focus frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        attach(c.rules);
        const QImage image = shot();
        EXPECT_EQ(background(image, cell(2, 1)), c.selectedBackground);
        const QColor selectedText = darkest(image, cell(2, 1));
        const QColor plainText = darkest(image, cell(1, 1));
        if (c.blackText) {
            EXPECT_TRUE(near(selectedText, a.ColorBlack)) << selectedText.name().toStdString();
            EXPECT_TRUE(near(plainText, a.ColorBlack)) << plainText.name().toStdString();
        } else {
            // The style's white highlight text on the selection colour: nothing dark.
            EXPECT_GT(selectedText.lightness(), 150) << selectedText.name().toStdString();
            EXPECT_TRUE(near(plainText, Qt::darkGreen)) << plainText.name().toStdString();
        }
    }
}

TEST_F(ListRowDelegateTest, TextColourHookAndRightAlignedSecondColumn)
{
    const App& a = app();
    ListRowDelegate* delegate = attach(ListRowDelegate::BothRules);
    delegate->setTextColor([&a](const QModelIndex& index) {
        return index.siblingAtColumn(0).data(Globals::RowTagRole).toLongLong() <= 0 ? a.ColorGrey : a.ColorBlack;
    });
    delegate->alignSecondColumnRight();
    view.selectRow(1);
    const QImage image = shot();
    EXPECT_TRUE(near(darkest(image, cell(0, 2)), a.ColorBlack));
    EXPECT_TRUE(near(darkest(image, cell(1, 2)), a.ColorGrey)) << darkest(image, cell(1, 2)).name().toStdString();
    EXPECT_TRUE(near(darkest(image, cell(3, 0)), a.ColorGrey));

    const QColor ink = darkest(image, cell(0, 0));
    for (int column = 0; column < 3; ++column) {
        const QRect place = cell(0, column);
        const auto [left, right] = inkSpan(image, place, ink);
        ASSERT_LT(left, right) << "column " << column;
        if (column == 1)
            EXPECT_GT(left, place.center().x()) << "column 1 is right-aligned";
        else
            EXPECT_LT(right, place.center().x()) << "column " << column << " keeps the default";
    }
}
