#pragma once

#include "app/MainWindowSeam.h"
#include "ui/ShownPage.h"

#include <QString>
#include <QVector>
#include <QWidget>

#include <optional>

class CustomButton;
class CustomCheckBox;
class CustomPopupMenu;
class CustomTextField;
class MatchGridModel;
class MatchListBox;
class QAction;
class QLabel;
class QMenu;
class QPainter;
class RectangleShape;
class ResizeMyControls;

// Page 2, the segment grid: the current profile's segments one chromosome at a time,
// filtered by side, hidden flag, source and centimorgans, or a narrower display chosen by
// DisplayOption (a Globals::eSelectBy value). Whoever wants another display sets the
// display fields and calls AddMatches, which rebuilds every row.
class MatchGridContainer : public QWidget, public MatchGridState, public ShownPage
{
    Q_OBJECT

public:
    explicit MatchGridContainer(QWidget* parent = nullptr);

    // --- the display state ---
    qint64 DisplayOption = 0; // Globals::eSelectBy::FullDisplay
    double StartPoint = -1.0;
    double EndPoint = -1.0;
    qint64 Chr = -1;
    qint64 RelativeId = -1;
    qint64 ScrollIndex = -1;
    // The relatives the surname search found; emptied by a reload in any other mode.
    QVector<qint64> RelativeList;

    // --- the controls, in the order they are created ---
    RectangleShape* Rectangle1() const { return m_Rectangle1; }
    QLabel* Label1() const { return m_Label1; }
    CustomCheckBox* btncMs() const { return m_btncMs; }
    CustomCheckBox* btnMaternal() const { return m_btnMaternal; }
    CustomCheckBox* btnPaternal() const { return m_btnPaternal; }
    CustomCheckBox* btnUnknown() const { return m_btnUnknown; }
    CustomCheckBox* btnHidden() const { return m_btnHidden; }
    CustomCheckBox* btnMaxCMS() const { return m_btnMaxCMS; }
    CustomTextField* SearchBox() const { return m_SearchBox; }
    CustomButton* btnSurnamesSearch() const { return m_btnSurnamesSearch; }
    CustomPopupMenu* SourceList() const { return m_SourceList; }
    CustomPopupMenu* ShowGen() const { return m_ShowGen; }
    QLabel* Label2() const { return m_Label2; }
    CustomPopupMenu* btnChr() const { return m_btnChr; }
    ::MatchListBox* MatchListBox() const { return m_MatchListBox; }
    // The grid's rows.
    MatchGridModel* GridModel() const { return m_model; }
    ResizeMyControls* ResizeMyControls1() const { return m_kit; }

    // --- operations other code calls ---
    void OnProfileChange();
    void OnPageChange();
    // What the page shows again after a copy of the database: the display, its chromosome
    // and the chosen rows of the grid.
    std::function<void()> ShownNow() override;
    QString HintShown() const override;
    // The reload: the rows of the display mode that pass the filters, then the selection.
    void AddMatches();
    // Refills the source filter, keeping the chosen source when it is still listed.
    void LoadSources();
    // Removes every row of the grid.
    void ClearMatchList();
    // After a delete elsewhere the grid is filled again when a row it lists is no longer
    // stored.
    void StoredRowsDeleted();
    void SetGraphHeading();
    // Opens the selected row's relative on the Relative page and hands it to the merge tab.
    void ShowRelativeRecord(const QString& criteria);
    // Copies the selected row's chromosome, start, end and relative into the fields.
    void SetRelativeData();
    // Carries the group of every listed maternal or paternal row to its relative's
    // overlapping segments with every profile.
    void UpdateGroups();
    // Makes one permanent map segment of the listed rows of the selected row's group.
    void AddMapSegment();
    // Opens the grid in the overlap display of one segment (from another page, or from
    // the map under the grid). A value left out leaves that field or box as it is.
    void ShowSegmentOverlaps(qint64 chromosome, double start, double end, std::optional<qint64> relative,
                             std::optional<bool> maternal, std::optional<bool> paternal, std::optional<bool> unknown,
                             const std::optional<QString>& status, bool clearSelection);

    // --- handlers ---
    void btnChr_Open();
    void btnChr_Change();
    void ShowGen_Open();
    void ShowGen_Change();
    // A filter box or the source filter changed.
    void FilterChanged();
    // A key was released in the search box.
    void SearchBox_KeyUp(QChar key);
    void btnSurnamesSearch_MouseUp(int x, int y);
    void MatchListBox_Open();
    void MatchListBox_DoubleClick();
    bool MatchListBox_CellBackgroundPaint(QPainter& g, int row, int column, const QRect& cell);
    void MatchListBox_CellTextPaint(int row, int column, QColor& color, QFont& font);
    bool MatchListBox_MouseDown(int x, int y);
    // The tooltip for the point of the grid's viewport.
    QString MatchListBox_ToolTip(int x, int y) const;
    bool MatchListBox_CellClick(int row, int column);
    void MatchListBox_CellAction(int row, int column, const QString& text);
    bool MatchListBox_CompareRows(int row1, int row2, int column, int& result) const;
    bool MatchListBox_ConstructContextualMenu(QMenu* base, int x, int y);
    bool MatchListBox_ContextualMenuAction(QAction* item);
    bool btncMs_ConstructContextualMenu(QMenu* base, int x, int y);
    bool btncMs_ContextualMenuAction(QAction* item);

    // --- the filter state the settings carry ---
    int chromosomeRowCount() const override;
    int chromosomeIndex() const override;
    void setChromosomeIndex(int index) override;
    bool maternal() const override;
    void setMaternal(bool on) override;
    bool paternal() const override;
    void setPaternal(bool on) override;
    bool unknown() const override;
    void setUnknown(bool on) override;
    bool hidden() const override;
    void setHidden(bool on) override;
    bool minCms() const override;
    void setMinCms(bool on) override;
    bool maxCms() const override;
    void setMaxCms(bool on) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Outcome { Done, Stopped };
    Outcome RunCommand(const QString& text);
    Outcome MarkShown();
    Outcome MarkUnknownTriangulated();
    Outcome MarkProfilesTriangulating();
    Outcome CompareRelatives(const QString& text);
    Outcome MergeRelatives(const QString& text);
    Outcome HideSegment();
    Outcome DeleteUnknownOnChromosome();
    Outcome DeleteDisplayed();
    Outcome DeleteSegment();
    void OpenRelativePage();
    QVector<qint64> ListedRelativeIds() const;
    // The note the cell of the row edits, and whether it is the profile's own one.
    struct NoteSource
    {
        bool profileNote = false;
        QString text;
    };
    NoteSource EditedNote(int row) const;
    // The relatives whose surnames hold the text; none when no relative's do.
    static std::optional<QVector<qint64>> surnameRelatives(const QString& text);
    // Puts the display's hint (how to return to the full display) into the status line and
    // keeps it as the display's own. Within a command the hint follows the command's end,
    // which puts the idle text there.
    void showDisplayHint(const QString& hint);

    RectangleShape* m_Rectangle1 = nullptr;
    QLabel* m_Label1 = nullptr;
    CustomCheckBox* m_btncMs = nullptr;
    CustomCheckBox* m_btnMaternal = nullptr;
    CustomCheckBox* m_btnPaternal = nullptr;
    CustomCheckBox* m_btnUnknown = nullptr;
    CustomCheckBox* m_btnHidden = nullptr;
    CustomCheckBox* m_btnMaxCMS = nullptr;
    CustomTextField* m_SearchBox = nullptr;
    CustomButton* m_btnSurnamesSearch = nullptr;
    CustomPopupMenu* m_SourceList = nullptr;
    CustomPopupMenu* m_ShowGen = nullptr;
    QLabel* m_Label2 = nullptr;
    CustomPopupMenu* m_btnChr = nullptr;
    ::MatchListBox* m_MatchListBox = nullptr;
    MatchGridModel* m_model = nullptr;
    ResizeMyControls* m_kit = nullptr;
    // True from the start of a reload to its end, so a reload asked for inside it (by a
    // yield) runs once more afterwards instead of inside it.
    bool m_loading = false;
    bool m_reloadAgain = false;
    // True while a command of the grid's menu runs.
    bool m_commandRunning = false;
    // The text the relatives of a surname search were found by.
    QString m_surnamesSearched;
    // The hint the display shows in the status line, and the display it belongs to.
    struct DisplayHint
    {
        qint64 option = -1;
        QString text;
    };
    DisplayHint m_displayHint;
};
