#include "ui/UiTestSupport.h"

#include "platform/PlainToolTip.h"

#include <QStandardItemModel>
#include <QScreen>
#include <QTableView>
#include <QTextDocument>

namespace {

// Texts Qt would take as markup, and plain ones it would not: each is shown as it stands,
// and a plain one reaches QToolTip unchanged.
TEST(PlainToolTip, ShowsEveryTextAsItStands)
{
    QWidget holder;
    holder.resize(100, 40);
    holder.show();
    for (const char* text : {"Erik <br><b>the Red", "<i>Ann</i>", "  <p>Two  blanks</p>",
                             "Line one <b>\nline two", "Plain Name", "a < b > c"}) {
        SCOPED_TRACE(text);
        const QString t = QString::fromUtf8(text);
        if (!Qt::mightBeRichText(t))
            EXPECT_EQ(PlainToolTip::shown(t), t);
        QToolTip::hideText();
        PlainToolTip::show(holder.mapToGlobal(QPoint(5, 5)), t, &holder);
        ASSERT_TRUE(QToolTip::isVisible());
        QString heard;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
                heard = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        EXPECT_EQ(heard, t);
    }
    QToolTip::hideText();
}

// A long stored text wraps at its blanks inside the screen, one that looks like markup as
// well as a plain one, and shows its tags as they stand.
TEST(PlainToolTip, ALongTextWrapsInsideTheScreen)
{
    QWidget holder;
    holder.resize(100, 40);
    holder.show();
    const int screen = holder.screen()->geometry().width();
    for (const char* start : {"<b>Grp</b> &amp; <img src=y>", "Grp and more"}) {
        SCOPED_TRACE(start);
        QString text = QString::fromUtf8(start);
        while (text.size() < 5000)
            text += QStringLiteral(" Descendants of Johann Baumer");
        if (Qt::mightBeRichText(text)) {
            const QString shown = PlainToolTip::shown(text);
            EXPECT_FALSE(shown.contains(QChar::Nbsp));
            QTextDocument doc;
            doc.setHtml(shown);
            EXPECT_EQ(doc.toPlainText(), text);
        }
        QToolTip::hideText();
        PlainToolTip::show(holder.mapToGlobal(QPoint(5, 5)), text, &holder);
        ASSERT_TRUE(QToolTip::isVisible());
        int shownTips = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible()) {
                ++shownTips;
                EXPECT_LE(w->width(), screen);
                EXPECT_GT(w->height(), 3 * w->fontMetrics().height()) << "wrapped over lines";
                EXPECT_EQ(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name), text);
            }
        EXPECT_EQ(shownTips, 1);
    }
    QToolTip::hideText();
}

// A widget's own tool tip and an item's in a view are shown as text, while toolTip() and
// the item's role keep the stored text for whoever else reads them.
TEST(PlainToolTip, KeptWidgetsAndItemsShowTheirStoredText)
{
    const QString name = QStringLiteral("Erik <br><b>the Red");
    QWidget bar;
    bar.resize(60, 20);
    bar.setToolTip(name);
    PlainToolTip::keep(&bar);
    bar.show();
    EXPECT_EQ(toolTipAt(&bar, QPoint(5, 5)), name);
    EXPECT_EQ(bar.toolTip(), name);

    QStandardItemModel model(2, 1);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("key")));
    model.item(0, 0)->setToolTip(name);
    model.setItem(1, 0, new QStandardItem(QStringLiteral("none")));
    QTableView view;
    view.setModel(&model);
    view.setToolTip(QStringLiteral("The <b>list</b> itself"));
    PlainToolTip::keep(&view);
    view.resize(200, 120);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(toolTipAt(view.viewport(), view.visualRect(model.index(0, 0)).center()), name);
    EXPECT_EQ(model.index(0, 0).data(Qt::ToolTipRole).toString(), name);
    // An item without one shows the list's.
    EXPECT_EQ(toolTipAt(view.viewport(), view.visualRect(model.index(1, 0)).center()),
              QStringLiteral("The <b>list</b> itself"));
    QToolTip::hideText();
}

} // namespace
