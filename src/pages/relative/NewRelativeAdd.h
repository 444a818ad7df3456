#pragma once

#include <QWidget>

class CustomTextField;
class QLabel;

// The window "Add/Update Relative ICWs": a relative's number and name, for which the
// in-common-with entries are added or updated.
class NewRelativeAdd : public QWidget
{
    Q_OBJECT

public:
    explicit NewRelativeAdd(QWidget* parent = nullptr);

    QLabel* RelativeId() const { return m_RelativeId; }
    CustomTextField* RelativeName() const { return m_RelativeName; }

private:
    QLabel* m_RelativeId = nullptr;
    CustomTextField* m_RelativeName = nullptr;
};
