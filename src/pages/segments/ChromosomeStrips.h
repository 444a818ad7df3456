#pragma once

#include "shared/SelectSegments.h"

#include <QAccessible>
#include <QColor>
#include <QHash>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QAction;
class QTimer;
class ResizeMyControls;
class SegmentContainer;
class PlainSegment;

// One map segment drawn as a bar on its side's background: its colour, place and size are
// given by the drawing that makes it. While the pointer is over it the status line
// describes its segment; its menu and a click on the segment grid page act on that segment.
// A bar is a record its side draws and finds under the pointer, not a widget: a heavy
// profile's page holds tens of thousands, and everything that walks a window's widgets
// (showing, hiding, enabling, activation, the command gate, readers) paid for each.
class SegmentControl : public std::enable_shared_from_this<SegmentControl>
{
public:
    SegmentControl() = default;
    SegmentControl(const SegmentControl&) = delete;
    SegmentControl& operator=(const SegmentControl&) = delete;

    // The map segment the bar stands for; none for a chromosome's grey bar and after the
    // bar was closed.
    MapSegmentPtr mSegment;
    // Gives the bar its map segment. A bar with one is a push button to the keyboard and to
    // readers, named by its segment's description; the grey bar stays a picture.
    void setSegment(const MapSegmentPtr& segment) { mSegment = segment; }
    // What readers and the status line call it: its segment's description.
    QString description() const;

    // Its place on its side.
    QRect geometry() const { return m_place; }
    int width() const { return m_place.width(); }
    int height() const { return m_place.height(); }
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor& color);
    QString toolTip() const { return m_toolTip; }
    // Hidden and disabled, a bar is neither drawn nor reached (a bar whose row was deleted).
    bool isHidden() const { return m_hidden; }
    void hide();
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);
    // The side that draws it; none once its side let it go.
    PlainSegment* side() const { return m_side; }
    // Shown, enabled and standing for a segment: a stop of the keyboard and a reader's button.
    bool pressable() const { return mSegment && !m_hidden && m_enabled; }

    // A click (or Space or Return) on the bar.
    void MouseUp(int x, int y);
    // Opens the segment grid on the bar's stretch of chromosome.
    void ShowMatches();
    // The menu items for the page shown; the chosen item's command.
    bool ConstructContextualMenu(QMenu* base, int x, int y);
    bool ContextualMenuAction(QAction* item);

private:
    friend class PlainSegment;
    void changed();

    PlainSegment* m_side = nullptr;
    QRect m_place;
    QColor m_fill{255, 255, 255};
    QString m_toolTip;
    bool m_hidden = false;
    bool m_enabled = true;
};

using SegmentBar = std::shared_ptr<SegmentControl>;

// The plain coloured background of one side of a chromosome drawing, which draws the bars
// lying on it (the later over the earlier) and finds the one under the pointer. To the
// keyboard a side with bars is one stop: Left and Right move between its bars, Home and End
// to its first and last, Up and Down to the side above or below, Space and Return click the
// current bar and the Menu key opens its menu. Readers see each bar as a push button inside
// the side, and hear the current one as a list's current cell is heard.
class PlainSegment : public QWidget
{
    Q_OBJECT

public:
    explicit PlainSegment(QWidget* parent = nullptr);
    ~PlainSegment() override;

    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor& color);

    // --- the bars ---
    // Lays a new bar on the side, over those before it.
    SegmentControl* AddBar(const QRect& place, const QColor& fill, const MapSegmentPtr& segment = {},
                           const QString& toolTip = {});
    // Lets every bar go: each loses its segment and its side.
    void ClearBars();
    int barCount() const { return int(m_bars.size()); }
    SegmentControl* bar(int index) const;
    // The bar drawn uppermost at the point (in the side's coordinates); none where no bar
    // shows.
    SegmentControl* barAt(const QPoint& at) const;

    // The bars the keyboard and readers reach, left to right (by left edge, then in the
    // order drawn).
    int pressableCount() const;
    SegmentControl* pressable(int position) const;
    // The position of the bar in that order; -1 for one not reached.
    int positionOf(const SegmentControl* bar) const;
    // The reached bar `step` places to the right (left when negative) of `bar`; none past
    // the ends.
    SegmentControl* nextTo(const SegmentControl* bar, int step) const;

    // The bar the keyboard is on: the first reached one until another is chosen.
    SegmentControl* currentBar() const;
    // Chooses the bar the keyboard is on; readers hear it while the side has the focus.
    void setCurrentBar(SegmentControl* bar);
    // The reached bar nearest to the horizontal place `x` (for Up and Down).
    SegmentControl* nearestTo(int x) const;

    // The side that Up (-1) or Down (+1) goes to from this one; none at the ends.
    std::function<PlainSegment*(int step)> sideAway;

    // Whether the keyboard's focus mark shows on the current bar.
    bool focusMarked() const;

    // For readers: the interface of a bar (made when first asked for), and the bar of one.
    QAccessibleInterface* accessibleBar(SegmentControl* bar) const;
    // Clicks the bar at its centre, as Space does; a hidden or disabled bar or side ignores it.
    void Press(SegmentControl* bar);
    // Opens the bar's menu over it, as the Menu key does.
    void OpenMenu(SegmentControl* bar);

Q_SIGNALS:
    // A click on the bar (or Space, Return, a reader's press), at a place of the bar's own; a
    // window whose controls are silent (a command runs) hears none.
    void BarClicked(SegmentControl* bar, int x, int y);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class SegmentControl;
    // A bar's look or reach changed.
    void barChanged(SegmentControl* bar, bool reach);
    void index() const;
    void hover(SegmentControl* bar);
    void tellCurrent();
    void dropFace(const SegmentControl* bar) const;
    void dropFaces() const;
    void openMenu(SegmentControl* bar, const QPoint& at, const QPoint& global);
    void updateBar(const SegmentControl* bar);

    QColor m_fill; // invalid: transparent
    std::vector<SegmentBar> m_bars; // in the order drawn
    // Found again from the bars when they changed: the uppermost bar at each pixel column,
    // and the reached bars left to right with each bar's place among them.
    mutable bool m_indexed = false;
    mutable std::vector<int> m_columns;
    mutable std::vector<int> m_order;
    mutable QHash<const SegmentControl*, int> m_position;
    mutable QHash<const SegmentControl*, QAccessible::Id> m_faces;
    SegmentControl* m_current = nullptr;
    MapSegmentPtr m_currentSegment; // the current bar's segment, kept over a redraw
    SegmentControl* m_hovered = nullptr;
    std::weak_ptr<SegmentControl> m_pressed;
    bool m_reachable = false; // a bar with a segment lies on it: a stop of the Tab order
    bool m_keyFocus = false;  // the keyboard gave it the focus it has, which is marked
};

// One chromosome's strip of the Segments page: its name, then the paternal background
// above the maternal one, with the page's map segments of the chromosome drawn on them.
class ChrSegmentContainer : public QWidget
{
    Q_OBJECT

public:
    // The strip registers itself with the page (its ChrSegmentContainers) as it opens.
    ChrSegmentContainer(SegmentContainer* page, qint64 chromosome, QWidget* parent, const QRect& place);

    qint64 Chr = -1;
    QVector<SegmentControl*> MaternalSegments;
    MapSegmentList MapSegments;
    QVector<SegmentControl*> PaternalSegments;
    double StartingWidth = 0;

    PlainSegment* Paternal() const { return m_Paternal; }
    PlainSegment* Maternal() const { return m_Maternal; }
    QLabel* ChrLabel() const { return m_ChrLabel; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }

    // Selects the chromosome's map segments for the current profile and draws them.
    void AddMapSegments();
    void AddSegment(const MapSegmentPtr& segment, double ratio);
    // Removes every bar and forgets the selection.
    void ClearMap();
    // Redraws the bars of the selection already held, at the current width: no query.
    void RedrawBars();
    // The pixels per megabase at the current width.
    double Ratio() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Lays the backgrounds at the chromosome's length and sets the kit up; once, as soon as
    // the length is known (at the latest when the strip first shows or draws).
    void open();
    void removeBars();
    void drawBars();
    // Has the kit scale the children to the strip's size, once for each size.
    void fitToSize();
    PlainSegment* sideAway(const PlainSegment* from, int step) const;

    SegmentContainer* m_page;
    PlainSegment* m_Paternal = nullptr;
    PlainSegment* m_Maternal = nullptr;
    QLabel* m_ChrLabel = nullptr;
    ResizeMyControls* m_kit = nullptr;
    QTimer* m_redraw = nullptr;
    QSize m_drawnSize; // the size the bars were drawn at
    QSize m_fittedSize; // the size the kit scaled the children to
    bool m_opened = false;
};

// The bar's description for the status line: the main window's status, when it exists.
void ShowSegmentStatus(const QString& text);
