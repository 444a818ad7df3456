#pragma once

#include <QVector>
#include <QWidget>

// A panel of pages of which one is shown. Selecting a page, from code or by the user,
// raises Change, also when that page is already the one shown, so the one change
// handler runs for every selection. Each page is placed by its own geometry; the panel
// does not stretch it.
class PagePanel : public QWidget
{
    Q_OBJECT

public:
    explicit PagePanel(QWidget* parent = nullptr);

    // Adds a page (made a child of the panel) at the given place inside the panel.
    void AddPage(QWidget* page, const QRect& place);
    int PanelCount() const { return static_cast<int>(m_pages.size()); }
    QWidget* Page(int index) const;
    int Value() const { return m_current; }
    // Shows the page and raises Change; an index outside the panel is ignored.
    void SetValue(int index);

Q_SIGNALS:
    void Change();

private:
    QVector<QWidget*> m_pages;
    int m_current = -1;
};
