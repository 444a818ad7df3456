#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// A filled frame: the top and left edges in one colour, the bottom and right edges in
// another; with corners it is a rounded rectangle whose whole border takes the top-left
// colour.
class RectangleShape : public QWidget
{
    Q_OBJECT

public:
    explicit RectangleShape(QWidget* parent = nullptr);

    int borderWidth() const { return m_border; }
    void setBorderWidth(int width);
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor& color);
    QColor borderTopLeftColor() const { return m_topLeft; }
    void setBorderTopLeftColor(const QColor& color);
    QColor borderBottomRightColor() const { return m_bottomRight; }
    void setBorderBottomRightColor(const QColor& color);
    void setCorners(int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_border = 1;
    QColor m_fill{255, 255, 255};
    QColor m_topLeft{0, 0, 0};
    QColor m_bottomRight{0, 0, 0};
    int m_cornerW = 0;
    int m_cornerH = 0;
};

// A frame of the program's windows placed at its design place, with the given fill, the
// given border colours and the given border width.
RectangleShape* PlaceFrame(QWidget* parent, const char* name, const QRect& place, const QColor& fill,
                           const QColor& topLeft, const QColor& bottomRight, int border = 5);

// A drawing surface with a background picture, drawn to fill the surface. With clicks on
// it answers every press, so that the following release reaches MouseUp.
class Canvas : public QWidget
{
    Q_OBJECT

public:
    explicit Canvas(QWidget* parent = nullptr);

    void setBackdrop(const QPixmap& picture);
    const QPixmap& backdrop() const { return m_backdrop; }
    void setClickable(bool on) { m_clickable = on; }

Q_SIGNALS:
    void MouseDown(int x, int y);
    void MouseUp(int x, int y);
    void MouseEnter();
    void MouseExit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap m_backdrop;
    bool m_clickable = false;
};
