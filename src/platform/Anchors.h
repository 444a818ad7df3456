#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QVector>

class QWidget;

// Fastens controls to edges of their parent. While the window-resizing kit is idle (the
// user's option off, start-up not finished, closing), a parent's resize moves or stretches
// each fastened control by the change of the parent's size: fastened left and right it
// widens, fastened right only it moves; the same for top and bottom.
class Anchors : public QObject
{
    Q_OBJECT

public:
    explicit Anchors(QObject* parent = nullptr);

    // Records the control's current geometry and its parent's current size as the design.
    void fasten(QWidget* control, Qt::Edges edges);
    // Places every control of the parent for the parent's current size.
    void apply(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry
    {
        QPointer<QWidget> control;
        QPointer<QWidget> parent;
        Qt::Edges edges;
        QRect rect;
        QSize parentSize;
    };
    QVector<Entry> m_entries;
};
