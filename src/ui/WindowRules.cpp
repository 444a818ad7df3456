#include "ui/WindowRules.h"

#include "shared/TextFunctions.h"
#include "ui/CustomControls.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace WindowRules {

namespace {

bool isDoubleQuote(const QString& key)
{
    return !key.isEmpty() && key.at(0).unicode() == 34;
}

class QuoteWatcher : public QObject
{
public:
    explicit QuoteWatcher(QObject* field) : QObject(field) { field->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const QString key = static_cast<QKeyEvent*>(event)->text();
            if (auto* line = qobject_cast<QLineEdit*>(watched))
                DoubleQuoteKeyUp(line, key);
            else if (auto* text = qobject_cast<QPlainTextEdit*>(watched))
                DoubleQuoteKeyUp(text, key);
        }
        return false;
    }
};

} // namespace

void DoubleQuoteKeyUp(QLineEdit* field, const QString& key)
{
    if (field && isDoubleQuote(key))
        field->setText(Globals::NoDoubleQuote(field->text()));
}

void DoubleQuoteKeyUp(QPlainTextEdit* field, const QString& key)
{
    if (field && isDoubleQuote(key))
        field->setPlainText(Globals::NoDoubleQuote(field->toPlainText()));
}

void DoubleQuoteKeyUp(QComboBox* box, const QString& key)
{
    if (box && box->isEditable() && isDoubleQuote(key))
        box->setEditText(Globals::NoDoubleQuote(box->currentText()));
}

void WatchDoubleQuote(QLineEdit* field)
{
    if (field)
        new QuoteWatcher(field);
}

void WatchDoubleQuote(QPlainTextEdit* field)
{
    if (field)
        new QuoteWatcher(field);
}

void CloseOnRelease(CustomButton* button)
{
    QObject::connect(button, &CustomButton::MouseUp, button, [button](int, int) { button->window()->close(); });
}

void CloseOnRelease(QPushButton* button)
{
    QObject::connect(button, &QPushButton::clicked, button, [button] { button->window()->close(); });
}

} // namespace WindowRules
