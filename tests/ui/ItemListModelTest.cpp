#include "pages/relative/merge/CandidateModel.h"
#include "pages/relatives_list/RelativeListModel.h"
#include "ui/ItemListModel.h"

#include <QSignalSpy>
#include <QStandardItem>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A list model filled row by row, reached through what every such model offers.
struct FillModel
{
    const char* kind;
    std::unique_ptr<QAbstractItemModel> model;
    std::function<void()> hold;
    std::function<void(const QString&)> append;
    std::function<void()> release;
    std::function<void()> clear;
};

std::vector<FillModel> fillModels()
{
    std::vector<FillModel> out;
    {
        auto* m = new ItemListModel(0, 2);
        out.push_back({"item list", std::unique_ptr<QAbstractItemModel>(m), [m] { m->Hold(); },
                       [m](const QString& t) { m->Append({new QStandardItem(t), new QStandardItem(t + QStringLiteral("!"))}); },
                       [m] { m->Release(); }, [m] { m->Clear(); }});
    }
    {
        auto* m = new CandidateModel;
        out.push_back({"merge candidates", std::unique_ptr<QAbstractItemModel>(m), [m] { m->Hold(); },
                       [m](const QString& t) { m->Append(CandidateModel::MakeRow(1, t, QStringLiteral("0"))); },
                       [m] { m->Release(); }, [m] { m->Clear(); }});
    }
    {
        auto* m = new RelativeListModel;
        out.push_back({"relatives list", std::unique_ptr<QAbstractItemModel>(m), [m] { m->Hold(); },
                       [m](const QString& t) {
                           RelativeListRow r;
                           r.Tag = 1;
                           r.Cells[0] = t;
                           m->AppendRow(std::move(r));
                       },
                       [m] { m->Release(); }, [m] { m->Clear(); }});
    }
    return out;
}

QStringList shown(const QAbstractItemModel& model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, 0).data().toString();
    return out;
}

TEST(FillModelTest, HeldRowsArriveInOneResetAndAClearDropsTheQueue)
{
    for (FillModel& f : fillModels()) {
        QAbstractItemModel& model = *f.model;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

        f.hold();
        for (int i = 0; i < 5; ++i)
            f.append(QString::number(i));
        EXPECT_EQ(model.rowCount(), 0) << f.kind << ": unseen while held";
        // A newer fill clears the list while the older one is held: the queued rows go.
        f.clear();
        f.append(QStringLiteral("a"));
        f.append(QStringLiteral("b"));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        f.release();
        EXPECT_EQ(shown(model), (QStringList{QStringLiteral("a"), QStringLiteral("b")})) << f.kind;
        EXPECT_EQ(reset.count(), 1) << f.kind;
        EXPECT_EQ(inserted.count(), 0) << f.kind;
        f.release();
        EXPECT_EQ(reset.count(), 1) << f.kind << ": a second release has nothing to show";

        // Outside a hold a row goes in at once; held rows join shown ones without a reset.
        f.append(QStringLiteral("c"));
        EXPECT_EQ(inserted.count(), 1) << f.kind;
        f.hold();
        f.append(QStringLiteral("d"));
        f.append(QStringLiteral("e"));
        f.release();
        EXPECT_EQ(shown(model).size(), 5) << f.kind;
        EXPECT_EQ(shown(model).last(), QStringLiteral("e")) << f.kind;
        EXPECT_EQ(reset.count(), 1) << f.kind;

        // Rows still queued when the model goes are freed with it.
        f.hold();
        f.append(QStringLiteral("left"));
    }
}

} // namespace

// The relatives list finds a relative's rows by its index, which follows rows added and
// removed one at a time (a command deleting thousands) without being made anew: after every
// step it gives what a look over the rows gives.
TEST(RelativeListIndexTest, FindsEveryTagsRowsThroughRemovalsAndAppends)
{
    RelativeListModel model;
    const auto append = [&](qint64 tag) {
        RelativeListRow r;
        r.Tag = tag;
        model.AppendRow(std::move(r));
    };
    const auto scanned = [&](qint64 tag) {
        QVector<int> rows;
        for (int r = 0; r < model.rowCount(); ++r)
            if (model.Tag(r) == tag)
                rows << r;
        return rows;
    };
    const auto agrees = [&](const char* step) {
        for (qint64 tag = 0; tag < 8; ++tag) {
            const QVector<int> rows = scanned(tag);
            ASSERT_EQ(model.FindRows(tag), rows) << step << ", tag " << tag;
            ASSERT_EQ(model.FindRow(tag), rows.isEmpty() ? -1 : rows.first()) << step << ", tag " << tag;
        }
    };
    for (int i = 0; i < 40; ++i)
        append(i % 7); // tags repeat: a relative listed for several profiles
    agrees("filled");
    for (int row : {0, 39 - 1, 17, 17, 5}) {
        model.RemoveRow(row);
        agrees("a row removed");
    }
    append(3);
    append(7);
    agrees("rows added after removals");
    while (model.rowCount() > 0) {
        model.RemoveRow(model.rowCount() / 2);
        agrees("removing every row");
    }
    append(2);
    agrees("a row added to the emptied list");
}
