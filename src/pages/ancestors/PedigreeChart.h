#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

#include <array>

class CustomButton;
class Pedigree;
class QLabel;
class QLineEdit;
class RectangleShape;
class ResizeMyControls;

// How a box splits the name its list shows: a relative's list has a surname column, the
// profile's list shows "Surname, Given names".
struct PedigreeName
{
    QString GivenName;
    QString Surname;
};
// A relative's tree: the surname goes from the name only as a whole word, the first time
// it stands there ("Mary Smithson" keeps "Smithson"), letter case ignored.
PedigreeName SplitRelativeName(const QString& name, const QString& surname);
// The profile's pedigree: the surname is the text before the first comma, the given names
// the rest without commas; a name without a comma has no surname.
PedigreeName SplitProfileName(const QString& name);

// The largest root whose five generations stay within 64-bit numbers (16 x root + 15).
constexpr qint64 kLargestPedigreeRoot = (qint64(1) << 59) - 1;

// One box of the chart: the person with the box's Ahnentafel number in the list the main
// window holds for the tree on show (the Relative page's Ahnentafel tab, or the Ancestors
// page). It reads no table and keeps only the row's id.
class PedigreeContainer : public QWidget
{
    Q_OBJECT

public:
    PedigreeContainer(Pedigree* chart, QWidget* parent);

    qint64 Sequence = 0;
    QString GivenName;
    bool isRelative = true;
    QString Surname;
    QString Born;
    QString Died;
    QString BirthPlace;
    QString DeathPlace;
    qint64 Id = -1;

    ResizeMyControls* ResizeMyControls1() const { return m_ResizeMyControls1; }
    RectangleShape* Rectangle10() const { return m_Rectangle10; }
    QLabel* pname() const { return m_pname; }

    // Stores the number and the kind of tree, then shows the first row of the list of that
    // kind whose "#" column reads the number, or nothing.
    void SetName(qint64 number, bool relative);
    // The right-click menu's items for the box: none while it shows no name.
    QStringList MenuItems() const;
    void ContextualMenuAction(const QString& item);
    // A click: the box becomes the chart's selected one.
    void Event_MouseUp();

Q_SIGNALS:
    // A click, or Space or Return while the box has the focus: the box is a push button,
    // named by the name it shows (by its number while it shows none).
    void MouseUp(int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showName(const QString& shown);

    Pedigree* m_chart;
    RectangleShape* m_Rectangle10 = nullptr;
    QLabel* m_pname = nullptr;
    ResizeMyControls* m_ResizeMyControls1 = nullptr;
};

// The five-generation chart: 31 boxes in Ahnentafel order (the father of box k is box 2k,
// its mother 2k + 1) and the update box, in which a relative's ancestor is changed.
class Pedigree : public QWidget
{
    Q_OBJECT

public:
    static constexpr int DesignWidth = 1020;
    static constexpr int DesignHeight = 513;

    explicit Pedigree(QWidget* parent = nullptr);

    // The box clicked last, none after building and after every fill.
    PedigreeContainer* TheContainer = nullptr;

    // Box k, 1 to 31.
    PedigreeContainer* p(int k) const { return m_boxes.at(k - 1); }
    RectangleShape* Rectangle1() const { return m_Rectangle1; }
    ResizeMyControls* ResizeMyControls1() const { return m_ResizeMyControls1; }
    QLabel* Label1() const { return m_Label1; }
    CustomButton* btnClose() const { return m_btnClose; }
    RectangleShape* UpdateBox() const { return m_UpdateBox; }
    QLabel* BoxTitle() const { return m_BoxTitle; }
    QLabel* SeqSelected() const { return m_SeqSelected; }
    QLineEdit* Name() const { return m_Name; }
    QLineEdit* Surname() const { return m_Surname; }
    QLabel* Label2() const { return m_Label2; }
    QLineEdit* Birth() const { return m_Birth; }
    QLineEdit* BirthPlace() const { return m_BirthPlace; }
    QLabel* Label3() const { return m_Label3; }
    QLineEdit* Death() const { return m_Death; }
    QLineEdit* DeathPlace() const { return m_DeathPlace; }
    CustomButton* btnSave() const { return m_btnSave; }
    QLabel* Instruction() const { return m_Instruction; }

    // Fills the boxes with root as box 1, of a relative's tree or of the profile's pedigree.
    // A root whose generations would leave 64-bit numbers fills nothing.
    void AddSeqNums(qint64 seq) { fill(seq, true); }
    void AddAncestorSeqNums(qint64 seq) { fill(seq, false); }
    // Makes the box the selected one and shows its person in the update box.
    void SelectBox(PedigreeContainer* box);
    void btnSave_MouseUp();
    void btnClose_MouseUp();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fill(qint64 root, bool relative);
    void showNoSelection();

    RectangleShape* m_Rectangle1 = nullptr;
    ResizeMyControls* m_ResizeMyControls1 = nullptr;
    std::array<PedigreeContainer*, 31> m_boxes{};
    QLabel* m_Label1 = nullptr;
    CustomButton* m_btnClose = nullptr;
    RectangleShape* m_UpdateBox = nullptr;
    QLabel* m_BoxTitle = nullptr;
    QLabel* m_SeqSelected = nullptr;
    QLineEdit* m_Name = nullptr;
    QLineEdit* m_Surname = nullptr;
    QLabel* m_Label2 = nullptr;
    QLineEdit* m_Birth = nullptr;
    QLineEdit* m_BirthPlace = nullptr;
    QLabel* m_Label3 = nullptr;
    QLineEdit* m_Death = nullptr;
    QLineEdit* m_DeathPlace = nullptr;
    CustomButton* m_btnSave = nullptr;
    QLabel* m_Instruction = nullptr;
};

// The modal window "Pedigree Chart", opened at the main window's scale.
class PedigreeChart : public QDialog
{
    Q_OBJECT

public:
    explicit PedigreeChart(QWidget* parent = nullptr);

    Pedigree* ThePedigree() const { return m_ThePedigree; }
    ResizeMyControls* ResizeMyControls1() const { return m_ResizeMyControls1; }

    // A new window filled from root seq: of the relative shown on the Relative page, or of
    // the current profile's pedigree. None for a relative's chart while the relative's list
    // has no selected row to take a root from.
    static PedigreeChart* Open(qint64 seq, bool relative);

    // After a relative's chart the relative's list shows what was saved from it.
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Pedigree* m_ThePedigree = nullptr;
    ResizeMyControls* m_ResizeMyControls1 = nullptr;
    bool m_relative = false;
};
