#pragma once

#include <QColor>
#include <QDialog>

class CustomButton;
class CustomCheckBox;
class CustomLabelAction;
class CustomPopupMenu;
class CustomRadioButton;
class CustomTextField;
class MapSegment;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class RectangleShape;
class ResizeMyControls;
class SegmentContainer;

// "Segment Details": shows one map segment of the current profile, checks and saves it
// as a row of Segments, picks its group's colour, makes a group's map segments permanent
// or removes its stored ones, and deletes a segment. It keeps no segment of its own: the
// form is the segment, and the Id label its id ("-1" for one not stored).
class SegmentDetails : public QDialog
{
    Q_OBJECT

public:
    // The window of the Segments page (the main window's one when none is given).
    explicit SegmentDetails(SegmentContainer* page = nullptr, QWidget* parent = nullptr);

    // --- the controls, in the order they are built ---
    RectangleShape* Rectangle1() const { return m_Rectangle1; }
    RectangleShape* SegmentGroupBox() const { return m_SegmentGroupBox; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }
    CustomTextField* EndPoint() const { return m_EndPoint; }
    CustomTextField* StartPoint() const { return m_StartPoint; }
    CustomTextField* Generation() const { return m_Generation; }
    CustomCheckBox* Confirmed() const { return m_Confirmed; }
    CustomCheckBox* Permanent() const { return m_Permanent; }
    QPlainTextEdit* ResearchNotes() const { return m_ResearchNotes; }
    CustomRadioButton* btnP() const { return m_btnP; }
    CustomRadioButton* btnM() const { return m_btnM; }
    CustomLabelAction* SegmentColor() const { return m_SegmentColor; }
    RectangleShape* ColorMe() const { return m_ColorMe; }
    CustomButton* btnMark() const { return m_btnMark; }
    CustomButton* btnUnMark() const { return m_btnUnMark; }
    QLabel* Id() const { return m_Id; }
    CustomPopupMenu* btnChr() const { return m_btnChr; }
    QComboBox* GroupName() const { return m_GroupName; }
    QLabel* MRCAs() const { return m_MRCAs; }
    CustomButton* btnDelete() const { return m_btnDelete; }
    CustomButton* btnSave() const { return m_btnSave; }
    CustomButton* btnClose() const { return m_btnClose; }

    // The text colour of SegmentColor: the colour chosen for the group.
    QColor segmentColor() const { return m_colour; }

    // --- the form ---
    void LoadForm(const MapSegment& segment);
    // Loads the Segments page list's selected row (the index is not read).
    void LoadForm(qint64 index);
    void AddForm();
    void ClearForm();
    void EnableFormFields();
    void LoadGroupNames();

    // --- handlers ---
    void Permanent_Action();
    void SegmentColor_MouseUp(int x, int y);
    void btnMark_MouseUp(int x, int y);
    void btnUnMark_MouseUp(int x, int y);
    void btnChr_Open();
    void btnChr_Change() {}
    void GroupName_KeyUp(QChar key);
    void btnDelete_MouseUp(int x, int y);
    void btnSave_MouseUp(int x, int y);
    void btnClose_MouseUp(int x, int y);
    void Event_Open();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setColour(const QColor& colour);
    qint64 formId() const;

    SegmentContainer* m_page;
    RectangleShape* m_Rectangle1 = nullptr;
    RectangleShape* m_SegmentGroupBox = nullptr;
    ResizeMyControls* m_kit = nullptr;
    CustomTextField* m_EndPoint = nullptr;
    QLabel* m_Label4 = nullptr;
    CustomTextField* m_StartPoint = nullptr;
    QLabel* m_Label3 = nullptr;
    CustomTextField* m_Generation = nullptr;
    QLabel* m_Label2 = nullptr;
    QLabel* m_Label10 = nullptr;
    CustomCheckBox* m_Confirmed = nullptr;
    CustomCheckBox* m_Permanent = nullptr;
    QPlainTextEdit* m_ResearchNotes = nullptr;
    CustomRadioButton* m_btnP = nullptr;
    CustomRadioButton* m_btnM = nullptr;
    QLabel* m_Label7 = nullptr;
    CustomLabelAction* m_SegmentColor = nullptr;
    RectangleShape* m_ColorMe = nullptr;
    CustomButton* m_btnMark = nullptr;
    CustomButton* m_btnUnMark = nullptr;
    QLabel* m_Id = nullptr;
    QLabel* m_Label1 = nullptr;
    CustomPopupMenu* m_btnChr = nullptr;
    QComboBox* m_GroupName = nullptr;
    QLabel* m_MRCAs = nullptr;
    CustomButton* m_btnDelete = nullptr;
    CustomButton* m_btnSave = nullptr;
    CustomButton* m_btnClose = nullptr;
    QColor m_colour{0, 0, 0};
};
