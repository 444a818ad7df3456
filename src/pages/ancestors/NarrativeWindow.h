#pragma once

#include "pages/ancestors/NarrativeEditor.h"

#include <QWidget>

class CustomButton;
class QLabel;
class QTextEdit;
class RectangleShape;
class ResizeMyControls;

// What the DNA confirmation report and the working document share: a movable window modal
// to the program, centred on the main window when first shown, the green frame carrying
// every control, the styled text area with its editor, the program's buttons, and the
// resizing kit fed with the design size at open and with every resize.
class NarrativeWindow : public QWidget
{
    Q_OBJECT

public:
    RectangleShape* Rectangle16() const { return m_Rectangle16; }
    QTextEdit* Narrative() const { return m_Narrative; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }
    NarrativeEditor& editor() const { return *m_editor; }
    // The buttons both windows have.
    CustomButton* btnSave() const { return m_btnSave; }
    CustomButton* btnDelete() const { return m_btnDelete; }
    CustomButton* btnLeft() const { return m_btnLeft; }
    CustomButton* btnCenter() const { return m_btnCenter; }
    CustomButton* btnRight() const { return m_btnRight; }
    CustomButton* btnUnderline() const { return m_btnUnderline; }
    CustomButton* btnItilac() const { return m_btnItilac; }
    CustomButton* btnBold() const { return m_btnBold; }
    CustomButton* btnCancel() const { return m_btnCancel; }

    // The report's or document's unsaved-changes flag.
    bool hasChanged() const { return m_editor->hasChanged; }

    void BoldAndCenter(bool underline) { m_editor->BoldAndCenter(underline); }
    void AlignIt(const QString& letter, int paragraph) { m_editor->AlignIt(letter, paragraph); }

    // The double-quote rule of the name labels: a key whose text begins with a double
    // quote removes every double quote from the label.
    static void NameLabel_KeyUp(QLabel* label, const QString& key);

protected:
    NarrativeWindow(const QString& title, int designWidth, int designHeight, NarrativeKind kind, QWidget* parent);

    // Creates the frame and the kit; the text area at its place.
    void placeFrame();
    void placeNarrative(const QRect& place);
    void placeKit(const QRect& place);
    // A button of the window's look; the handler runs on its mouse-up.
    CustomButton* placeButton(const char* name, const QRect& place, const QString& caption, const QString& help,
                              std::function<void()> handler);
    // The style buttons and the alignment buttons, once placed, wired to the editor.
    void wireFormatButtons();
    // The Close button: the question when changed, then the Ancestors page list is
    // reloaded and the window closes. False when the user kept the window.
    bool closeAsked(const QString& title, const QString& question);

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    CustomButton* m_btnSave = nullptr;
    CustomButton* m_btnDelete = nullptr;
    CustomButton* m_btnLeft = nullptr;
    CustomButton* m_btnCenter = nullptr;
    CustomButton* m_btnRight = nullptr;
    CustomButton* m_btnUnderline = nullptr;
    CustomButton* m_btnItilac = nullptr;
    CustomButton* m_btnBold = nullptr;
    CustomButton* m_btnCancel = nullptr;

private:
    int m_designWidth;
    int m_designHeight;
    NarrativeKind m_kind;
    RectangleShape* m_Rectangle16 = nullptr;
    QTextEdit* m_Narrative = nullptr;
    ResizeMyControls* m_kit = nullptr;
    NarrativeEditor* m_editor = nullptr;
    bool m_opened = false;
};
