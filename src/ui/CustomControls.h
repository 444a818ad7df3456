#pragma once

#include "ui/Shapes.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVariant>

class ResizeMyControls;
class QMenu;

// The program's own controls. Those with a help text show it in the main window's status
// line while the pointer is over them and put the idle text back when it leaves; most of
// them mark the hover by turning their text bold. The window that places a control decides
// what a click or a change does.

// A label that acts as a link or as a tab caption. It answers every press, so the
// release after it always reaches MouseUp.
class CustomLabelAction : public QLabel
{
    Q_OBJECT

public:
    explicit CustomLabelAction(QWidget* parent = nullptr);
    QString Help;

Q_SIGNALS:
    void MouseUp(int x, int y);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

class CustomCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit CustomCheckBox(QWidget* parent = nullptr);
    QString Help;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// A single-line text field; its cue text is the placeholder text.
class CustomTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit CustomTextField(QWidget* parent = nullptr);
    QString Help;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

class CustomRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit CustomRadioButton(QWidget* parent = nullptr);
    QString Help;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// A push button with an optional drop-down menu: choosing an item of the menu makes its
// text the button's caption.
class CustomBevelButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CustomBevelButton(QWidget* parent = nullptr);
    QString Help;

    // Gives the button a drop-down menu (owned by the button).
    void setDropDown(QMenu* menu);
    int menuIndex() const { return m_menuIndex; }
    // Sets the index of the button's menu, then raises ChangeSelection.
    void SetMenuItem(qint64 index);

Q_SIGNALS:
    void ChangeSelection();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void MenuSelected(QAction* item);
    int m_menuIndex = -1;
};

// The popup menu with the program's selection rule: selecting a row from code raises
// Change just as a user's choice does, also when that row is already selected. Rows are
// filled with the signals blocked, so filling raises nothing.
class CustomPopupMenu : public QComboBox
{
    Q_OBJECT

public:
    explicit CustomPopupMenu(QWidget* parent = nullptr);

    void AddRow(const QString& text, const QVariant& tag = {});
    void RemoveAllRows();
    QVariant RowTag(int row) const { return itemData(row); }
    int ListIndex() const { return currentIndex(); }
    void SetListIndex(int row);

Q_SIGNALS:
    void Change();
};

// The frame drawn behind each tab caption of the main window.
class CustomTab : public RectangleShape
{
    Q_OBJECT

public:
    explicit CustomTab(QWidget* parent = nullptr);

    // Restyles the frame: border 2, the tab border colours, light grey fill, 120 x 25.
    void Open();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_opened = false;
};

// The program's push button: a framed caption. Its help text is its tooltip. It answers
// every press, so the release after it always reaches MouseUp.
class CustomButton : public QWidget
{
    Q_OBJECT

public:
    explicit CustomButton(QWidget* parent = nullptr);

    QString Caption;
    QColor TopLeft{44, 88, 88};
    QColor BottomRight{64, 128, 128};

    ResizeMyControls* ResizeMyControls1() const { return m_kit; }
    RectangleShape* CaptionBackground() const { return m_background; }
    QLabel* lblCaption() const { return m_caption; }

    // Copies Caption and the frame colours to the children and records the button's size
    // as the base of its resizing kit. Runs once, when the button is first shown.
    void Open();

Q_SIGNALS:
    void MouseUp(int x, int y);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ResizeMyControls* m_kit = nullptr;
    RectangleShape* m_background = nullptr;
    QLabel* m_caption = nullptr;
    bool m_opened = false;
};
