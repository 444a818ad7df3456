#pragma once

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QVector>
#include <QWidget>

// The window-resizing kit every window and panel embeds. Init fits the captions of the
// target's descendants to their controls (FitText) and records their design geometry and
// font size; SizAll scales them to the target's current size and fits their captions again.
// A list's rows grow and shrink with its font, never below the font's line height; the parts
// of a scroll area (a list's or a text's viewport, scroll bars and headings) follow it, placed
// by the area itself.
// A descendant that embeds a kit of its own is scaled as a whole: its own kit looks after
// its children when it receives its resize. A target that has been scaled before its kit
// was set up (a page first shown after its window was resized) is scaled at Init.
//
// The kit is a hidden child widget so that it sits in its window's control list like any
// other control and goes away with it.
class ResizeMyControls : public QWidget
{
    Q_OBJECT

public:
    explicit ResizeMyControls(QWidget* parent = nullptr);

    void Init(QWidget* target, int designWidth, int designHeight);
    // Scales the target's recorded descendants to its current size. Does nothing (and
    // returns false) while window resizing is off, before start-up has finished, while the
    // program closes, for a design size without area, or for another target than Init's.
    bool SizAll(QWidget* target);

    // Whether the kit may scale now: the user's option (or a screen too small for the main
    // window's design), start-up finished, not closing.
    static bool Active();
    // The main window opened smaller than its design because its screen is: the kits scale
    // as if the user's option were on.
    static void SetScreenTooSmall(bool on);
    static bool ScreenTooSmall();

    // The size the widget was placed at: what the nearest kit above it recorded, else its
    // current size. A widget that sets up its own kit with its own size asks this, so that
    // it scales from its design even when its parent scaled it before it was first shown.
    static QSize DesignSize(const QWidget* widget);

    // The current scale, 1.0 at the design size. Positions scale by the width and height
    // ratios separately; fonts and this value by the smaller of the two, or, for a control
    // scaled as a whole by a kit above, by that kit's scale.
    float ratio = 1.0f;

    QSize designSize() const { return m_design; }
    // The widget Init set the kit up for; none before Init.
    QWidget* target() const { return m_target; }

private:
    struct Entry
    {
        QPointer<QWidget> widget;
        QRect rect;
        qreal pointSize = -1;
        int pixelSize = -1;
        // A list's row height at the design, which follows the font.
        int rowHeight = -1;
    };
    // The kits set up for the target's ancestors up to its window.
    QVector<ResizeMyControls*> kitsAbove() const;
    // The nearest kit above that scales the target itself as one of its controls; none for a
    // window's or page's own kit.
    const ResizeMyControls* scalingKit() const;
    void record(QWidget* parent, const QVector<ResizeMyControls*>& above);

    QPointer<QWidget> m_target;
    QSize m_design;
    QVector<Entry> m_entries;
};
