#pragma once

#include "ui/CustomControls.h"

#include <QFont>
#include <QWidget>

class QLabel;
class RectangleShape;
class ResizeMyControls;

// The clickable tab caption used inside pages: one or two words on a coloured ground that
// darkens while the pointer is over it. It keeps no selected state; the page that holds it
// switches its inner pages on MouseUp and marks the chosen tab by the caption's colour and
// for readers by PageTab::MarkCurrent. Its accessible name is the caption it shows; a dotted
// frame inside its edge shows that the keyboard is on it.
class TabContainer : public SelfNaming<QWidget>
{
    Q_OBJECT

public:
    explicit TabContainer(QWidget* parent = nullptr);

    QString Caption;
    QString Help;

    RectangleShape* CaptionBackground() const { return m_background; }
    QLabel* lblCaption() const { return m_caption; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }

    // Copies Caption to the label; runs once, when the tab is first shown.
    void Open();
    // The captions of the opened tabs that share the parent stand in one size: the largest,
    // up to the scaled design font, at which each fits its tab (down to the floor, past
    // which a caption is cut with a mark). Every tab of the row calls it when it resizes.
    static void FitRow(QWidget* row);

    static QColor restColor();   // before the first hover
    static QColor hoverColor();  // while the pointer is over the tab
    static QColor leftColor();   // after the pointer has left

Q_SIGNALS:
    void MouseUp(int x, int y);

protected:
    QString NameSource() const override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showFocusFrame();
    // The frame and the caption follow the tab's edges; the caption fits what it gets.
    void fastenChildren();
    // The caption's design size scaled as the tab's kit scales it, in points.
    double scaledPoints() const;
    // The largest size up to `size` at which the caption fits (down to the floor).
    double fittingPoints(double size);
    // The caption in the design font at the size, cut with a mark where it does not fit.
    void showCaptionAt(double size);

    RectangleShape* m_background = nullptr;
    // Drawn over the caption while the keyboard has given the tab its focus.
    QWidget* m_focusFrame = nullptr;
    QLabel* m_caption = nullptr;
    // The caption's font as the tab was made, which every fit starts from.
    QFont m_designFont;
    ResizeMyControls* m_kit = nullptr;
    bool m_opened = false;
    // The caption copied at Open, whole, whatever part of it the tab has room for.
    QString m_shown;
};
