#include "SecondaryWindows.h"
#include "UiTestSupport.h"

#include "platform/ElidingStyle.h"
#include "platform/FitText.h"
#include "platform/ResizeMyControls.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/PagePanel.h"
#include "ui/TabContainer.h"

#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <map>

namespace {

class ListsAndCaptionsTest : public MainWindowTest
{
protected:
    void resizeContent(QSize size)
    {
        main->resize(size.width(), size.height() + main->menuBar()->height());
        QApplication::processEvents();
    }

    // The main window with window resizing on, on a 2560x1440 screen, sized to the scale.
    void showScaledOnLargeScreen(double scale)
    {
        app().UseResizeMyControls = true;
        app().AppLoaded = true;
        WindowPlacement::SetAvailableAreaHook([](const QWidget*) { return QRect(0, 0, 2560, 1440); });
        showMain();
        resizeContent(QSize(int(Main::DesignWidth * scale), int(Main::DesignHeight * scale)));
    }

    // A secondary window sized to the scale from its design: it may open scaled with the main
    // window already.
    static void resizeToScale(QWidget* window, double scale)
    {
        QSize design = window->size();
        for (const ResizeMyControls* kit : window->findChildren<ResizeMyControls*>())
            if (kit->target() == window)
                design = kit->designSize();
        window->resize(int(design.width() * scale), int(design.height() * scale));
        QApplication::processEvents();
    }

    // The lists of every page, each page and its panels shown.
    QVector<QTableView*> pageLists()
    {
        QVector<QTableView*> lists;
        PagePanel* pages = main->myPagePanel();
        for (int i = 0; i < pages->PanelCount(); ++i) {
            openPage(pages, i);
            for (QTableView* list : pages->Page(i)->findChildren<QTableView*>())
                if (list->window() == main.get())
                    lists << list;
        }
        return lists;
    }
};

// The captions of each row of tabs: one size, and the largest at which they all fit.
QStringList tabRowFaults(QWidget* page)
{
    std::map<QWidget*, QVector<TabContainer*>> rows;
    for (TabContainer* tab : page->findChildren<TabContainer*>())
        rows[tab->parentWidget()] << tab;
    QStringList faults;
    const double design = Look::georgia(true, false).pointSizeF();
    for (const auto& [parent, tabs] : rows) {
        const double size = tabs.first()->lblCaption()->font().pointSizeF();
        double scaled = 1e9;
        bool roomForMore = true;
        for (TabContainer* tab : tabs) {
            QLabel* caption = tab->lblCaption();
            scaled = std::min(scaled, design * tab->ResizeMyControls1()->ratio);
            if (caption->font().pointSizeF() != size)
                faults << QStringLiteral("%1 at %2 pt, %3 at %4 pt")
                              .arg(tab->Caption).arg(caption->font().pointSizeF())
                              .arg(tabs.first()->Caption).arg(size);
            if (caption->text() != tab->Caption)
                faults << QStringLiteral("%1 shown as \"%2\"").arg(tab->Caption, caption->text());
            QFont larger = caption->font();
            larger.setPointSizeF(size + 0.5);
            if (QFontMetrics(larger).horizontalAdvance(tab->Caption) > caption->contentsRect().width())
                roomForMore = false;
        }
        if (size < scaled - 0.01 && roomForMore)
            faults << QStringLiteral("%1 and its row at %2 pt, though all fit at %3 pt of %4")
                          .arg(tabs.first()->Caption).arg(size).arg(size + 0.5).arg(scaled);
    }
    return faults;
}

TEST_F(ListsAndCaptionsTest, EachRowOfTabsShowsItsCaptionsInOneSizeThatFitsThemAll)
{
    struct Case
    {
        const char* name;
        QSize window;   // with resizing on; empty: the design size
        QRect screen;   // a screen too small for the design, resizing off
    };
    const Case cases[] = {
        {"design size", {}, QRect(0, 0, 1920, 1080)},
        {"1014 x 560", QSize(1014, 560), QRect(0, 0, 1920, 1080)},
        {"1024 x 600 screen", {}, QRect(0, 0, 1024, 600)},
        {"2560 x 1440, then 1014 x 560", QSize(2560, 1440), QRect(0, 0, 2560, 1440)},
    };
    for (const Case& c : cases) {
        WindowPlacement::SetAvailableAreaHook([c](const QWidget*) { return c.screen; });
        newMain();
        app().UseResizeMyControls = c.window.isValid();
        app().AppLoaded = c.window.isValid();
        showMain();
        if (!c.window.isValid() && ResizeMyControls::ScreenTooSmall()) {
            app().AppLoaded = true;
            main->displayVersionMsg();
            QApplication::processEvents();
        }
        if (c.window.isValid())
            resizeContent(c.window);
        QStringList faults;
        for (int page : {int(Main::RelativeIndex), int(Main::OptionsIndex)}) {
            openPage(main->myPagePanel(), page);
            faults << tabRowFaults(main->myPagePanel()->Page(page));
        }
        if (QByteArray(c.name).contains("then")) {
            resizeContent(QSize(1014, 560));
            for (int page : {int(Main::RelativeIndex), int(Main::OptionsIndex)})
                faults << tabRowFaults(main->myPagePanel()->Page(page));
        }
        EXPECT_TRUE(faults.isEmpty()) << c.name << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
    // At the design size nothing is shrunk: the longest captions have room for the design font.
    newMain();
    app().UseResizeMyControls = false;
    app().AppLoaded = false;
    showMain();
    openPage(main->myPagePanel(), Main::RelativeIndex);
    const auto* compare = main->findChild<TabContainer*>(QStringLiteral("btnCompare"));
    ASSERT_TRUE(compare);
    EXPECT_EQ(compare->lblCaption()->font().pointSizeF(), Look::georgia(true, false).pointSizeF());
}

// Rows and headings of every list follow the scaled font, so no letter loses its descender.
TEST_F(ListsAndCaptionsTest, ListRowsAndHeadingsHoldTheirScaledText)
{
    const double scale = 1.95;
    showScaledOnLargeScreen(scale);
    ASSERT_NEAR(main->ResizeMyControls1()->ratio, scale, 0.01);
    // No list is drawn larger than the program's font at the scale: none is scaled twice.
    const double largest = Look::georgia().pointSizeF() * scale + 0.1;
    const auto faultsOf = [largest](const QVector<QTableView*>& lists) {
        QStringList faults;
        for (QTableView* list : lists) {
            if (list->font().pointSizeF() > largest)
                faults << QStringLiteral("%1: %2 pt").arg(pathOf(list)).arg(list->font().pointSizeF());
            const int line = QFontMetrics(list->font()).height();
            const int row = list->verticalHeader()->defaultSectionSize();
            if (row < line)
                faults << QStringLiteral("%1: rows %2 px for a %3 px line").arg(pathOf(list)).arg(row).arg(line);
            const QHeaderView* header = list->horizontalHeader();
            if (!header->isHidden() && header->height() > 0 && header->height() < QFontMetrics(header->font()).height())
                faults << QStringLiteral("%1: heading %2 px").arg(pathOf(list)).arg(header->height());
        }
        return faults;
    };
    const QVector<QTableView*> lists = pageLists();
    ASSERT_GT(lists.size(), 15);
    QStringList faults = faultsOf(lists);
    for (const auto& [name, make] : SecondaryWindows(main.get())) {
        std::unique_ptr<QWidget> window = ShowSecondaryWindow(make);
        resizeToScale(window.get(), scale);
        for (const QString& f : faultsOf(window->findChildren<QTableView*>().toVector()))
            faults << QStringLiteral("%1: %2").arg(QLatin1String(name), f);
        window->hide();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// A selected row draws every heading bold: each column has the room of its bold heading.
TEST_F(ListsAndCaptionsTest, EveryHeadingFitsItsColumnInItsBoldForm)
{
    const auto faultsOf = [](const QVector<QTableView*>& lists) {
        QStringList faults;
        for (QTableView* list : lists) {
            const QHeaderView* header = list->horizontalHeader();
            if (header->isHidden() || !list->model())
                continue;
            for (int c = 0; c < list->model()->columnCount(); ++c) {
                const QString heading = list->model()->headerData(c, Qt::Horizontal).toString();
                if (list->isColumnHidden(c) || heading.isEmpty())
                    continue;
                // A header that marks no selection never draws its headings bold.
                QFont bold = header->font();
                bold.setBold(header->highlightSections());
                const int needed = QFontMetrics(bold).horizontalAdvance(heading);
                if (header->sectionSize(c) < needed)
                    faults << QStringLiteral("%1 \"%2\": %3 px for %4").arg(pathOf(list), heading)
                                  .arg(header->sectionSize(c)).arg(needed);
            }
        }
        return faults;
    };
    WindowPlacement::SetAvailableAreaHook([](const QWidget*) { return QRect(0, 0, 1920, 1080); });
    showMain();
    QStringList faults = faultsOf(pageLists());
    for (const auto& [name, make] : SecondaryWindows(main.get())) {
        std::unique_ptr<QWidget> window = ShowSecondaryWindow(make);
        for (const QString& f : faultsOf(window->findChildren<QTableView*>().toVector()))
            faults << QStringLiteral("%1: %2").arg(QLatin1String(name), f);
        window->hide();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Scaled, every text and list keeps its scroll bar where the area puts it: a shown vertical
// bar stands against the area's right edge, beside its text, at the style's full width.
TEST_F(ListsAndCaptionsTest, ScrollBarsStandWholeAtTheRightOfTheirAreasWhenScaled)
{
    const auto faultsOf = [](const QWidget* root) {
        QStringList faults;
        for (const QAbstractScrollArea* area : root->findChildren<QAbstractScrollArea*>()) {
            const QScrollBar* bar = area->verticalScrollBar();
            if (!area->isVisible() || !bar->isVisible())
                continue;
            const QRect at(bar->mapTo(area, QPoint()), bar->size());
            const QRect inner = area->contentsRect();
            const int extent = bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
            if (at.right() != inner.right() || at.width() < extent || at.intersects(area->viewport()->geometry()) ||
                at.height() < inner.height() / 2)
                faults << QStringLiteral("%1: bar at %2,%3 %4x%5 in %6x%7")
                              .arg(pathOf(area)).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                              .arg(area->width()).arg(area->height());
        }
        return faults;
    };
    const double scale = 1.95;
    showScaledOnLargeScreen(scale);
    QStringList faults;
    PagePanel* pages = main->myPagePanel();
    for (int i = 0; i < pages->PanelCount(); ++i) {
        openPage(pages, i);
        faults << faultsOf(pages->Page(i));
    }
    int bars = 0;
    for (const auto& [name, make] : SecondaryWindows(main.get())) {
        std::unique_ptr<QWidget> window = ShowSecondaryWindow(make);
        // The template editor's texts made longer than their boxes: their bars show as needed.
        const bool editor = QLatin1String(name) == QLatin1String("EditTemplate");
        if (editor)
            for (QPlainTextEdit* text : window->findChildren<QPlainTextEdit*>())
                text->setPlainText(text->toPlainText().repeated(2) + QStringLiteral("\n").repeated(40));
        resizeToScale(window.get(), scale);
        for (const QString& f : faultsOf(window.get()))
            faults << QStringLiteral("%1: %2").arg(QLatin1String(name), f);
        if (editor)
            for (const QAbstractScrollArea* area : window->findChildren<QAbstractScrollArea*>())
                bars += area->isVisible() && area->verticalScrollBar()->isVisible() ? 1 : 0;
        window->hide();
    }
    EXPECT_GE(bars, 3) << "the template editor's texts show their scroll bars";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

QImage drawn(QWidget* w)
{
    QImage image(w->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    w->render(&image);
    return image;
}

// One long row among short ones leaves the popup's caption at its neighbours' size; chosen,
// it shows cut with a mark, at the design size and scaled down.
TEST_F(ListsAndCaptionsTest, APopupWithOneLongRowKeepsItsNeighboursSizeAndMarksTheCut)
{
    const QString longRow = QStringLiteral("Descendants of Johann Georg Friedrich Baumer");
    ASSERT_EQ(longRow.size(), 44);
    for (const bool scaled : {false, true}) {
        SCOPED_TRACE(scaled ? "scaled" : "design");
        app().UseResizeMyControls = scaled;
        app().AppLoaded = scaled;
        QWidget panel;
        panel.resize(500, 60);
        auto* neighbour = new CustomPopupMenu(&panel);
        neighbour->setGeometry(10, 10, 161, 22);
        neighbour->AddRow(QStringLiteral("Search Names"));
        auto* groups = new CustomPopupMenu(&panel);
        groups->setGeometry(180, 10, 161, 22);
        groups->AddRow(QStringLiteral("Select Group"));
        groups->AddRow(longRow);
        groups->SetListIndex(0);
        auto* plain = new QComboBox(&panel);
        plain->setFont(Look::georgia());
        plain->setGeometry(350, 10, 90, 22);
        plain->addItem(QStringLiteral("Maternal great-grandfather of the profile, the line of Johann Baumer"));
        ResizeMyControls kit(&panel);
        kit.Init(&panel, 500, 60);
        panel.show();
        if (scaled) {
            panel.resize(400, 48);
            kit.SizAll(&panel);
            ASSERT_LT(kit.ratio, 0.85f);
        }
        EXPECT_EQ(groups->font().pointSizeF(), neighbour->font().pointSizeF());
        EXPECT_GT(groups->font().pointSizeF(), 0.85 * Look::georgia().pointSizeF() * kit.ratio);

        groups->setCurrentIndex(1);
        for (QComboBox* combo : {static_cast<QComboBox*>(groups), plain}) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.currentText = combo->currentText();
            const QString shown = ElidingStyle::ShownText(option, combo->style(), combo);
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_NE(shown, combo->currentText());
            // What the box draws is that text: the same box holding only the cut text looks alike.
            QComboBox same(&panel);
            same.setFont(combo->font());
            same.setGeometry(combo->geometry());
            same.addItem(shown);
            EXPECT_EQ(drawn(combo), drawn(&same));
        }
    }
}

// The field of an editable popup holds a value: a long group keeps the page's type at the
// design size and scaled, and shows its start, also when the text is set from code after the
// page was fitted; so does a plain field with a long name, unless the user is in it, and
// again once the user has left it.
TEST_F(ListsAndCaptionsTest, AnEditablePopupShowsTheStartOfItsTextInThePagesType)
{
    const QString name = QStringLiteral("Magnus Fjeld Montgomery-Fitzwilliam");
    const QString group = QStringLiteral("Descendants of Johann Georg Friedrich Baumer");
    for (const bool scaled : {false, true}) {
        SCOPED_TRACE(scaled ? "scaled" : "design");
        app().UseResizeMyControls = scaled;
        app().AppLoaded = scaled;
        QWidget panel;
        panel.resize(300, 60);
        auto* popup = new QComboBox(&panel);
        popup->setFont(Look::georgia());
        popup->setGeometry(62, 8, 180, 22);
        popup->setEditable(true);
        popup->setEditText(group);
        auto* field = new QLineEdit(&panel);
        field->setGeometry(62, 32, 120, 22);
        field->setText(name);
        ResizeMyControls kit(&panel);
        kit.Init(&panel, 300, 60);
        panel.show();
        if (scaled) {
            panel.resize(231, 46);
            kit.SizAll(&panel);
        }
        EXPECT_NEAR(popup->font().pointSizeF(), Look::georgia().pointSizeF() * kit.ratio, 0.01);
        EXPECT_EQ(popup->lineEdit()->cursorPosition(), 0);
        popup->setEditText(group + QStringLiteral(" II"));
        EXPECT_EQ(popup->lineEdit()->cursorPosition(), 0) << "set from code";
        EXPECT_EQ(field->cursorPosition(), 0);
        field->setText(name + QStringLiteral(" II"));
        EXPECT_EQ(field->cursorPosition(), 0) << "set from code";
        activate(&panel);
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        field->end(false);
        QTest::keyClicks(field, QStringLiteral(" Jr"));
        EXPECT_EQ(field->text(), name + QStringLiteral(" II Jr"));
        EXPECT_EQ(field->cursorPosition(), field->text().size()) << "the user's place kept";
        popup->setFocus();
        EXPECT_EQ(field->cursorPosition(), 0) << "shown from its start once the user left it";
    }
}

// The fit and the cut measure a popup's row alike: at every font size of the table and every
// width around the row's own, a row the fit finds room for is drawn whole, and one it finds
// none for is widened into free room and then drawn whole too. Rounded to the nearest pixel,
// a row whose width lies a fraction above a whole pixel was found to fit and drawn cut.
TEST_F(ListsAndCaptionsTest, ARowThatFitsItsPopupIsDrawnWhole)
{
    const QStringList texts{QStringLiteral("Select Side"), QStringLiteral("All"), QStringLiteral("23andMe")};
    const double design = Look::georgia().pointSizeF();
    int fractional = 0;
    for (const QString& text : texts) {
        for (const double scale : {0.77, 0.78, 0.8, 0.85, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 1.95}) {
            QFont font = Look::georgia();
            font.setPointSizeF(design * scale);
            const qreal exact = QFontMetricsF(font).horizontalAdvance(text);
            if (qRound(exact) < exact)
                ++fractional;
            QWidget panel;
            panel.resize(400, 60);
            auto* popup = new CustomPopupMenu(&panel);
            popup->setFont(font);
            popup->AddRow(text);
            popup->setCurrentIndex(0);
            popup->setGeometry(10, 10, 100, 22);
            QStyleOptionComboBox option;
            option.initFrom(popup);
            const int chrome =
                100 - popup->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, popup).width();
            const auto shown = [popup] {
                QStyleOptionComboBox o;
                o.initFrom(popup);
                o.currentText = popup->currentText();
                return ElidingStyle::ShownText(o, popup->style(), popup);
            };
            for (int room = int(exact) - 2; room <= int(exact) + 3; ++room) {
                SCOPED_TRACE(QStringLiteral("%1 at %2 pt (%3 px) in %4 px").arg(text).arg(font.pointSizeF())
                                 .arg(exact).arg(room).toStdString());
                popup->setFont(font);
                popup->setGeometry(10, 10, room + 2 + chrome, 22);
                if (FitText::Overflow(popup) <= 0)
                    EXPECT_EQ(shown(), text);
                FitText::Fit(popup);
                EXPECT_EQ(popup->font().pointSizeF(), font.pointSizeF()) << "widened, not shrunk";
                EXPECT_EQ(shown(), text);
            }
        }
    }
    EXPECT_GT(fractional, 3) << "the table holds widths a fraction above a whole pixel";
}

} // namespace

namespace {

// A list's heading wider than its section is cut with "…", also in the bold a section takes
// while a row is selected: its letters end short of the section's edges, as a centred text
// cut at both edges would not.
TEST_F(ListsAndCaptionsTest, AHeadingWiderThanItsSectionIsCutWithAMark)
{
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("Data Item"), QStringLiteral("Column"), QStringLiteral("Test Value")});
    QTableView list;
    list.setModel(&model);
    list.setFont(Look::georgia());
    list.resize(400, 100);
    QHeaderView* header = list.horizontalHeader();
    const int text = FitText::TextWidth(QFontMetricsF(header->font()), QStringLiteral("Column"));
    header->resizeSection(1, text);
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "a row selected" : "none selected");
        if (selected)
            list.selectRow(0);
        list.show();
        QApplication::processEvents();
        const QImage image = header->grab().toImage();
        const int left = header->sectionViewportPosition(1);
        const auto inked = [&](int x) {
            for (int y = 2; y < image.height() - 2; ++y)
                if (QColor(image.pixel(x, y)).lightness() < 90)
                    return true;
            return false;
        };
        EXPECT_FALSE(inked(left + 1) || inked(left + 2)) << "letters at the section's left edge";
        EXPECT_FALSE(inked(left + text - 3) || inked(left + text - 2)) << "letters at the section's right edge";
    }
}

} // namespace
