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

// The tool tip's label while one is shown.
QWidget* shownTip()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
            return w;
    return nullptr;
}

QString longText(const char* start)
{
    QString text = QString::fromUtf8(start);
    while (text.size() < 5000)
        text += QStringLiteral(" Descendants of Johann Baumer");
    return text;
}

// A long stored text wraps at its blanks inside the screen, one that looks like markup as
// well as a plain one, and shows its tags as they stand. Taller than the screen, it is cut
// with a mark where it fills the screen, and opens whole on it, its start at the top, also
// from a point at the screen's foot.
TEST(PlainToolTip, ALongTextWrapsAndOpensWholeOnTheScreen)
{
    QWidget holder;
    holder.resize(100, 40);
    holder.show();
    const QRect screen = holder.screen()->geometry();
    for (const char* start : {"<b>Grp</b> &amp; <img src=y>", "Grp and more"}) {
        SCOPED_TRACE(start);
        const QString text = longText(start);
        if (Qt::mightBeRichText(text)) {
            const QString shown = PlainToolTip::shown(text);
            EXPECT_FALSE(shown.contains(QChar::Nbsp));
            QTextDocument doc;
            doc.setHtml(shown);
            EXPECT_EQ(doc.toPlainText(), text);
        }
        for (const QPoint at : {holder.mapToGlobal(QPoint(5, 5)), screen.bottomLeft() + QPoint(5, -5)}) {
            QToolTip::hideText();
            PlainToolTip::show(at, text, &holder);
            ASSERT_TRUE(QToolTip::isVisible());
            QWidget* tip = shownTip();
            ASSERT_TRUE(tip);
            EXPECT_TRUE(screen.contains(tip->geometry())) << tip->x() << "," << tip->y() << " " << tip->width() << "x"
                                                          << tip->height();
            EXPECT_GT(tip->height(), screen.height() * 3 / 4) << "the room is used";
            const QString heard = QAccessible::queryAccessibleInterface(tip)->text(QAccessible::Name);
            // Cut at a blank, and marked.
            ASSERT_TRUE(heard.endsWith(QChar(0x2026))) << heard.right(40).toStdString();
            EXPECT_TRUE(text.startsWith(heard.chopped(1)));
            EXPECT_EQ(text.at(heard.size() - 1), QLatin1Char(' '));
        }
    }
    QToolTip::hideText();
}

// Bounded for screens from 1024 x 600 to 1366 x 768, the tip of a long text is never taller
// than the screen and fills most of it; a short text is left as it is.
TEST(PlainToolTip, ATipIsBoundedByTheHeightOfItsScreen)
{
    QWidget holder;
    holder.resize(100, 40);
    holder.show();
    const QString text = longText("Grp and more");
    for (const QRect screen : {QRect(0, 0, 1024, 600), QRect(0, 0, 1280, 720), QRect(1920, 0, 1366, 768)}) {
        SCOPED_TRACE(screen.height());
        const QString shown = PlainToolTip::shown(text, screen);
        QToolTip::hideText();
        QToolTip::showText(holder.mapToGlobal(QPoint(5, 5)), shown, &holder);
        QWidget* tip = shownTip();
        ASSERT_TRUE(tip);
        EXPECT_LE(tip->height(), screen.height());
        EXPECT_GT(tip->height(), screen.height() * 3 / 4);
        EXPECT_LE(tip->width(), screen.width());
    }
    EXPECT_EQ(PlainToolTip::shown(QStringLiteral("Plain Name"), QRect(0, 0, 1024, 600)), QStringLiteral("Plain Name"));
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
