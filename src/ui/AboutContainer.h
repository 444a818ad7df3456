#pragma once

#include <QPixmap>
#include <QWidget>

class Canvas;
class CustomLabelAction;
class QLabel;
class ResizeMyControls;

// The first page: the welcome, the developer's comments, the first steps, the links to
// the program's web pages and the donation picture. It reads and writes no data.
class AboutContainer : public QWidget
{
    Q_OBJECT

public:
    explicit AboutContainer(QWidget* parent = nullptr);

    ResizeMyControls* ResizeMyControls1() const { return m_kit; }
    QLabel* Label1() const { return m_label1; }
    QLabel* Label2() const { return m_label2; }
    QLabel* Label3() const { return m_label3; }
    QLabel* Label6() const { return m_label6; }
    QLabel* Label8() const { return m_label8; }
    CustomLabelAction* LinkUserGroup() const { return m_linkUserGroup; }
    CustomLabelAction* LinkVideo() const { return m_linkVideo; }
    QLabel* Label9() const { return m_label9; }
    CustomLabelAction* LinkWebsite() const { return m_linkWebsite; }
    Canvas* btnDonate() const { return m_btnDonate; }
    CustomLabelAction* LinkWebsite1() const { return m_linkWebsite1; }
    CustomLabelAction* LinkNewRelease() const { return m_linkNewRelease; }

    // The background picture, drawn to fill the page.
    void setBackdrop(const QPixmap& picture);

    // The two column texts, lines joined by CR LF as the program keeps them.
    static QString CommentsText();
    static QString GettingStartedText();

    void LinkUserGroup_MouseUp(int x, int y);
    void LinkVideo_MouseUp(int x, int y);
    void LinkWebsite_MouseUp(int x, int y);
    void btnDonate_MouseUp(int x, int y);
    void btnDonate_MouseEnter();
    void btnDonate_MouseExit();
    void LinkWebsite1_MouseUp(int x, int y);
    void LinkNewRelease_MouseUp(int x, int y);

    // Records the design size 1200 x 570 as the base of the page's resizing kit; runs once,
    // when the page is first shown.
    void Open();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ResizeMyControls* m_kit = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_label6 = nullptr;
    QLabel* m_label8 = nullptr;
    CustomLabelAction* m_linkUserGroup = nullptr;
    CustomLabelAction* m_linkVideo = nullptr;
    QLabel* m_label9 = nullptr;
    CustomLabelAction* m_linkWebsite = nullptr;
    Canvas* m_btnDonate = nullptr;
    CustomLabelAction* m_linkWebsite1 = nullptr;
    CustomLabelAction* m_linkNewRelease = nullptr;
    QPixmap m_backdrop;
    bool m_opened = false;
};
