#pragma once

#include <QProxyStyle>

class QStyleOptionComboBox;

// The program's style: the platform's own, except that the closed box of a popup shows a row
// too long for it, and a list shows a heading too long for its section, cut with "…" at its
// end instead of cut off at the edge with no mark. Set on the application once, so every
// popup and list of every window draws so.
class ElidingStyle : public QProxyStyle
{
    Q_OBJECT

public:
    explicit ElidingStyle(const QString& baseKey = {});

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

    // The text a popup's closed box draws for the option: its shown row, elided to the room
    // the style gives it.
    static QString ShownText(const QStyleOptionComboBox& option, const QStyle* style, const QWidget* widget);
};
