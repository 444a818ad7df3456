#include "SecondaryWindows.h"
#include "UiTestSupport.h"

#include "gate/YieldTesting.h"
#include "platform/ElidingStyle.h"
#include "platform/PlainToolTip.h"
#include "platform/ProgramPalette.h"
#include "ui/TabContainer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTextEdit>

#include <qpa/qplatformtheme.h>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <map>

namespace {

// The luminance ratio of two colours as the web's accessibility rules measure it: 1 for a
// colour on itself, 21 for black on white.
double contrast(QRgb a, QRgb b)
{
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The least contrast a text keeps with its ground, as measured here: a glyph's core
// pixel, which the smoothing of small text keeps short of the text's full colour. The
// design's white captions on teal tabs measure 2.5:1; a desktop's light text on the
// program's light grounds 1.5:1 or less.
constexpr double kReadable = 2.0;

// A dark desktop palette: the "darker" scheme of the desktop's palette tool.
QPalette darkDesktop()
{
    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, QRgb colour) {
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(g, role, QColor::fromRgba(colour));
    };
    set(QPalette::WindowText, 0xffffffff);
    set(QPalette::Button, 0xff424245);
    set(QPalette::Light, 0xff979797);
    set(QPalette::Midlight, 0xff5e5c5b);
    set(QPalette::Dark, 0xff302f2e);
    set(QPalette::Mid, 0xff4a4947);
    set(QPalette::Text, 0xffffffff);
    set(QPalette::BrightText, 0xffffffff);
    set(QPalette::ButtonText, 0xffffffff);
    set(QPalette::Base, 0xff3d3d3d);
    set(QPalette::Window, 0xff222020);
    set(QPalette::Shadow, 0xffe7e4e0);
    set(QPalette::Highlight, 0xff12608a);
    set(QPalette::HighlightedText, 0xfff9f9f9);
    set(QPalette::Link, 0xff0986d3);
    set(QPalette::LinkVisited, 0xffa70b06);
    set(QPalette::AlternateBase, 0xff5c5b5a);
    set(QPalette::ToolTipBase, 0xff3f3f36);
    set(QPalette::ToolTipText, 0xffffffff);
    set(QPalette::PlaceholderText, 0x80ffffff);
    return p;
}

// A desktop theme that offers the dark palette for the application and its tool tips, as a
// desktop's palette tool does.
class DarkTheme : public QPlatformTheme
{
public:
    const QPalette* palette(Palette type) const override
    {
        return type == SystemPalette || type == ToolTipPalette ? &m_dark : nullptr;
    }

private:
    QPalette m_dark = darkDesktop();
};

// Puts the theme in the desktop's place (nullptr: the one before) and tells the program, as
// a change of the desktop's settings does.
void useTheme(QPlatformTheme* theme)
{
    QtInternals::setPlatformTheme(theme);
    QWindowSystemInterface::handleThemeChange(nullptr);
    QWindowSystemInterface::flushWindowSystemEvents();
    QApplication::processEvents();
}

// A text the window shows: where (window coordinates) and what, for the messages.
struct Text
{
    QRect room;
    QString where;
};

// Where the texts of `widget` lie in its window: the room each is drawn in, frames and
// borders left out.
void textsOf(QWidget* w, QVector<Text>& out)
{
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    const auto add = [&](const QRect& local, const QString& text) {
        const QRect room = local.intersected(w->rect());
        if (!text.trimmed().isEmpty() && room.width() > 2 && room.height() > 2)
            out.push_back({room.translated(at), QStringLiteral("%1 \"%2\"").arg(pathOf(w), text.left(40))});
    };
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->text().isEmpty())
            return;
        QRect room = label->contentsRect();
        if (label->textFormat() == Qt::PlainText && !label->wordWrap())
            room = room.intersected(w->style()->itemTextRect(label->fontMetrics(), room, int(label->alignment()),
                                                             true, label->text()));
        add(room, label->text());
    } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton o;
        o.initFrom(box);
        o.text = box->text();
        add(w->style()->subElementRect(QStyle::SE_CheckBoxContents, &o, w), box->text());
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
        QStyleOptionButton o;
        o.initFrom(radio);
        o.text = radio->text();
        add(w->style()->subElementRect(QStyle::SE_RadioButtonContents, &o, w), radio->text());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        add(w->rect().adjusted(4, 4, -4, -4), button->text());
    } else if (auto* field = qobject_cast<QLineEdit*>(w)) {
        add(w->rect().adjusted(4, 4, -4, -4), field->text().isEmpty() ? field->placeholderText() : field->text());
    } else if (auto* popup = qobject_cast<QComboBox*>(w)) {
        if (popup->isEditable())
            return;
        QStyleOptionComboBox o;
        o.initFrom(popup);
        o.editable = false;
        const QRect field = w->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, w);
        add(field.adjusted(1, 1, -1, -1), popup->currentIndex() < 0 ? popup->placeholderText() : popup->currentText());
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        QStyleOptionGroupBox o;
        o.initFrom(group);
        o.text = group->title();
        o.subControls = QStyle::SC_GroupBoxLabel;
        add(w->style()->subControlRect(QStyle::CC_GroupBox, &o, QStyle::SC_GroupBoxLabel, w), group->title());
    } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
        if (!header->model())
            return;
        for (int s = 0; s < header->count(); ++s) {
            if (header->isSectionHidden(s) || header->sectionSize(s) < 8)
                continue;
            const QString text = header->model()->headerData(s, header->orientation()).toString();
            const int pos = header->sectionViewportPosition(s);
            const QRect section = header->orientation() == Qt::Horizontal
                                      ? QRect(pos, 0, header->sectionSize(s), header->height())
                                      : QRect(0, pos, header->width(), header->sectionSize(s));
            add(section.adjusted(3, 3, -3, -3), text);
        }
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        QAbstractItemModel* model = view->model();
        QWidget* port = view->viewport();
        if (!model || !port->isVisible())
            return;
        const QPoint offset = port->mapTo(w, QPoint(0, 0));
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < model->rowCount(root); ++r)
            for (int c = 0; c < model->columnCount(root); ++c) {
                const QModelIndex cell = model->index(r, c, root);
                const QRect place = view->visualRect(cell).intersected(port->rect());
                // A popup's separator row is drawn as a line, whatever its text.
                if (place.height() < 8 || place.width() < 8 || view->indexWidget(cell) ||
                    cell.data(Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator"))
                    continue;
                add(place.adjusted(2, 2, -2, -2).translated(offset), cell.data(Qt::DisplayRole).toString());
            }
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(w)) {
        const QString text = area->toPlainText().isEmpty() ? area->placeholderText() : area->toPlainText();
        add(area->viewport()->geometry().adjusted(2, 2, -2, -2), text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        const QString text = rich->toPlainText().isEmpty() ? rich->placeholderText() : rich->toPlainText();
        add(rich->viewport()->geometry().adjusted(2, 2, -2, -2), text);
    } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
        for (QAction* a : bar->actions())
            add(bar->actionGeometry(a).adjusted(2, 2, -2, -2), a->text());
    } else if (auto* menu = qobject_cast<QMenu*>(w)) {
        for (QAction* a : menu->actions())
            if (a->isEnabled() && !a->isSeparator())
                add(menu->actionGeometry(a).adjusted(2, 2, -2, -2), a->text());
    }
}

// The texts of the window drawn with too little contrast to their ground. In each text's
// room the ground is its commonest colour and the text its pixel farthest from it, the
// core of a glyph.
QStringList unreadable(QWidget* window, const QString& name)
{
    QVector<Text> texts;
    textsOf(window, texts);
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && w->window() == window)
            textsOf(w, texts);
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QStringList faults;
    for (const Text& t : texts) {
        const QRect room = t.room.intersected(shown.rect());
        std::map<QRgb, int> counts;
        for (int y = room.top(); y <= room.bottom(); ++y)
            for (int x = room.left(); x <= room.right(); ++x)
                ++counts[shown.pixel(x, y)];
        if (counts.empty())
            continue;
        const QRgb ground =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        double best = 1;
        for (const auto& [colour, n] : counts)
            best = std::max(best, contrast(colour, ground));
        if (best < kReadable)
            faults << QStringLiteral("%1: %2 at %3:1 on %4").arg(name, t.where).arg(best, 0, 'f', 1)
                          .arg(QColor(ground).name());
    }
    return faults;
}

// The texts of the window unreadable as it shows, and with a sample text in each empty
// field (which shows its hint until then).
QStringList unreadableFilledOrNot(QWidget* window, const QString& name)
{
    QStringList faults = unreadable(window, name);
    std::vector<std::function<void()>> undo;
    // Each kind of field: its emptiness, and how it is filled and emptied again.
    const auto fill = [&undo](auto* field, auto isEmpty, auto setText) {
        if (!field->isVisible() || !isEmpty(field))
            return;
        const QSignalBlocker quiet(field);
        setText(field, QStringLiteral("8 Wg"));
        undo.push_back([field] {
            const QSignalBlocker quiet(field);
            field->clear();
        });
    };
    for (QLineEdit* f : window->findChildren<QLineEdit*>())
        fill(f, [](QLineEdit* e) { return e->text().isEmpty(); }, [](QLineEdit* e, const QString& t) { e->setText(t); });
    for (QPlainTextEdit* a : window->findChildren<QPlainTextEdit*>())
        fill(a, [](QPlainTextEdit* e) { return e->toPlainText().isEmpty(); },
             [](QPlainTextEdit* e, const QString& t) { e->setPlainText(t); });
    for (QTextEdit* a : window->findChildren<QTextEdit*>())
        fill(a, [](QTextEdit* e) { return e->toPlainText().isEmpty(); },
             [](QTextEdit* e, const QString& t) { e->setPlainText(t); });
    if (!undo.empty()) {
        faults << unreadable(window, name + QStringLiteral(" (filled)"));
        for (const auto& u : undo)
            u();
    }
    return faults;
}

// The window's texts as shown, and the opened lists of its popups.
QStringList unreadableWithPopups(QWidget* window, const QString& name)
{
    QStringList faults = unreadableFilledOrNot(window, name);
    for (QComboBox* popup : window->findChildren<QComboBox*>()) {
        if (!popup->isVisible() || !popup->isEnabled() || popup->count() == 0)
            continue;
        popup->showPopup();
        QApplication::processEvents();
        faults << unreadable(popup->view()->window(), name + QStringLiteral(" popup ") + popup->objectName());
        popup->hidePopup();
        QApplication::processEvents();
    }
    return faults;
}

// The same for each page of tabs that `holder` (a page, a window) holds, each tab pressed in turn.
QStringList unreadableOnEveryTab(QWidget* window, const QString& name, QWidget* holder)
{
    QStringList faults = unreadableWithPopups(window, name);
    for (TabContainer* tab : holder->findChildren<TabContainer*>()) {
        if (!tab->isVisible())
            continue;
        Pressable::Press(tab);
        QApplication::processEvents();
        faults << unreadableWithPopups(window, name + QStringLiteral(" tab ") + tab->Caption);
    }
    return faults;
}

class ReadableColoursTest : public FamilyWindowTest
{
protected:
    void TearDown() override
    {
        useTheme(nullptr);
        QApplication::setStyle(new ElidingStyle(m_style));
        ProgramPalette::apply();
        FamilyWindowTest::TearDown();
    }

    // Every page, the menus, a tool tip and every secondary window.
    QStringList unreadableEverywhere()
    {
        QStringList faults;
        PagePanel* pages = main->myPagePanel();
        for (int i = 0; i < pages->PanelCount(); ++i) {
            pages->SetValue(i);
            QApplication::processEvents();
            faults << unreadableOnEveryTab(main.get(), QStringLiteral("page %1").arg(i), pages->Page(i));
        }
        for (QAction* top : main->menuBar()->actions())
            if (QMenu* menu = top->menu()) {
                menu->popup(main->mapToGlobal(QPoint(10, 10)));
                QApplication::processEvents();
                faults << unreadable(menu, QStringLiteral("menu ") + top->text());
                menu->hide();
            }
        PlainToolTip::show(main->mapToGlobal(QPoint(100, 100)), QStringLiteral("A tip to read"), main.get());
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                faults << unreadable(w, QStringLiteral("tool tip"));
        QToolTip::hideText();
        for (const auto& [name, make] : SecondaryWindows(main.get())) {
            std::unique_ptr<QWidget> window = ShowSecondaryWindow(make);
            faults << unreadableOnEveryTab(window.get(), QLatin1String(name), window.get());
            window->hide();
        }
        return faults;
    }

    const QString m_style = QApplication::style()->name();
};

// Every text of the program reads on its ground: under a light desktop, under a dark one
// the program starts on, and under one that turns dark while the windows are open.
TEST_F(ReadableColoursTest, EveryTextReadsOnItsGroundUnderLightAndDarkDesktops)
{
    DarkTheme dark;
    struct Case
    {
        const char* name;
        std::function<void()> beforeWindows;
        std::function<void()> whileOpen;
    };
    const Case cases[] = {
        {"light desktop", [] {}, [] {}},
        {"dark desktop and its style at start",
         [&dark] {
             useTheme(&dark);
             QApplication::setStyle(new ElidingStyle(QStringLiteral("Fusion")));
         },
         [] {}},
        {"desktop turned dark while open", [] {},
         [&dark] {
             useTheme(&dark);
             QApplication::setPalette(darkDesktop());
             QApplication::processEvents();
         }},
    };
    for (const Case& c : cases) {
        c.beforeWindows();
        newMain();
        main->LoadProfileNames();
        showMain();
        c.whileOpen();
        // One palette throughout: none of the desktop's colours reaches a window or tool tip.
        EXPECT_TRUE(ProgramPalette::inPlace()) << c.name;
        const QStringList faults = unreadableEverywhere();
        EXPECT_TRUE(faults.isEmpty()) << c.name << ": " << faults.size() << " texts\n"
                                      << faults.join(QLatin1Char('\n')).toStdString();
        useTheme(nullptr);
        QApplication::setStyle(new ElidingStyle(m_style));
    }
}

} // namespace
