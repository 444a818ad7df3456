#include "ui/PagePanel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// A panel as readers see it: the page it shows, not the pages it keeps hidden. A reader
// that looks for the focus by walking the window's tree (Orca does after a click whose
// window it lost track of) asks about every control it meets; the hidden pages hold
// thousands, each a question answered across the bus, and the user waits seconds for the
// answer. A page shown or hidden is told by its own news, as any control is.
class PagePanelInterface : public QAccessibleWidget
{
public:
    explicit PagePanelInterface(QWidget* panel) : QAccessibleWidget(panel) {}

    int childCount() const override { return static_cast<int>(shown().size()); }
    QAccessibleInterface* child(int index) const override { return shown().value(index); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return static_cast<int>(shown().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

private:
    QList<QAccessibleInterface*> shown() const
    {
        QList<QAccessibleInterface*> children;
        for (int i = 0, n = QAccessibleWidget::childCount(); i < n; ++i) {
            QAccessibleInterface* c = QAccessibleWidget::child(i);
            const QObject* object = c ? c->object() : nullptr;
            if (c && !(object && object->isWidgetType() && static_cast<const QWidget*>(object)->isHidden()))
                children << c;
        }
        return children;
    }
};

QAccessibleInterface* panelFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("PagePanel") && object && object->isWidgetType())
        return new PagePanelInterface(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

PagePanel::PagePanel(QWidget* parent) : QWidget(parent)
{
    static const bool installed = (QAccessible::installFactory(panelFactory), true);
    (void)installed;
}

void PagePanel::AddPage(QWidget* page, const QRect& place)
{
    page->setParent(this);
    page->setGeometry(place);
    m_pages << page;
    if (m_current < 0)
        m_current = 0;
    page->setVisible(m_pages.size() - 1 == m_current);
}

QWidget* PagePanel::Page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages.at(index) : nullptr;
}

void PagePanel::SetValue(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    if (index != m_current) {
        // Show the new page before hiding the old one, so focus does not fall out of the panel.
        m_pages.at(index)->show();
        if (QWidget* old = Page(m_current))
            old->hide();
        m_current = index;
    }
    Q_EMIT Change();
}
