#pragma once

#include <QWidget>

#include <memory>

class CustomButton;
class CustomLabelAction;
class QLabel;
class QPlainTextEdit;
class RectangleShape;
class ResizeMyControls;
class RowSet;

// The dated research-note pages of the relative shown on the Relative page, one page at a
// time, newest first. Edits are stored when the user steps to another page, starts a new
// one, or when the Relative page settles its edits.
class NotesContainer : public QWidget
{
    Q_OBJECT

public:
    explicit NotesContainer(QWidget* parent = nullptr);
    ~NotesContainer() override;

    // The text was changed (typed or set) since a page was last shown or stored.
    bool hasDataChanged = false;
    // The shown page's id; -1: the text is tied to no stored page, the next save inserts it.
    qint64 NotesId = -1;
    // The relative's pages, newest first; none before a load or when it found none.
    std::unique_ptr<RowSet> theNotes;

    RectangleShape* Rectangle12() const { return m_Rectangle12; }
    CustomLabelAction* addNotes() const { return m_addNotes; }
    QLabel* NotesTitle() const { return m_NotesTitle; }
    CustomButton* btnGoBack1() const { return m_btnGoBack1; }
    CustomButton* btnGoBack() const { return m_btnGoBack; }
    CustomButton* btnGoForward() const { return m_btnGoForward; }
    CustomButton* btnGoForward1() const { return m_btnGoForward1; }
    QPlainTextEdit* MyNotes() const { return m_MyNotes; }
    CustomButton* btnDelete() const { return m_btnDelete; }
    QLabel* LastUpdate() const { return m_LastUpdate; }
    CustomButton* btnNewPage() const { return m_btnNewPage; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }

    // Shows the page with that id (-1: the newest) of the Relative page's relative; a
    // relative without pages gets its old notes moved into a first page, or an empty one.
    void LoadNotes(qint64 noteId);
    // Adds the text at the end of the shown page and puts the caret after it.
    void AppendNotes(const QString& text);
    void SetNotesFocus();
    // Stores the text as the shown page, or as a new page when NotesId is -1 or the shown
    // page has gone; then shows it again. A failed write is reported and keeps the text
    // and hasDataChanged; the answer is False then.
    bool SaveNotes();
    // Shows the page theNotes stands on.
    void DisplayNote();
    // Forgets the relative's pages and empties the panel (no relative shown).
    void ClearNotes();

    // The step buttons: "<<" oldest, "<" one older (wrapping), ">" one newer (wrapping),
    // ">>" newest.
    void btnGoBack1_MouseUp();
    void btnGoBack_MouseUp();
    void btnGoForward_MouseUp();
    void btnGoForward1_MouseUp();
    void btnNewPage_MouseUp();
    void btnDelete_MouseUp();
    void addNotes_MouseUp();
    // A released key: a double quote turns every double quote of the page into "'".
    void MyNotes_KeyUp(const QString& key);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Step { Oldest, Older, Newer, Newest };
    void step(Step how);
    // Puts theNotes on its row `index` (0 = newest); false when there is no such row.
    bool seek(int index);
    void setText(const QString& text);

    RectangleShape* m_Rectangle12 = nullptr;
    CustomLabelAction* m_addNotes = nullptr;
    QLabel* m_NotesTitle = nullptr;
    CustomButton* m_btnGoBack1 = nullptr;
    CustomButton* m_btnGoBack = nullptr;
    CustomButton* m_btnGoForward = nullptr;
    CustomButton* m_btnGoForward1 = nullptr;
    QPlainTextEdit* m_MyNotes = nullptr;
    CustomButton* m_btnDelete = nullptr;
    QLabel* m_LastUpdate = nullptr;
    CustomButton* m_btnNewPage = nullptr;
    ResizeMyControls* m_kit = nullptr;
};
