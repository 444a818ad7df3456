#include "UiTestSupport.h"

#include "platform/FitText.h"
#include "platform/ResizeMyControls.h"
#include "ui/CustomControls.h"
#include "ui/PagePanel.h"
#include "ui/TabContainer.h"
#include "ui/WindowPlacement.h"

#include <QAbstractScrollArea>
#include <QMenuBar>
#include <QMoveEvent>
#include <QHash>
#include <QTableView>

#include <algorithm>
#include <optional>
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

// The tab captions and buttons of the program's own, which scale their captions with a kit
// of their own: that kit's scale, and the caption as it stands in full.
const ResizeMyControls* ownKit(const QWidget* w, QString* caption, QString* shown)
{
    if (const auto* button = qobject_cast<const CustomButton*>(w))
        return button->ResizeMyControls1();
    if (const auto* tab = qobject_cast<const TabContainer*>(w)) {
        *caption = tab->Caption;
        *shown = tab->lblCaption()->text();
        return tab->ResizeMyControls1();
    }
    return nullptr;
}

// What the page shows outside a frame that holds it (every ancestor up to the window's
// content, a frame scaled twice shows only against its page), columns past their list,
// captions wider or taller than their control, and the program's buttons and tabs whose
// caption keeps another scale than the page around them or is cut.
// Below the smallest screen the program is made for (1024 x 600) the fonts reach their floor:
// there only the places are checked, and that a tab caption cut to its room says so.
struct Overhangs
{
    // How far each control reaches past each frame at the design size, where the control
    // tables place a few one or two pixels past their frame's edge.
    QHash<QString, int> design;
    double scale = 1.0;
    int allowed(const QString& key) const
    {
        const int at = design.value(key, 0);
        return at > 0 ? int(std::ceil(at * scale)) + 1 : 0;
    }
};

int overhang(const QRect& r, const QRect& frame)
{
    return std::max({frame.left() - r.left(), frame.top() - r.top(), r.right() - frame.right(),
                     r.bottom() - frame.bottom(), 0});
}

QStringList faultsOf(QWidget* page, const QWidget* content, Overhangs* overhangs, bool captions)
{
    QStringList faults;
    const QRect window = content->rect();
    const QRect place(page->mapTo(content, QPoint(0, 0)), page->size());
    if (!window.contains(place))
        faults << QStringLiteral("page at %1,%2 %3x%4 outside the window")
                      .arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(page) || qobject_cast<ResizeMyControls*>(w) || scrolled(w, page) ||
            w->objectName().startsWith(QLatin1String("qt_")) || w->size().isEmpty())
            continue;
        for (const QWidget* frame = w->parentWidget(); frame && frame != content->parentWidget();
             frame = frame->parentWidget()) {
            const QRect r(w->mapTo(frame, QPoint(0, 0)), w->size());
            const QString key = pathOf(w) + QLatin1Char('|') + pathOf(frame);
            const int over = overhang(r, frame->rect());
            if (!overhangs->scale) {
                overhangs->design.insert(key, over);
                continue;
            }
            if (over > overhangs->allowed(key))
                faults << QStringLiteral("%1 at %2,%3 %4x%5 outside %6 %7x%8")
                              .arg(pathOf(w)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                              .arg(frame == content ? QStringLiteral("the window") : pathOf(frame))
                              .arg(frame->width()).arg(frame->height());
        }
        QString caption, shown;
        const ResizeMyControls* own = ownKit(w, &caption, &shown);
        if (!captions) {
            if (shown != caption && !shown.endsWith(QChar(0x2026)))
                faults << QStringLiteral("%1 shows \"%2\" of \"%3\" without a mark").arg(pathOf(w), shown, caption);
            continue;
        }
        if (const int over = FitText::Overflow(w); over > 0)
            faults << QStringLiteral("caption %1 (%2) %3 px too large").arg(pathOf(w), FitText::Caption(w)).arg(over);
        if (const auto* list = qobject_cast<const QTableView*>(w); list && list->model()) {
            int columns = 0;
            for (int c = 0; c < list->model()->columnCount(); ++c)
                if (!list->isColumnHidden(c))
                    columns += list->columnWidth(c);
            if (columns > list->viewport()->width())
                faults << QStringLiteral("list %1: columns %2 > %3")
                              .arg(pathOf(w)).arg(columns).arg(list->viewport()->width());
        }
        if (own) {
            const ResizeMyControls* around = kitAbove(w);
            if (around && std::abs(own->ratio - around->ratio) > 0.06f)
                faults << QStringLiteral("%1 scaled %2, its panel %3").arg(pathOf(w)).arg(own->ratio).arg(around->ratio);
            if (shown != caption)
                faults << QStringLiteral("%1 shows \"%2\" of \"%3\"").arg(pathOf(w), shown, caption);
        }
    }
    return faults;
}

class FitScreenTest : public MainWindowTest
{
protected:
    void setScreen(const QRect& area)
    {
        WindowPlacement::SetAvailableAreaHook([area](const QWidget*) { return area; });
    }

    // Shows the pages in the order and gathers their faults; below 1014 x 560 only those of
    // places and tab captions.
    QStringList pageFaults(const QVector<int>& order)
    {
        const QSize content = main->content()->size();
        const bool captions = content.width() >= 1014 && content.height() >= 500;
        m_overhangs.scale = std::max(double(content.width()) / Main::DesignWidth,
                                     double(content.height()) / Main::DesignHeight);
        QStringList faults;
        for (int i : order) {
            openPage(main->myPagePanel(), i);
            for (const QString& f : faultsOf(main->myPagePanel()->Page(i), main->content(), &m_overhangs, captions))
                faults << QStringLiteral("page %1: %2").arg(i).arg(f);
        }
        return faults;
    }

    // What every control reaches past its frames at the design size, every page shown.
    void measureDesign()
    {
        setScreen(QRect(0, 0, 1920, 1080));
        newMain();
        showMain();
        m_overhangs = {};
        m_overhangs.scale = 0;
        for (int i = 0; i < main->myPagePanel()->PanelCount(); ++i) {
            openPage(main->myPagePanel(), i);
            faultsOf(main->myPagePanel()->Page(i), main->content(), &m_overhangs, true);
        }
    }

    Overhangs m_overhangs;
};

TEST_F(FitScreenTest, EveryPageFirstShownAfterAResizeFitsEveryFrameThatHoldsIt)
{
    const QVector<int> forward{0, 1, 2, 3, 4, 5, 6, 7};
    const QVector<int> backward{7, 6, 5, 4, 3, 2, 1, 0};
    const QSize design; // empty: the design size
    struct Case
    {
        const char* name;
        QSize window;
        QVector<int> order;
        // Once every page has been shown, the window takes this size too.
        std::optional<QSize> then;
    };
    const Case cases[] = {
        {"1014 x 560", QSize(1014, 560), forward, {}},
        {"1014 x 560, pages the other way", QSize(1014, 560), backward, {}},
        {"820 x 480", QSize(820, 480), forward, {}},
        {"820 x 480, pages the other way", QSize(820, 480), backward, {}},
        {"design size", design, forward, {}},
        {"2560 x 1440, then the design size", QSize(2560, 1440), backward, design},
    };
    measureDesign();
    for (const Case& c : cases) {
        newMain();
        app().UseResizeMyControls = true;
        app().AppLoaded = true;
        showMain();
        const auto resizeTo = [this, &c](QSize size) {
            if (size.isEmpty())
                size = QSize(Main::DesignWidth, Main::DesignHeight + main->menuBar()->height());
            main->resize(size);
            QApplication::processEvents();
            ASSERT_EQ(main->size(), size) << c.name;
        };
        resizeTo(c.window);
        QStringList faults = pageFaults(c.order);
        if (c.then) {
            resizeTo(*c.then);
            for (const QString& f : pageFaults(forward))
                faults << QStringLiteral("then: ") + f;
        }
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
        QVector<int> order;
    };
    const Case cases[] = {
        {"roomy screen", QRect(0, 0, 1920, 1080), false, {}},
        {"1024 x 600 screen", QRect(0, 0, 1024, 600), true, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"1024 x 600 screen, pages the other way", QRect(0, 0, 1024, 600), true, {7, 6, 5, 4, 3, 2, 1, 0}},
        {"1024 x 600 under a task bar", QRect(0, 40, 1024, 560), true, {2, 7, 3, 6, 0, 1, 4, 5}},
    };
    measureDesign();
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
        const QStringList faults = pageFaults(c.order);
        EXPECT_TRUE(faults.isEmpty()) << c.name << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(FitScreenTest, TheWindowWithItsWindowManagersFrameOpensInsideTheScreen)
{
    const QMargins extents(4, 24, 4, 4);
    bool framed = true;
    const struct HookReset
    {
        ~HookReset() { WindowPlacement::SetFrameMarginsHook({}); }
    } hookReset;
    WindowPlacement::SetFrameMarginsHook([&](const QWidget*) { return framed ? extents : QMargins(); });
    // The client area at its design size, menu bar included.
    setScreen(QRect(0, 0, 1920, 1080));
    newMain();
    showMain();
    const QSize client = main->size();
    struct Case
    {
        const char* name;
        QRect area;
        // The window manager tells its frame before the window shows, or only once it has
        // framed the shown window.
        bool knownBeforeShow;
        bool smaller;
    };
    const Case cases[] = {
        {"1024 x 600, frame known", QRect(0, 0, 1024, 600), true, true},
        {"1024 x 600, framed once shown", QRect(0, 0, 1024, 600), false, true},
        {"room for the client, not the title bar", QRect(0, 0, 1366, client.height() + 10), false, true},
        {"room for both", QRect(0, 0, 1366, client.height() + 40), false, false},
    };
    for (const Case& c : cases) {
        setScreen(c.area);
        newMain();
        framed = c.knownBeforeShow;
        showMain();
        if (!framed) {
            framed = true;
            QMoveEvent intoFrame(main->pos() + QPoint(extents.left(), extents.top()), main->pos());
            QApplication::sendEvent(main.get(), &intoFrame);
            QApplication::processEvents();
        }
        const QRect outer = main->geometry().marginsAdded(extents);
        EXPECT_TRUE(c.area.contains(outer)) << c.name << ": frame at " << outer.x() << "," << outer.y() << " "
                                            << outer.width() << "x" << outer.height();
        EXPECT_EQ(ResizeMyControls::ScreenTooSmall(), c.smaller) << c.name;
        if (c.smaller)
            EXPECT_EQ(outer.height(), c.area.height()) << c.name << ": the largest size that fits";
        else
            EXPECT_EQ(main->size(), client) << c.name;
    }
}

} // namespace
