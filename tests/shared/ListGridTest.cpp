#include "support/TestSupport.h"

#include "app/CsvReader.h"
#include "shared/Globals.h"
#include "shared/ListGrid.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

namespace {

class ListExport : public KinloomTest
{
protected:
    void SetUp() override
    {
        KinloomTest::SetUp();
        model.setHorizontalHeaderLabels({" Name ", "Secret", "\tNote"});
        addRow(QVariant::fromValue<qint64>(42), {"Ann \"Nan\" Lee", "x", "a, b"});
        addRow(QVariant(), {"  Bob\t", "y", "line one\r\nline two\nthree"});
        view.setObjectName("RelativeList");
        view.setModel(&model);
        view.setColumnHidden(1, true);
    }

    void addRow(const QVariant& tag, const QStringList& cells)
    {
        QList<QStandardItem*> items;
        for (const QString& c : cells)
            items << new QStandardItem(c);
        items.first()->setData(tag, Globals::RowTagRole);
        model.appendRow(items);
    }

    QStandardItemModel model;
    QTableView view;
};

int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

TEST_F(ListExport, WritesTheVisibleColumnsAsShownAndReadsBack)
{
    const QString chosen = dataFile("export"); // no extension: ".csv" is appended
    QDir().mkpath(dataFolder());
    dialogsSeam.files = {chosen};
    Globals::ExportCSV(view, "xxx");
    ASSERT_EQ(dialogsSeam.fileRequests.size(), 1);
    EXPECT_EQ(dialogsSeam.fileRequests[0].mode, FileRequest::Mode::Save);
    EXPECT_EQ(dialogsSeam.fileRequests[0].suggestedName, "RelativeList.csv");
    EXPECT_EQ(dialogsSeam.fileRequests[0].extension, "csv");
    EXPECT_EQ(dialogsSeam.texts(), QStringList({"Table data exported"}));

    const QString text = readFile(chosen + ".csv");
    EXPECT_EQ(text, "\"Key\",\"Name\",\"Note\",\r\n"
                    "\"42\",\"Ann \"\"Nan\"\" Lee\",\"a, b\",\r\n"
                    "\"\",\"Bob\",\"line one;line two;three\",\r\n");
    // The program's own reader keeps the comma and the line breaks inside their cells (it
    // drops every quote of a record).
    const QStringList records = Csv::records(text);
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[1].split('~').mid(0, 3), QStringList({"42", "Ann Nan Lee", "a, b"}));
    EXPECT_EQ(records[2].split('~').mid(0, 3), QStringList({"", "Bob", "line one;line two;three"}));

    // Over the file with the appended extension the user is asked first.
    dialogsSeam.files = {chosen, chosen};
    dialogsSeam.answers = {"No", "Yes"};
    model.removeRow(1);
    Globals::ExportCSV(view, "AncestorList");
    EXPECT_EQ(dialogsSeam.fileRequests.last().suggestedName, "AncestorList.csv");
    EXPECT_EQ(Csv::records(readFile(chosen + ".csv")).size(), 3); // answered No: untouched
    Globals::ExportCSV(view, "AncestorList");
    EXPECT_EQ(Csv::records(readFile(chosen + ".csv")).size(), 2);
    EXPECT_TRUE(dialogsSeam.answers.empty());
}

TEST_F(ListExport, ExtensionCancelAndFailure)
{
    QDir().mkpath(dataFolder());
    dialogsSeam.files = {dataFile("LIST.CSV"), "", dataFile("missing/folder/list")};
    Globals::ExportCSV(view, "xxx");
    EXPECT_TRUE(QFileInfo::exists(dataFile("LIST.CSV")));
    EXPECT_FALSE(QFileInfo::exists(dataFile("LIST.CSV.csv")));
    Globals::ExportCSV(view, "xxx"); // cancelled: nothing, no message
    Globals::ExportCSV(view, "xxx");
    EXPECT_EQ(dialogsSeam.texts(), QStringList({"Table data exported", "RelativeList export file error"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ListExportText, WidthEntriesHideColumns)
{
    Globals::ListSnapshot list;
    list.columnWidths = "50, 0%, 0";
    list.headings = {"A", "B", "C", "D"};
    EXPECT_EQ(Globals::ListExportText(list), "\"Key\",\"A\",\"B\",\"D\",\r\n"); // no rows: the header alone
    EXPECT_EQ(Globals::toCSV("", false), "\"\",");
    EXPECT_EQ(Globals::toCSV("a\r\nb\nc\rd\n\re", true), "\"a;b;c;d;;e\"");
    list.rows = {{"7", {"a", "b", "c"}}};
    EXPECT_EQ(Globals::ListExportText(list), "\"Key\",\"A\",\"B\",\"D\",\r\n\"7\",\"a\",\"b\",\"\",\r\n");
}

TEST(ListboxSort, OrdersNumbersAndTextsConsistently)
{
    using Globals::CompareCells;
    struct Case
    {
        const char *first, *second;
        int result;
    };
    for (const Case& c : {Case{"10", "9", 1}, Case{"a10", "a9", -1}, Case{"12", "1 200", -1}, Case{"7", "7.0", 0},
                          Case{"abc", "ABC", 0}, Case{"abc", "5", 1}, Case{"5", "abc", -1}, Case{"1,000", "999", 1},
                          Case{"-3", "2", -1}, Case{"", "0", 1}, Case{"1e5", "2", 1}, Case{"Émile", "émile", 0}})
        EXPECT_EQ(CompareCells(c.first, c.second), c.result) << c.first << " / " << c.second;

    // A strict weak ordering over a mixed column: never "a < b and b < a", and transitive.
    const QStringList cells = {"10", "9", "a10", "a9", "12", "1 200", "7", "7.0", "abc", "ABC",
                               "5", "", "-3", "1,000", "x", "+4", ".5", "1.", "-", "Zed"};
    for (const QString& a : cells)
        for (const QString& b : cells) {
            EXPECT_EQ(sign(CompareCells(a, b)), -sign(CompareCells(b, a))) << a.toStdString() << " / " << b.toStdString();
            for (const QString& c : cells)
                if (CompareCells(a, b) <= 0 && CompareCells(b, c) <= 0) {
                    EXPECT_LE(CompareCells(a, c), 0) << a.toStdString() << b.toStdString() << c.toStdString();
                }
        }

    QStandardItemModel model;
    for (const QString& c : cells)
        model.appendRow(new QStandardItem(c));
    EXPECT_EQ(Globals::ListboxSort(model, 0, 1, 0), 1);
    QVector<int> rows(cells.size());
    std::iota(rows.begin(), rows.end(), 0);
    std::sort(rows.begin(), rows.end(), [&](int a, int b) { return Globals::ListboxSort(model, a, b, 0) < 0; });
    EXPECT_EQ(model.item(rows.first())->text(), "-3");
    EXPECT_EQ(model.item(rows.last())->text(), "Zed");
}

TEST_F(ListExport, RowBackgrounds)
{
    view.selectionModel()->select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    model.appendRow(new QStandardItem("third"));
    App& a = app();
    QImage image(4, 4, QImage::Format_RGB32);
    const auto paintedRow = [&](int row) {
        image.fill(Qt::magenta);
        QPainter g(&image);
        Globals::PaintBackground(view, row, g, QRect(0, 0, 4, 4));
        g.end();
        return QColor(image.pixel(2, 2));
    };
    EXPECT_EQ(paintedRow(0), a.ColorGrid);
    EXPECT_EQ(paintedRow(1), a.ColorSelected);
    EXPECT_EQ(paintedRow(2), a.ColorGrid);
    EXPECT_EQ(paintedRow(-1), QColor(Qt::magenta));
    EXPECT_EQ(paintedRow(3), QColor(Qt::magenta));
    EXPECT_EQ(Globals::RowBackground(1, false), a.ColorWhite);
}
