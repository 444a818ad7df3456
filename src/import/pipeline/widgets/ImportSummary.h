#pragma once

#include <QDialog>

class CustomButton;
class QLabel;
class QStandardItemModel;
class QTableView;
class RectangleShape;
class ResizeMyControls;

// The window that ends an import whose outcomes were counted: every outcome text with the
// number of records that had it, a reminder that the log file is reused, and the log file
// opened on request. Opening it consumes the tally (App::ErrorMessages).
class ImportSummary : public QDialog
{
    Q_OBJECT

public:
    static constexpr int DesignWidth = 320;
    static constexpr int DesignHeight = 316;

    explicit ImportSummary(QWidget* parent = nullptr);

    RectangleShape* Rectangle1() const { return m_Rectangle1; }
    QTableView* ErrorList() const { return m_ErrorList; }
    QLabel* Label1() const { return m_Label1; }
    CustomButton* btnShowLog() const { return m_btnShowLog; }
    CustomButton* btnClose() const { return m_btnClose; }
    ResizeMyControls* ResizeMyControls1() const { return m_ResizeMyControls1; }

    // The open event: the resizing kit's base, the size from the main window's scale (the
    // design size when a side would be 100 pixels or less), the list filled from the tally
    // in ascending order of the text, letter case ignored, and the tally emptied. Runs once.
    void Open();
    // The close: empties the list and, when a relative was added since the Relatives list
    // was last emptied, resets that page's source filter. Runs once, however the window
    // was closed.
    void Closing();

    void btnShowLog_MouseUp(int x, int y);
    void btnClose_MouseUp(int x, int y);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fitColumns();

    RectangleShape* m_Rectangle1 = nullptr;
    QStandardItemModel* m_model = nullptr;
    QTableView* m_ErrorList = nullptr;
    QLabel* m_Label1 = nullptr;
    CustomButton* m_btnShowLog = nullptr;
    CustomButton* m_btnClose = nullptr;
    ResizeMyControls* m_ResizeMyControls1 = nullptr;
    bool m_opened = false;
    bool m_closed = false;
};
