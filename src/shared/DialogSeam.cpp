#include "shared/DialogSeam.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

class NativeDialogs final : public DialogSeam
{
public:
    int message(const MessageRequest& r) override
    {
        QMessageBox box(r.parent);
        box.setTextFormat(Qt::PlainText);
        box.setWindowTitle(r.title);
        box.setText(r.text);
        if (!r.informative.isEmpty())
            box.setInformativeText(r.informative);
        switch (r.icon) {
        case MessageRequest::Icon::Information: box.setIcon(QMessageBox::Information); break;
        case MessageRequest::Icon::Question: box.setIcon(QMessageBox::Question); break;
        case MessageRequest::Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MessageRequest::Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        }
        QList<QPushButton*> buttons;
        const QStringList captions = r.buttons.isEmpty() ? QStringList{QStringLiteral("Okay")} : r.buttons;
        for (const QString& caption : captions)
            buttons << box.addButton(caption, QMessageBox::AcceptRole);
        box.setDefaultButton(buttons.first());
        box.exec();
        return static_cast<int>(buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton())));
    }

    QString file(const FileRequest& r) override
    {
        const QString filter = QStringLiteral("%1 (*.%2)").arg(r.filterName, r.extension);
        if (r.mode == FileRequest::Mode::Open)
            return QFileDialog::getOpenFileName(r.parent, r.title, r.folder, filter);
        QString start = r.folder;
        if (!r.suggestedName.isEmpty())
            start = r.folder.isEmpty() ? r.suggestedName : r.folder + QLatin1Char('/') + r.suggestedName;
        return QFileDialog::getSaveFileName(r.parent, r.title, start, filter);
    }

    void beep() override { QApplication::beep(); }
};

NativeDialogs& native()
{
    static NativeDialogs d;
    return d;
}

DialogSeam* g_seam = nullptr;

} // namespace

DialogSeam& dialogs()
{
    return g_seam ? *g_seam : native();
}

void setDialogSeam(DialogSeam* seam)
{
    g_seam = seam;
}
