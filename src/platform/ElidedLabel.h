#pragma once

#include <QLabel>
#include <QPointer>

class QFontMetrics;
class QHelpEvent;

namespace ElidedText {

// The text as it fits the width in the font: whole, or cut at the end with "…".
QString Fit(const QString& text, const QFontMetrics& fm, int width);
// For a tooltip event over a list cell whose text is drawn cut in the room (pixels): shows
// the whole text and returns true. A cell that fits shows nothing and returns false, so the
// list's own tooltip comes.
bool ShowWhole(QHelpEvent* event, QWidget* over, const QString& text, const QFontMetrics& fm, int room);

} // namespace ElidedText

// A one-line label for a value of any length: a text wider than the label is drawn cut with
// "…", and then the tooltip of the label (or of the widget that takes the label's mouse, for
// a label the mouse passes through) shows it whole. text() stays the whole value. Captions
// are fitted to their controls (FitText); values are elided instead.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The widget whose tooltip shows a cut text; the label itself unless set.
    void setToolTipHolder(QWidget* holder);
    // What the label shows now: its text, or the text cut with "…".
    QString shownText() const;
    bool isCut() const { return shownText() != text(); }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRoom() const;

    QPointer<QWidget> m_holder;
};
