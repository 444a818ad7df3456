/*
 * Measures whether text and list columns fit inside the controls that show them, and fails with a
 * readable list of those that do not. Two of the tests go through faultsUnder, which first reveals
 * hidden controls, then adds up table columns and asks captionExcess for the overhang of each
 * caption. One of them walks the pages of the main window and then the window itself, the other
 * builds a series of separate windows one at a time. The last test clicks and keys through a list
 * and checks that it has not scrolled sideways.
 */
#include "UiTestSupport.h"

#include "import/pipeline/widgets/ImportSummary.h"
#include "import/templates/widgets/CopyPaste.h"
#include "import/templates/widgets/EditTemplate.h"
#include "import/trees/widgets/ImportAhnentafel.h"
#include "import/trees/widgets/NewGedcomImport.h"
#include "pages/ancestors/ConfirmAncestors.h"
#include "pages/ancestors/DocumentAncestor.h"
#include "pages/ancestors/PedigreeChart.h"
#include "pages/ancestors/UpdateSurnames.h"
#include "pages/analysis/AdvanceSearch.h"
#include "pages/options/NotesReplace.h"
#include "pages/profiles/ResearchProfile.h"
#include "pages/relative/NewRelativeAdd.h"
#include "pages/segments/MatchListBox.h"
#include "pages/segments/SegmentContainer.h"
#include "pages/segments/SegmentDetails.h"
#include "platform/ResizeMyControls.h"
#include "ui/PagePanel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>
#include <QTextDocument>

#include <climits>
#include <functional>
#include <memory>

namespace {

// Drops the ampersand that marks a mnemonic, since it takes no room on screen. A doubled one
// stands for a real ampersand and keeps one: "&Save && Exit" becomes "Save & Exit".
QString plain(QString text)
{
    text.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    return text;
}

// Starts from 0, so an empty list, or one with only empty strings, counts as no width.
int widest(const QFontMetrics& fm, const QStringList& texts)
{
    int w = 0;
    for (const QString& t : texts)
        w = std::max(w, fm.horizontalAdvance(t));
    return w;
}

// Text used to name a control in a fault message, and by captionExcess to measure combo boxes. A
// label's text is returned raw, with any markup; other kinds of widget give an empty string.
QString captionText(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return plain(button->text());
    // An empty selection shows the placeholder, so that is the text that has to fit.
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText().isEmpty() ? combo->placeholderText() : combo->currentText();
    return {};
}

// How far a caption reaches past its control, measured with the control's own font; a
// wrapped label also by the height its lines take.
int captionExcess(const QWidget* w)
{
    const QFontMetrics fm(w->font());
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        // A label with a pixmap paints the picture and no text, so there is nothing to measure.
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return 0;
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
        // Same decision QLabel makes for AutoText. Measuring markup with plain font metrics would
        // count the tags as visible letters.
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            // A QTextDocument has a margin of its own by default, which would be added to the
            // measured size.
            doc.setDocumentMargin(0);
            doc.setHtml(label->text());
            if (!label->wordWrap())
                return int(std::ceil(doc.idealWidth())) - room.width();
            // The width must be set first, because the height depends on where the lines break.
            doc.setTextWidth(room.width());
            return int(std::ceil(doc.size().height())) - room.height();
        }
        if (!label->wordWrap())
            return widest(fm, label->text().split(QLatin1Char('\n'))) - room.width();
        // Wrapping breaks between words, so a single word wider than the label sticks out whatever
        // the height. That is checked before the height: a 90 px word in an 80 px label gives 10.
        const int words = widest(fm, label->text().split(QRegularExpression(QStringLiteral("\\s+"))));
        if (words > room.width())
            return words - room.width();
        // The huge height leaves the width as the only limit on the wrapped text; halving INT_MAX
        // keeps the rectangle arithmetic clear of overflow.
        return fm.boundingRect(QRect(0, 0, room.width(), INT_MAX / 2), Qt::TextWordWrap, label->text()).height() -
               room.height();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        const QString text = plain(button->text());
        if (text.isEmpty())
            return 0;
        const QStyle* style = button->style();
        // The indicator and the gap beside it share the control's width with the text, so both
        // count towards what is needed.
        if (qobject_cast<const QCheckBox*>(w))
            return fm.horizontalAdvance(text) + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                   style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w) - w->width();
        if (qobject_cast<const QRadioButton*>(w))
            return fm.horizontalAdvance(text) + style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                   style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w) - w->width();
        // Four pixels are asked for beyond the text itself: a 70 px caption on a 72 px button
        // gives 70 + 4 - 72 = 2 and is reported.
        if (qobject_cast<const QPushButton*>(w))
            return fm.horizontalAdvance(text) + 4 - w->width();
        return 0;
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        // The closed box shows one row; a longer row chosen later shows cut with a mark.
        const QStringList texts{captionText(combo)};
        // initFrom fills just the general part of the option. The editable and frame flags are set
        // by hand, because the style may use them to place the edit field, whose width excludes
        // the drop-down arrow.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        return widest(fm, texts) - field.width();
    }
    return 0;
}

// Shows every hidden control under the root, so that panels shown only on demand are
// laid out and measured too.
void revealAll(QWidget* root)
{
    // Showing a control can cause others to be hidden or created while events run, so later passes
    // pick those up. isHidden is true for a widget hidden itself, not for one whose parent is
    // hidden; child windows are left closed.
    for (int pass = 0; pass < 3; ++pass) {
        for (QWidget* w : root->findChildren<QWidget*>())
            if (!w->isWindow() && w->isHidden() && !qobject_cast<ResizeMyControls*>(w))
                w->show();
        QApplication::processEvents();
    }
}

// What does not fit under the root: lists whose shown columns reach past their viewport
// without a horizontal scroll bar to reach them, and captions wider than their controls.
QStringList faultsUnder(QWidget* root)
{
    revealAll(root);
    QStringList faults;
    // findChildren also descends into windows parented to the root, so lists belonging to another
    // window are skipped. With shown columns of 120 and 200 px in a 300 px viewport, 320 > 300 is
    // a fault if the scroll bar is always off.
    for (QTableView* list : root->findChildren<QTableView*>()) {
        if (!list->model() || list->window() != root->window())
            continue;
        int columns = 0;
        for (int c = 0; c < list->model()->columnCount(); ++c)
            if (!list->isColumnHidden(c))
                columns += list->columnWidth(c);
        const int viewport = list->viewport()->width();
        if (columns > viewport && list->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            faults << QStringLiteral("list %1: columns %2 > viewport %3").arg(pathOf(list)).arg(columns).arg(viewport);
    }
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Direct children of a table, such as its headers and corner button, are parts of the list
        // and carry no caption of their own.
        if (w->window() != root->window() || qobject_cast<QTableView*>(w->parentWidget()))
            continue;
        const int excess = captionExcess(w);
        if (excess > 0)
            faults << QStringLiteral("caption %1 (%2): %3 px too wide").arg(pathOf(w)).arg(captionText(w)).arg(excess);
    }
    return faults;
}

} // namespace

namespace {

using LayoutFitTest = MainWindowTest;

TEST_F(LayoutFitTest, EveryPageShowsItsColumnsAndCaptionsAtTheDesignSize)
{
    showMain();
    PagePanel* pages = main->myPagePanel();
    for (int i = 0; i < pages->PanelCount(); ++i) {
        // The page has to be the current one, with its events processed, before its sizes mean
        // anything.
        pages->SetValue(i);
        QApplication::processEvents();
        const QStringList faults = faultsUnder(pages->Page(i));
        EXPECT_TRUE(faults.isEmpty()) << "page " << i << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
    // The main window's own controls: tabs, status line, profile popup.
    QStringList own;
    // This walk covers the pages again, so faults with the page panel in their path are dropped;
    // the loop above has reported them.
    for (const QString& f : faultsUnder(main.get()))
        if (!f.contains(QLatin1String("myPagePanel/")))
            own << f;
    EXPECT_TRUE(own.isEmpty()) << own.join(QLatin1Char('\n')).toStdString();
}

TEST_F(LayoutFitTest, EveryWindowShowsItsColumnsAndCaptionsAtTheDesignSize)
{
    showMain();
    // Each entry is a factory, so a window is not built until its turn, after the previous one has
    // been deleted.
    const std::pair<const char*, std::function<QWidget*()>> windows[] = {
        {"import summary", [this] { return new ImportSummary(main.get()); }},
        {"paste window", [this] { return new CopyPaste(main.get()); }},
        {"template editor", [this] { return new EditTemplate(main.get()); }},
        {"Ahnentafel import", [this] {
             auto* w = new ImportAhnentafel(main.get());
             w->Event_Open();
             return w;
         }},
        {"GEDCOM import", [this] {
             ui.files.push_back(QString()); // no file chosen: the window opens empty
             return new NewGedcomImport(main.get());
         }},
        {"new relative", [] { return new NewRelativeAdd(); }},
        {"research profile", [this] { return new ResearchProfile(main.get()); }},
        {"surname spellings", [this] { return new UpdateSurnames(main.get()); }},
        {"confirm ancestors", [this] { return new ConfirmAncestors(main.get()); }},
        {"document ancestor", [this] { return new DocumentAncestor(main.get()); }},
        {"pedigree chart", [this] { return new PedigreeChart(main.get()); }},
        {"notes replace", [this] { return new NotesReplace(main.get()); }},
        {"segment details", [this] { return new SegmentDetails(main->SegmentPage(), main.get()); }},
        {"advanced search", [this] { return new AdvanceSearch(main.get()); }},
    };
    for (const auto& [name, make] : windows) {
        QWidget* window = make();
        // The loop owns the window and deletes it below; deletion on close could otherwise free it
        // first.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        QApplication::processEvents();
        const QStringList faults = faultsUnder(window);
        // EXPECT lets the loop go on after a failure, so the window is still deleted and the rest
        // are still checked.
        EXPECT_TRUE(faults.isEmpty()) << name << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        window->hide();
        delete window;
        QApplication::processEvents();
    }
}

} // namespace

namespace {

TEST_F(LayoutFitTest, ChoosingASegmentGroupNeverScrollsTheGroupListSideways)
{
    showMain();
    main->myPagePanel()->SetValue(Main::SegmentsIndex);
    SegmentContainer* page = main->SegmentPage();
    // The list has to be visible and laid out, or the viewport positions used below would not be
    // real.
    revealAll(page);
    ::MatchListBox* groups = page->GroupListBox();
    QVector<TextListModel::Row> rows;
    // Cell 0 stays empty and cell 1 holds the name. Row 0 is "Show All", row 1 the long name, rows
    // 2 and 3 short ones.
    rows << TextListModel::Row{QString(), {QString(), QStringLiteral("Show All")}, {}};
    for (const char* name : {"Descendants of Johann Georg Friedrich Baumgartner", "Smith", "Jones"})
        rows << TextListModel::Row{QString(), {QString(), QLatin1String(name)}, {}};
    groups->textModel()->setRows(std::move(rows));
    QApplication::processEvents();

    // The name cell's right end, where a click would bring the whole name into view.
    const int nameEnd = std::min(groups->viewport()->width(),
                                 groups->columnViewportPosition(1) + groups->columnWidth(1)) - 3;
    // The click lands 3 px inside the visible end of the name. If column 1 starts at 30 and is 400
    // wide in a 200 px viewport, x is min(200, 430) - 3 = 197.
    for (int row : {1, 2, 3}) {
        QTest::mouseClick(groups->viewport(), Qt::LeftButton, {}, QPoint(nameEnd, groups->rowViewportPosition(row) + 5));
        EXPECT_EQ(groups->ListIndex(), row);
        // A list scrolled to the right would give column 0 a negative position.
        EXPECT_EQ(groups->columnViewportPosition(0), 0) << "row " << row << ": the swatches stay in view";
    }
    // Moving the current row by keyboard can scroll a view too, so it is checked apart from the
    // mouse; this goes up from row 3.
    QTest::keyClick(groups, Qt::Key_Up);
    EXPECT_EQ(groups->columnViewportPosition(0), 0);
}

} // namespace
