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
