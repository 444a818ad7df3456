#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class ResizeMyControls;

// The small window that replaces one text by another, ignoring case, in every relative's
// MRCA note and research notes and in the profile-specific MRCA notes.
class NotesReplace : public QDialog
{
    Q_OBJECT

public:
    explicit NotesReplace(QWidget* parent = nullptr);

    QLineEdit* OldValue() const { return m_OldValue; }
    QLineEdit* NewValue() const { return m_NewValue; }
    QPushButton* btnGo() const { return m_btnGo; }
    QPushButton* btnCancel() const { return m_btnCancel; }

    // Replace All: one transaction, then the count of rows written; the window closes
    // after it. "None found" (no relative) and a failure leave it open with its texts.
    void btnGo_Action();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_OldValue = nullptr;
    QLineEdit* m_NewValue = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnGo = nullptr;
    QLabel* m_Label1 = nullptr;
    ResizeMyControls* m_kit = nullptr;
};
