#pragma once

#include "pages/ancestors/NarrativeWindow.h"

#include <QDateTime>

#include <functional>

class CustomButton;
class QLabel;
class QMenu;

// "Working Document": a free-form styled document about one ancestor of the current
// profile's pedigree, kept per profile and Ahnentafel number, with its right-click menu of
// ready-made pieces.
class DocumentAncestor : public NarrativeWindow
{
    Q_OBJECT

public:
    explicit DocumentAncestor(QWidget* parent = nullptr);

    // The ancestor's Ahnentafel number; -1 until the opener sets it.
    qint64 Seq = -1;
    // The profile the document belongs to: the current one when the window was made.
    qint64 ProfileId = -1;
    // The moment the signature shows (the clock; tests give their own).
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };

    QLabel* AncestorName() const { return m_AncestorName; }
    CustomButton* btnIndent() const { return m_btnIndent; }
    CustomButton* btnUnindent() const { return m_btnUnindent; }

    void LoadNarrative();
    void AddNarrativeTitle();
    void btnSave_MouseUp();
    void btnDelete_MouseUp();
    void btnCancel_MouseUp();
    void btnIndent_MouseUp() { editor().Indent(); }
    void btnUnindent_MouseUp() { editor().Unindent(); }
    void ItalicIt(bool underline) { editor().ItalicIt(underline); }
    void PlainText() { editor().PlainText(); }
    void SetAppend() { editor().SetAppend(); }
    void AncestorName_KeyUp(const QString& key) { NameLabel_KeyUp(m_AncestorName, key); }

    // The text area's menu: fills the empty menu (always True), and runs an entry by its text.
    bool Narrative_ConstructContextualMenu(QMenu* menu, int x, int y);
    bool Narrative_ContextualMenuAction(const QString& item);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    NarrativeRow storedRow() const;
    void appendTimeline();

    QLabel* m_AncestorName = nullptr;
    CustomButton* m_btnIndent = nullptr;
    CustomButton* m_btnUnindent = nullptr;
};
