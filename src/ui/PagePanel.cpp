#include "ui/PagePanel.h"

PagePanel::PagePanel(QWidget* parent) : QWidget(parent) {}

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
