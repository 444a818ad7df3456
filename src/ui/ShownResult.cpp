#include "ui/ShownResult.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace {

// Keeps the control's own description while it tells a result, and puts it back as the
// keyboard leaves the control.
class ShownDescription : public QObject
{
public:
    ShownDescription(QWidget* control, const QString& own) : QObject(control), m_own(own)
    {
        setObjectName(QStringLiteral("ShownDescription"));
        control->installEventFilter(this);
    }

    static ShownDescription* of(QWidget* control)
    {
        return control->findChild<ShownDescription*>(QStringLiteral("ShownDescription"), Qt::FindDirectChildrenOnly);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) {
            auto* control = static_cast<QWidget*>(watched);
            control->removeEventFilter(this);
            control->setAccessibleDescription(m_own);
            deleteLater();
            setObjectName(QString());
        }
        return false;
    }

private:
    QString m_own;
};

} // namespace

namespace AccessibleControls {

void TellShown(QWidget* control, const QString& text)
{
    QWidget* focus = control && control->hasFocus() ? control : QApplication::focusWidget();
    if (!focus || text.isEmpty())
        return;
    if (!ShownDescription::of(focus))
        new ShownDescription(focus, focus->accessibleDescription());
    if (focus->accessibleDescription() != text) {
        focus->setAccessibleDescription(text);
        return;
    }
    // The same result again (the same figures counted twice) is told again: the user asked.
    QAccessibleEvent again(focus, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&again);
}

} // namespace AccessibleControls
