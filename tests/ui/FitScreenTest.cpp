#include "UiTestSupport.h"

#include "platform/FitText.h"
#include "platform/ResizeMyControls.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"
#include "ui/WindowPlacement.h"

#include <QAbstractScrollArea>
#include <QMenuBar>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace {

// Inside a list or a scrolled area a widget may stand past the edge: the area scrolls to it.
bool scrolled(const QWidget* w, const QWidget* page)
{
    for (const QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// The kit nearest above the widget that was set up for its own widget.
const ResizeMyControls* kitAbove(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        for (const ResizeMyControls* kit : p->findChildren<ResizeMyControls*>())
            if (kit->target() == p)
                return kit;
    return nullptr;
}

// Shows the page and, as a user would open them, the panels it shows on demand.
void openPage(PagePanel* pages, int index)
{
    pages->SetValue(index);
    QApplication::processEvents();
    for (int pass = 0; pass < 3; ++pass) {
        for (QWidget* w : pages->Page(index)->findChildren<QWidget*>())
            if (!w->isWindow() && w->isHidden() && !qobject_cast<ResizeMyControls*>(w))
                w->show();
        QApplication::processEvents();
    }
}

// What the page shows outside the window, columns past their list, one-line captions wider
// than their control, and the program's buttons whose caption keeps another scale than the
// page around them.
QStringList faultsOf(QWidget* page, const QWidget* content)
{
    QStringList faults;
    const QRect window = content->rect();
    const QRect place(page->mapTo(content, QPoint(0, 0)), page->size());
    if (!window.contains(place))
        faults << QStringLiteral("page at %1,%2 %3x%4 outside the window")
                      .arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(page) || qobject_cast<ResizeMyControls*>(w) || scrolled(w, page) ||
            w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect r(w->mapTo(content, QPoint(0, 0)), w->size());
        if (!window.contains(r))
            faults << QStringLiteral("%1 at %2,%3 %4x%5 outside the window")
                          .arg(pathOf(w)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        const auto* label = qobject_cast<const QLabel*>(w);
        if (const int over = FitText::Overflow(w); over > 0 && !(label && label->wordWrap()))
            faults << QStringLiteral("caption %1 (%2) %3 px too wide").arg(pathOf(w), FitText::Caption(w)).arg(over);
        if (const auto* list = qobject_cast<const QTableView*>(w); list && list->model()) {
            int columns = 0;
            for (int c = 0; c < list->model()->columnCount(); ++c)
                if (!list->isColumnHidden(c))
                    columns += list->columnWidth(c);
            if (columns > list->viewport()->width())
                faults << QStringLiteral("list %1: columns %2 > %3")
                              .arg(pathOf(w)).arg(columns).arg(list->viewport()->width());
        }
        if (const auto* button = qobject_cast<const CustomButton*>(w)) {
            const ResizeMyControls* around = kitAbove(w);
            const float r = button->ResizeMyControls1()->ratio;
            if (around && std::abs(r - around->ratio) > 0.06f)
                faults << QStringLiteral("button %1 scaled %2, its panel %3").arg(pathOf(w)).arg(r).arg(around->ratio);
        }
    }
    return faults;
}

class FitScreenTest : public MainWindowTest
{
protected:
    void newMain()
    {
        app().setMainSeam(&mainSeam);
        main.reset();
        main = std::make_unique<Main>();
        app().setMainSeam(main.get());
    }

    void setScreen(const QRect& area)
    {
        WindowPlacement::SetAvailableAreaHook([area](const QWidget*) { return area; });
    }

    QStringList pageFaults(const QVector<int>& order)
    {
        QStringList faults;
        for (int i : order) {
            openPage(main->myPagePanel(), i);
            for (const QString& f : faultsOf(main->myPagePanel()->Page(i), main->content()))
                faults << QStringLiteral("page %1: %2").arg(i).arg(f);
        }
        return faults;
    }
};

TEST_F(FitScreenTest, EveryPageFirstShownAfterAResizeFitsTheWindow)
{
    const QVector<int> forward{0, 1, 2, 3, 4, 5, 6, 7};
    const QVector<int> backward{7, 6, 5, 4, 3, 2, 1, 0};
    struct Case
    {
        const char* name;
        QSize window; // empty: the design size
        QVector<int> order;
    };
    const Case cases[] = {
        {"1014 x 560", QSize(1014, 560), forward},
        {"1014 x 560, pages the other way", QSize(1014, 560), backward},
        {"design size", QSize(), forward},
    };
    for (const Case& c : cases) {
        newMain();
        app().UseResizeMyControls = true;
        app().AppLoaded = true;
        showMain();
        const QSize window = c.window.isEmpty()
                                 ? QSize(Main::DesignWidth, Main::DesignHeight + main->menuBar()->height())
                                 : c.window;
        main->resize(window);
        QApplication::processEvents();
        ASSERT_EQ(main->size(), window) << c.name;
        const QStringList faults = pageFaults(c.order);
        EXPECT_TRUE(faults.isEmpty()) << c.name << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(FitScreenTest, TheMainWindowOpensInsideTheScreensRoom)
{
    struct Case
    {
        const char* name;
        QRect area;
        bool smaller;
    };
    const Case cases[] = {
        {"roomy screen", QRect(0, 0, 1920, 1080), false},
        {"1024 x 600 screen", QRect(0, 0, 1024, 600), true},
        {"1024 x 600 under a task bar", QRect(0, 40, 1024, 560), true},
    };
    for (const Case& c : cases) {
        setScreen(c.area);
        newMain();
        // Window resizing stays off: a screen too small for the design scales the pages all
        // the same, once the program has loaded.
        app().UseResizeMyControls = false;
        app().AppLoaded = false;
        showMain();
        EXPECT_TRUE(c.area.contains(main->frameGeometry()))
            << c.name << ": window at " << main->frameGeometry().x() << "," << main->frameGeometry().y() << " "
            << main->frameGeometry().width() << "x" << main->frameGeometry().height();
        EXPECT_EQ(ResizeMyControls::ScreenTooSmall(), c.smaller) << c.name;
        if (!c.smaller) {
            EXPECT_EQ(main->content()->size(), QSize(Main::DesignWidth, Main::DesignHeight)) << c.name;
            continue;
        }
        EXPECT_EQ(main->frameGeometry().size(), c.area.size()) << c.name << ": the largest size that fits";
        app().AppLoaded = true;
        main->displayVersionMsg();
        QApplication::processEvents();
        EXPECT_LT(main->ResizeMyControls1()->ratio, 0.9f) << c.name;
        const QStringList faults = pageFaults({0, 1, 2, 3, 4, 5, 6, 7});
        EXPECT_TRUE(faults.isEmpty()) << c.name << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace
