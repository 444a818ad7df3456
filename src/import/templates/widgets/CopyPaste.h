#pragma once

#include <QDialog>

class Anchors;
class CustomButton;
class QLabel;
class QPlainTextEdit;
class RectangleShape;
class ResizeMyControls;

// The paste window: the user pastes a page or list copied from a browser into it. Import
// turns the text into the import's lines (Main::Lines) and closes; Cancel or the close
// box closes and leaves the lines as they were. The window keeps no result of its own:
// the caller tells an import from a cancel by whether Main::Lines holds a line.
class CopyPaste : public QDialog
{
    Q_OBJECT

public:
    static constexpr int DesignWidth = 600;
    static constexpr int DesignHeight = 412;

    explicit CopyPaste(QWidget* parent = nullptr);

    // The import of pasted data: closes a paste window still open, shows a new one modally
    // (held in App::PasteWindow meanwhile) and returns when it has been closed.
    static void Run();

    RectangleShape* Rectangle1() const { return m_Rectangle1; }
    QLabel* Label1() const { return m_Label1; }
    QPlainTextEdit* PasteData() const { return m_PasteData; }
    CustomButton* btnPaste() const { return m_btnPaste; }
    CustomButton* btnCancel() const { return m_btnCancel; }
    CustomButton* btnImport() const { return m_btnImport; }
    ResizeMyControls* ResizeMyControls1() const { return m_ResizeMyControls1; }

    void btnPaste_MouseUp(int x, int y);
    void btnCancel_MouseUp(int x, int y);
    void btnImport_MouseUp(int x, int y);

    // Reshapes the text of PasteData (left there cleaned up) into Main::Lines, for the data
    // source in Main::MatchSource.
    void GedMatchPreProcessing();

    // The open event: the resizing kit's base, then the main window's scale, or the design
    // size when a side would be 100 pixels or less. Runs once, when first shown.
    void Open();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    RectangleShape* m_Rectangle1 = nullptr;
    QLabel* m_Label1 = nullptr;
    QPlainTextEdit* m_PasteData = nullptr;
    CustomButton* m_btnPaste = nullptr;
    CustomButton* m_btnCancel = nullptr;
    CustomButton* m_btnImport = nullptr;
    ResizeMyControls* m_ResizeMyControls1 = nullptr;
    Anchors* m_anchors = nullptr;
    bool m_opened = false;
};
