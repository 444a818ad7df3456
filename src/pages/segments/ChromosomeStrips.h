#pragma once

#include "shared/SelectSegments.h"

#include <QColor>
#include <QVector>
#include <QWidget>

class QLabel;
class QMenu;
class QAction;
class QTimer;
class ResizeMyControls;
class SegmentContainer;

// The plain coloured background on which the bars of one side lie. It draws the bars on
// it as well (their colour at their place): a page holds thousands, and each painted as a
// widget of its own made a repaint of the page take most of a second.
class PlainSegment : public QWidget
{
    Q_OBJECT

public:
    explicit PlainSegment(QWidget* parent = nullptr);

    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor& color);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill; // invalid: transparent
};

// One map segment drawn as a bar: its colour and size are given by the drawing that makes
// it. While the pointer is over it the status line describes its segment; its menu and a
// click on the segment grid page act on that segment. The background it lies on draws it,
// but while the keyboard's focus is on it, it paints itself (with the focus mark).
class SegmentControl : public PlainSegment
{
    Q_OBJECT

public:
    explicit SegmentControl(QWidget* parent = nullptr);

    // The map segment the bar stands for; none for a chromosome's grey bar and after the
    // bar was closed.
    MapSegmentPtr mSegment;
    // Gives the bar its map segment. A bar with one is a push button to the keyboard and to
    // readers, named by its segment's description; the grey bar stays a picture.
    void setSegment(const MapSegmentPtr& segment);

    // Made at the first use: a bar has no children to scale, and a page holds thousands.
    ResizeMyControls* ResizeMyControls1();

    // Detaches the segment, removes the bar from its drawing and deletes it (once it has
    // handled the event it is in, if any): the pointer is not to be used again.
    void Close();
    // Closes every bar of the list, the last first, and empties it.
    static void CloseAll(QVector<SegmentControl*>& bars);
    // Opens the segment grid on the bar's stretch of chromosome.
    void ShowMatches();

    // The menu items for the page shown; the chosen item's command.
    bool ConstructContextualMenu(QMenu* base, int x, int y);
    bool ContextualMenuAction(QAction* item);

Q_SIGNALS:
    // A click (or Space or Return) on the bar.
    void MouseUp(int x, int y);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The background repaints where the bar lies, as the bar paints nothing of its own.
    void redrawUnder();

    ResizeMyControls* m_kit = nullptr;
    bool m_pressed = false;
    int m_handling = 0; // events of its own being handled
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
    void resizeEvent(QResizeEvent* event) override;

private:
    void removeBars();
    void drawBars();

    SegmentContainer* m_page;
    PlainSegment* m_Paternal = nullptr;
    PlainSegment* m_Maternal = nullptr;
    QLabel* m_ChrLabel = nullptr;
    ResizeMyControls* m_kit = nullptr;
    QTimer* m_redraw = nullptr;
    QSize m_drawnSize; // the size the bars were drawn at
};

// The bar's description for the status line: the main window's status, when it exists.
void ShowSegmentStatus(const QString& text);
