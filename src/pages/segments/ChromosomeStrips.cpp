// The chromosome drawings' parts: the plain background, the segment bar with its commands,
// and the strip of one chromosome on the Segments page.
#include "pages/segments/ChromosomeStrips.h"

#include "app/App.h"
#include "pages/segments/MainReach.h"
#include "pages/segments/MatchGridContainer.h"
#include "pages/segments/SegmentContainer.h"
#include "platform/PlainToolTip.h"
#include "platform/ResizeMyControls.h"
#include "shared/Globals.h"
#include "shared/RecordAccess.h"
#include "shared/Yield.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"
#include "ui/Shapes.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

using MainReach::mainExists;

int shownPage()
{
    return mainExists() ? mainWindow().myPagePanel()->Value() : -1;
}

QAction* addCommand(QMenu* menu, const QString& text)
{
    if (text == QLatin1String("-"))
        return menu->addSeparator();
    QAction* a = menu->addAction(text);
    a->setData(text);
    return a;
}

qint64 chromosomeLength(qint64 chr)
{
    const QVector<qint64>& sizes = app().ChrSize;
    return chr >= 1 && chr <= sizes.size() ? sizes.at(chr - 1) : 0;
}

// Resizes come in bursts: the bars are redrawn once, shortly after the last one.
constexpr int RedrawDelayMs = 60;

} // namespace

void ShowSegmentStatus(const QString& text)
{
    if (mainExists())
        mainWindow().Status()->setText(text);
}

// --- PlainSegment ---

PlainSegment::PlainSegment(QWidget* parent) : QWidget(parent)
{
    resize(500, 10);
}

void PlainSegment::setFillColor(const QColor& color)
{
    if (m_fill == color)
        return;
    m_fill = color;
    update();
    // A bar is drawn by its background.
    if (!updatesEnabled() && parentWidget())
        parentWidget()->update(geometry());
}

bool PlainSegment::event(QEvent* event)
{
    // Qt hands the window's activation on to every part shown, and a heavy profile's page
    // holds tens of thousands of bars, whose look does not change with it: each time the
    // window came back (after every message) the pass took most of a second. Only the bar
    // that paints itself (it has the focus) hears it.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        if (isVisible() && !palette().isEqual(QPalette::Active, QPalette::Inactive))
            update();
        for (QObject* child : children())
            if (auto* w = qobject_cast<QWidget*>(child); w && w->isVisible() && w->updatesEnabled())
                QCoreApplication::sendEvent(w, event);
        return true;
    }
    return QWidget::event(event);
}

void PlainSegment::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    if (m_fill.isValid())
        p.fillRect(rect(), m_fill);
    // The bars in their order, the later over the earlier, as Qt would paint them; one that
    // paints itself (it has the focus) is painted over this.
    const QRect dirty = event->rect();
    for (QObject* child : children()) {
        auto* bar = qobject_cast<SegmentControl*>(child);
        if (!bar || bar->isHidden() || bar->updatesEnabled() || !bar->fillColor().isValid())
            continue;
        if (const QRect place = bar->geometry(); place.intersects(dirty))
            p.fillRect(place, bar->fillColor());
    }
}

// --- SegmentControl ---

SegmentControl::SegmentControl(QWidget* parent) : PlainSegment(parent)
{
    // Qt leaves out the paint of a widget whose updates are off, and of its children: the
    // background draws the bar instead.
    setUpdatesEnabled(false);
    setFillColor(QColor(255, 255, 255));
    connect(this, &SegmentControl::MouseUp, this, [this] {
        if (shownPage() == Main::MatchIndex)
            ShowMatches();
    });
}

void SegmentControl::setSegment(const MapSegmentPtr& segment)
{
    mSegment = segment;
    if (!segment)
        return;
    Pressable::Make(this);
    Pressable::MarkFocus(this);
    setAccessibleName(Globals::MapSegmentDescription(*segment));
}

ResizeMyControls* SegmentControl::ResizeMyControls1()
{
    if (!m_kit) {
        m_kit = new ResizeMyControls(this);
        m_kit->Init(this, width(), height());
    }
    return m_kit;
}

void SegmentControl::Close()
{
    mSegment.reset();
    hide();
    // A page of bars fills again inside a command (a copy reopens the database), whose
    // loops run no deferred delete: left for later, the closed bars piled up by the hundred
    // thousand and every pass over the window's widgets slowed with them. Only a bar still
    // handling an event of its own (the command of its menu) must outlive this call.
    if (m_handling > 0) {
        setEnabled(false);
        deleteLater();
    } else {
        delete this;
    }
}

void SegmentControl::CloseAll(QVector<SegmentControl*>& bars)
{
    // Taken off the list first: the window answers between two bars, and nothing it does
    // meanwhile may find a closed one there.
    const QVector<SegmentControl*> closing = std::exchange(bars, {});
    for (qsizetype i = closing.size() - 1; i >= 0; --i) {
        closing.at(i)->Close();
        // A heavy profile's page closes tens of thousands at a time, inside a copy's
        // command as it reopens the database.
        if (Yield::Busy::running())
            Yield::maybe();
    }
}

void SegmentControl::enterEvent(QEnterEvent* event)
{
    PlainSegment::enterEvent(event);
    if (mSegment)
        ShowSegmentStatus(Globals::MapSegmentDescription(*mSegment));
}

void SegmentControl::leaveEvent(QEvent* event)
{
    PlainSegment::leaveEvent(event);
    if (mSegment)
        ShowSegmentStatus(HoverHelp::idleText());
}

void SegmentControl::mousePressEvent(QMouseEvent* event)
{
    // The press is taken, so the release comes here too.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void SegmentControl::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!m_pressed)
        return;
    m_pressed = false;
    Q_EMIT MouseUp(event->position().toPoint().x(), event->position().toPoint().y());
}

void SegmentControl::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    QMenu menu(this);
    if (!ConstructContextualMenu(&menu, event->pos().x(), event->pos().y()) || menu.isEmpty())
        return;
    QPointer<SegmentControl> self(this);
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen && self)
        ContextualMenuAction(chosen);
}

void SegmentControl::resizeEvent(QResizeEvent* event)
{
    PlainSegment::resizeEvent(event);
    if (m_kit)
        m_kit->SizAll(this);
    redrawUnder();
}

bool SegmentControl::event(QEvent* event)
{
    if (event->type() == QEvent::DeferredDelete)
        return PlainSegment::event(event); // it deletes the bar
    // The page's panel is disabled while it rebuilds, and Qt tells every bar under it, each
    // telling a reader in turn: tens of thousands on a heavy profile, twice per rebuild. A
    // bar drawn by its background looks the same either way, and takes no input disabled
    // all the same; only the one that paints itself (it has the focus) hears it.
    if (event->type() == QEvent::EnabledChange && !updatesEnabled())
        return true;
    ++m_handling;
    const bool taken = PlainSegment::event(event);
    --m_handling;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide: redrawUnder(); break;
    // With the keyboard's focus it paints itself, with its focus mark.
    case QEvent::FocusIn: setUpdatesEnabled(true); break;
    case QEvent::FocusOut:
        setUpdatesEnabled(false);
        redrawUnder();
        break;
    default: break;
    }
    return taken;
}

void SegmentControl::redrawUnder()
{
    // Where it was and where it is: the whole of a side is one strip of a few pixels.
    if (QWidget* under = parentWidget())
        under->update();
}

bool SegmentControl::ConstructContextualMenu(QMenu* base, int, int)
{
    switch (shownPage()) {
    case Main::SegmentsIndex:
        for (const char* item : {"Edit Map Segment", "Show DNA Segments", "-", "Delete Map Segment"})
            addCommand(base, QLatin1String(item));
        break;
    case Main::MatchIndex:
        addCommand(base, QStringLiteral("-"));
        addCommand(base, QStringLiteral("Delete Map Segment"));
        break;
    default:
        break;
    }
    return !base->isEmpty();
}

bool SegmentControl::ContextualMenuAction(QAction* item)
{
    if (!mSegment || !item)
        return false;
    const QString text = item->data().toString();
    const MapSegmentPtr segment = mSegment;
    if (text == QLatin1String("Edit Map Segment")) {
        if (mainExists()) {
            SegmentContainer* page = mainWindow().SegmentPage();
            page->CurrentSegment = segment;
            page->OpenSegmentWindow(false, segment);
        }
        return false;
    }
    if (text == QLatin1String("Show DNA Segments")) {
        ShowMatches();
        return false;
    }
    if (text != QLatin1String("Delete Map Segment") || segment->Id < 0)
        return false;
    if (!Globals::YesNo(this, QStringLiteral("Delete Map Segment"),
                        QStringLiteral("Do you want to delete this permanent map segment?"),
                        QStringLiteral("Note that a temporary map segment may replace it if there are MRCAs set on "
                                       "this Segment.")))
        return false;
    // The bar goes only with its row: a failed delete (reported) leaves it standing.
    if (!app().dbExecute(QStringLiteral("Delete from Segments where Id = ?"), {segment->Id}))
        return false;
    hide();
    setEnabled(false);
    return true;
}

void SegmentControl::ShowMatches()
{
    if (!mSegment || !mainExists())
        return;
    const MapSegmentPtr s = mSegment;
    const QString description = Globals::MapSegmentDescription(*s);
    ShowSegmentStatus(description);
    std::optional<bool> maternal, paternal;
    if (s->Side == QLatin1String("P")) {
        maternal = false;
        paternal = true;
    } else if (s->Side == QLatin1String("M")) {
        paternal = false;
        maternal = true;
    }
    mainWindow().MatchPage()->ShowSegmentOverlaps(s->Chr, s->StartPoint, s->EndPoint, std::nullopt, maternal, paternal,
                                                  std::nullopt, description, true);
}

// --- ChrSegmentContainer ---

ChrSegmentContainer::ChrSegmentContainer(SegmentContainer* page, qint64 chromosome, QWidget* parent,
                                         const QRect& place)
    : QWidget(parent), Chr(chromosome), m_page(page)
{
    setObjectName(QStringLiteral("ChrSegmentContainer%1").arg(chromosome));
    setGeometry(place);
    setAttribute(Qt::WA_TranslucentBackground);
    m_Paternal = new PlainSegment(this);
    m_Paternal->setObjectName(QStringLiteral("Paternal"));
    m_Paternal->setGeometry(24, 0, 500, 10);
    m_Paternal->setFillColor(QColor(0xE1, 0xE1, 0xE1));
    m_Maternal = new PlainSegment(this);
    m_Maternal->setObjectName(QStringLiteral("Maternal"));
    m_Maternal->setGeometry(24, 11, 500, 10);
    m_Maternal->setFillColor(QColor(0xEA, 0xEA, 0xEA));
    m_ChrLabel = Look::PlaceLabel(this, "ChrLabel", {4, 0, 18, 21}, QStringLiteral("1"), Look::georgia(),
                                  Qt::AlignRight | Qt::AlignVCenter);
    m_kit = new ResizeMyControls(this);
    m_redraw = new QTimer(this);
    m_redraw->setSingleShot(true);
    m_redraw->setInterval(RedrawDelayMs);
    // A resize of the same size (the window shown again after a message) redraws nothing:
    // a heavy profile's bars take most of a second to make again.
    connect(m_redraw, &QTimer::timeout, this, [this] {
        if (size() != m_drawnSize)
            RedrawBars();
    });

    // Open.
    m_ChrLabel->setText(Chr == 23 ? QStringLiteral("X") : QString::number(Chr));
    const int background = static_cast<int>(2 * chromosomeLength(Chr) + 1);
    m_Paternal->resize(background, m_Paternal->height());
    m_Maternal->resize(background, m_Maternal->height());
    StartingWidth = width();
    m_kit->Init(this, width(), 24);
    if (m_page)
        m_page->ChrSegmentContainers << this;
}

double ChrSegmentContainer::Ratio() const
{
    return StartingWidth > 0 ? static_cast<double>(2 * width()) / StartingWidth : 2.0;
}

void ChrSegmentContainer::AddMapSegments()
{
    const qint64 profile = Globals::CurrentProfileId();
    if (profile < 1)
        return;
    if (Chr == 1 && m_page)
        m_page->SegmentMap()->hide();
    ClearMap();
    MapSegments = Globals::SelectSegments(profile, Chr).value_or(MapSegmentList());
    drawBars();
    if (m_page)
        m_page->SegmentMap()->show();
}

void ChrSegmentContainer::drawBars()
{
    m_drawnSize = size();
    qint64 limit = m_page ? m_page->numGenerations()->currentIndex() : 0;
    if (limit < 1)
        limit = 999;
    const QStringList groups = m_page ? m_page->CurrentGroup : QStringList();
    const double ratio = Ratio();
    for (const MapSegmentPtr& s : std::as_const(MapSegments)) {
        if (s->Chr != Chr || s->Grp.compare(QLatin1String("False_Positive_Region"), Qt::CaseInsensitive) == 0)
            continue;
        if (!groups.isEmpty() && !groups.contains(s->Grp, Qt::CaseInsensitive))
            continue;
        if (s->Generation > limit)
            continue;
        AddSegment(s, ratio);
        // A heavy profile's strips hold thousands of bars, made for most of a second each:
        // a copy refills them inside its command, which answers the window system meanwhile
        // (no input reaches the page until it ends).
        if (Yield::Busy::running())
            Yield::maybe();
    }
}

void ChrSegmentContainer::AddSegment(const MapSegmentPtr& segment, double ratio)
{
    const int background = static_cast<int>(std::trunc(chromosomeLength(segment->Chr) * ratio));
    m_Paternal->resize(background, m_Paternal->height());
    m_Maternal->resize(background, m_Maternal->height());
    PlainSegment* side = segment->Side == QLatin1String("P")   ? m_Paternal
                         : segment->Side == QLatin1String("M") ? m_Maternal
                                                               : nullptr;
    if (!side)
        return;
    const int w = std::max(0, static_cast<int>(std::floor((segment->EndPoint - segment->StartPoint) * ratio)));
    const int h = StartingWidth > 0
                      ? static_cast<int>(std::trunc(static_cast<double>(m_Paternal->height() * width()) / StartingWidth))
                      : m_Paternal->height();
    auto* bar = new SegmentControl(side);
    bar->setFillColor(segment->SegmentColor());
    bar->setSegment(segment);
    bar->setToolTip(segment->Notes);
    PlainToolTip::keep(bar);
    bar->setGeometry(static_cast<int>(std::trunc(segment->StartPoint * ratio)), 0, w, h);
    bar->show();
    (side == m_Paternal ? PaternalSegments : MaternalSegments) << bar;
}

void ChrSegmentContainer::removeBars()
{
    SegmentControl::CloseAll(MaternalSegments);
    SegmentControl::CloseAll(PaternalSegments);
}

void ChrSegmentContainer::ClearMap()
{
    removeBars();
    MapSegments.clear();
}

void ChrSegmentContainer::RedrawBars()
{
    removeBars();
    drawBars();
}

void ChrSegmentContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const App& a = app();
    if (!a.AppLoaded || a.isClosing)
        return;
    m_kit->SizAll(this);
    m_redraw->start();
}
