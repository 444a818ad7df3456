#pragma once

#include <QDialog>

class AhnentafelTarget;
class CustomButton;
class CustomCheckBox;
class QLabel;
class QPlainTextEdit;
class RectangleShape;
class ResizeMyControls;

// The window in which a pedigree is pasted as a numbered list (or converted from a copied
// One2Tree page) and imported into the profile's pedigree or a relative's tree. Its
// openers set StartingSeq, RelativeId, ImportType, the title and the two targets before
// they show it; it takes the pedigree when the Ancestors page is showing.
class ImportAhnentafel : public QDialog
{
    Q_OBJECT

public:
    static constexpr int DesignWidth = 600;
    static constexpr int DesignHeight = 412;

    explicit ImportAhnentafel(QWidget* parent = nullptr);

    // The openers' contract: a window still held in App::AhnentafelWindow is closed, a new
    // one is kept there with the opener's values, shown modally and released once closed.
    struct Opening
    {
        qint64 StartingSeq = 1;
        QString Title;
        qint64 RelativeId = -1;
        QString ImportType;
        AhnentafelTarget* PedigreeTarget = nullptr;
        AhnentafelTarget* RelativeTarget = nullptr;
    };
    static void Open(const Opening& opening);

    qint64 RelativeId = -1;
    qint64 StartingSeq = 0;
    bool AncestorTab = false;
    // The kind the relative's tab chose: "Pedigree Thief" or "One2Tree".
    QString ImportType;
    AhnentafelTarget* PedigreeTarget = nullptr;
    AhnentafelTarget* RelativeTarget = nullptr;

    RectangleShape* Rectangle1() const { return m_Rectangle1; }
    QLabel* Label1() const { return m_Label1; }
    QPlainTextEdit* PasteData() const { return m_PasteData; }
    CustomButton* btnPaste() const { return m_btnPaste; }
    CustomCheckBox* SetRelativeLists() const { return m_SetRelativeLists; }
    CustomButton* btnCancel() const { return m_btnCancel; }
    CustomButton* btnImport() const { return m_btnImport; }
    ResizeMyControls* ResizeMyControls1() const { return m_ResizeMyControls1; }

    // The opening steps; the opener calls it once its properties are set.
    void Event_Open();
    // Reads the pasted text and writes it to the target; false when nothing was written.
    bool LoadAhnentafel();
    qint64 RecalcSeq(qint64 n) const;
    void One2Tree();
    void btnPaste_MouseUp();
    void btnImport_MouseUp();
    void btnCancel_MouseUp();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RectangleShape* m_Rectangle1 = nullptr;
    QLabel* m_Label1 = nullptr;
    QPlainTextEdit* m_PasteData = nullptr;
    CustomButton* m_btnPaste = nullptr;
    CustomCheckBox* m_SetRelativeLists = nullptr;
    CustomButton* m_btnCancel = nullptr;
    CustomButton* m_btnImport = nullptr;
    ResizeMyControls* m_ResizeMyControls1 = nullptr;
};
