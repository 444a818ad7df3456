/*
 * Draws one chromosome's segments as bars in two rows, scaled by the widget's width over its base
 * width. AddMapSegments takes the chromosome from the match page, queries its segments and draws
 * them; RedrawBars draws the held list again. Open has to fix the base width before any scaling,
 * so showEvent and AddMapSegments both call it first. A resize rescales the children at once
 * through fitToSize, while the bars wait for a timer that ends in RedrawBars.
 */
#include "pages/segments/SegmentMapContainer.h"

#include "app/App.h"
#include "pages/segments/ChromosomeStrips.h"
#include "pages/segments/MainReach.h"
#include "pages/segments/MatchGridContainer.h"
#include "platform/ResizeMyControls.h"
#include "shared/RecordAccess.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"

#include <QLabel>
#include <QTimer>

#include <cmath>

namespace {

using MainReach::mainExists;

} // namespace

SegmentMapContainer::SegmentMapContainer(QWidget* parent) : QWidget(parent)
{
    resize(818, 45);
    m_Paternal = new PlainSegment(this);
    m_Paternal->setObjectName(QStringLiteral("Paternal"));
    m_Paternal->setGeometry(68, 0, 750, 20);
    m_Paternal->setToolTip(QStringLiteral("Paternal Map Segments"));
    m_Paternal->setAccessibleName(QStringLiteral("Paternal Map Segments"));
    m_Maternal = new PlainSegment(this);
    m_Maternal->setObjectName(QStringLiteral("Maternal"));
    m_Maternal->setGeometry(68, 25, 750, 20);
    m_Maternal->setToolTip(QStringLiteral("Maternal Map Segments"));
    m_Maternal->setAccessibleName(QStringLiteral("Maternal Map Segments"));
    // Paternal answers only a positive step and Maternal only a negative one; a row with nothing
    // pressable is never named, and null comes back instead.
    m_Paternal->sideAway = [this](int step) { return step > 0 && m_Maternal->pressableCount() > 0 ? m_Maternal : nullptr; };
    m_Maternal->sideAway = [this](int step) { return step < 0 && m_Paternal->pressableCount() > 0 ? m_Paternal : nullptr; };
    m_Label2 = Look::PlaceLabel(this, "Label2", {0, 0, 64, 20}, QStringLiteral("Paternal"), Look::georgia(),
                                Qt::AlignRight | Qt::AlignVCenter);
    m_Label1 = Look::PlaceLabel(this, "Label1", {0, 25, 64, 20}, QStringLiteral("Maternal"), Look::georgia(),
                                Qt::AlignRight | Qt::AlignVCenter);
    m_kit = new ResizeMyControls(this);
    m_redraw = new QTimer(this);
    // Each resize starts the timer again, so a run of resizes leads to one redraw, 60 ms after the
    // last.
    m_redraw->setSingleShot(true);
    m_redraw->setInterval(60);
    // A resize of the same size (the window shown again after a message) redraws nothing.
    connect(m_redraw, &QTimer::timeout, this, [this] {
        if (size() != m_drawnSize)
            RedrawBars();
    });
}

void SegmentMapContainer::Open()
{
    if (m_opened)
        return;
    m_opened = true;
    // The scale's base is the width the window placed the map at: a window resized before the
    // map first showed has scaled it already, and its bars take that scale from the start.
    const int placed = ResizeMyControls::DesignSize(this).width();
    // With a base of 818 and a present width of 1227, ratio becomes 1.5. A base that isn't
    // positive is replaced by the present width, which leaves ratio as it was.
    StartingWidth = placed > 0 ? placed : width();
    m_kit->Init(this, 818, 45);
    m_fittedSize = size();
    if (width() != StartingWidth)
        ratio = static_cast<double>(width()) / static_cast<double>(StartingWidth);
}

void SegmentMapContainer::fitToSize()
{
    const App& a = app();
    // An early return leaves m_fittedSize alone, so a size passed over while the application loads
    // is still picked up by a later call.
    if (!m_opened || size() == m_fittedSize || !a.AppLoaded || a.isClosing)
        return;
    m_fittedSize = size();
    m_kit->SizAll(this);
    if (StartingWidth > 0)
        ratio = static_cast<double>(width()) / static_cast<double>(StartingWidth);
}

void SegmentMapContainer::showEvent(QShowEvent* event)
{
    Open();
    QWidget::showEvent(event);
}

void SegmentMapContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const App& a = app();
    if (!m_opened || !a.AppLoaded || a.isClosing)
        return;
    fitToSize();
    m_redraw->start();
}

void SegmentMapContainer::AddMapSegments()
{
    Open();
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1 || !mainExists())
        return;
    ClearMap();
    Chr = mainWindow().MatchPage()->btnChr()->currentIndex() + 1;
    // The map is already cleared here, so a page with no choice (index -1, Chr 0) leaves it empty,
    // and RedrawBars then stops at the same range check.
    if (Chr < 1 || Chr > 23)
        return;
    // The map resized while hidden (the window resized before the grid page shows) hears of
    // it only when shown, after this draw: the bars take the map's size as it is now.
    fitToSize();
    AddParentSegments();
    MapSegments = Globals::SelectSegments(profile, Chr).value_or(MapSegmentList());
    drawBars();
}

void SegmentMapContainer::drawBars()
{
    m_drawnSize = size();
    for (const MapSegmentPtr& s : std::as_const(MapSegments))
        if (s->Chr == Chr)
            AddSegment(s);
}

void SegmentMapContainer::AddParentSegments()
{
    const QVector<qint64>& sizes = app().ChrSize;
    // A chromosome missing from ChrSize gets length 0 and so a bar of no width. A length of 150 at
    // ratio 1.5 gives a bar 675 wide and 30 high.
    const qint64 length = Chr >= 1 && Chr <= sizes.size() ? sizes.at(Chr - 1) : 0;
    const int w = static_cast<int>(std::floor((3 * length) * ratio));
    const int h = static_cast<int>(std::trunc(20 * ratio));
    for (PlainSegment* side : {m_Paternal, m_Maternal})
        (side == m_Paternal ? PaternalSegments : MaternalSegments)
            << side->AddBar({0, 0, w, h}, app().ColorGreyBackground);
}

void SegmentMapContainer::AddSegment(const MapSegmentPtr& segment)
{
    if (mainExists()) {
        // Index 0 lets every generation through; index n keeps generation n. It is read at each
        // draw, so RedrawBars follows the grid's present choice.
        const int generation = mainWindow().MatchPage()->ShowGen()->currentIndex();
        if (generation > 0 && segment->Generation != generation)
            return;
    }
    PlainSegment* side = segment->Side == QLatin1String("P")   ? m_Paternal
                         : segment->Side == QLatin1String("M") ? m_Maternal
                                                               : nullptr;
    if (!side)
        return;
    // At ratio 1.5 a segment from 10 to 25 starts at x 45 and is 67 wide (67.5 floored). An end
    // before the start gives width 0.
    const int w = std::max(0, static_cast<int>(std::floor((segment->EndPoint - segment->StartPoint) * ratio * 3)));
    SegmentControl* bar = side->AddBar({static_cast<int>(std::trunc(segment->StartPoint * ratio * 3)), 0, w,
                                        static_cast<int>(std::trunc(20 * ratio))},
                                       segment->SegmentColor(), segment);
    (side == m_Paternal ? PaternalSegments : MaternalSegments) << bar;
}

void SegmentMapContainer::removeBars()
{
    MaternalSegments.clear();
    PaternalSegments.clear();
    m_Maternal->ClearBars();
    m_Paternal->ClearBars();
}

void SegmentMapContainer::ClearMap()
{
    removeBars();
    MapSegments.clear();
}

void SegmentMapContainer::RedrawBars()
{
    // Only the bars go; MapSegments stays, since drawBars reads it again below.
    removeBars();
    if (Chr < 1 || Chr > 23)
        return;
    fitToSize();
    AddParentSegments();
    drawBars();
}
