#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class ColumnMapList;
class DataTemplate;
class CustomButton;
class CustomCheckBox;
class CustomPopupMenu;
class CustomTextField;
class QLabel;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;
class RectangleShape;
class ResizeMyControls;
class Sources;

// The template editor: one import template's choices, column map, test line and save,
// with the template file export and import. Opened modally by the template list panel,
// whose RowIndex says which list row it shows (-1 for a new template).
//
// The five choices are combo boxes whose row 0 is a prompt; a box still showing its
// prompt counts as not chosen. Choosing a row from code runs the box's handler just as the
// user's choice does, which is how opening and the file import fill the column list.
class EditTemplate : public QDialog
{
    Q_OBJECT

public:
    explicit EditTemplate(QWidget* parent = nullptr);
    ~EditTemplate() override;

    static constexpr int DesignWidth = 1000;
    static constexpr int DesignHeight = 570;
    static QString Title() { return QStringLiteral("Add/Edit/Import Data Templates"); }

    // Whether a data type also offers the catalogue fields whose second data type it is
    // (the relative fields of a segment template): the chosen source's
    // IncludeRelativeData, unless the provider "529andYou" or "DNAGedcom" was chosen in
    // this window.
    bool ans = false;
    // The template list row the window shows; -1 for a new or imported template.
    qint64 RowIndex = -1;

    // --- the controls, in the order they are created ---
    QPlainTextEdit* Label6() const { return m_Label6; }
    CustomPopupMenu* SelectSource() const { return m_SelectSource; }
    CustomPopupMenu* SelectInputType() const { return m_SelectInputType; }
    CustomPopupMenu* SelectTable() const { return m_SelectTable; }
    CustomPopupMenu* SelectProfileLocation() const { return m_SelectProfileLocation; }
    CustomPopupMenu* SelectProvider() const { return m_SelectProvider; }
    CustomTextField* DataDesc() const { return m_DataDesc; }
    QLabel* Label5() const { return m_Label5; }
    QPlainTextEdit* Instructions() const { return m_Instructions; }
    CustomCheckBox* HasHeaderRow() const { return m_HasHeaderRow; }
    QPlainTextEdit* TextArea1() const { return m_TextArea1; }
    QTableView* DataList() const;
    // Cells: 0 the field's name (its code under Globals::RowTagRole), 1 the column as
    // typed, 2 the test value.
    QStandardItemModel* DataModel() const { return m_DataModel; }
    CustomTextField* TestLine() const { return m_TestLine; }
    CustomButton* btnTest() const { return m_btnTest; }
    CustomButton* btnExportTemplate() const { return m_btnExportTemplate; }
    CustomButton* btnImportTemplate() const { return m_btnImportTemplate; }
    CustomButton* btnSave() const { return m_btnSave; }
    CustomButton* btnClose() const { return m_btnClose; }
    RectangleShape* Rectangle16() const { return m_Rectangle16; }
    RectangleShape* Rectangle17() const { return m_Rectangle17; }
    RectangleShape* Rectangle18() const { return m_Rectangle18; }
    RectangleShape* Rectangle19() const { return m_Rectangle19; }
    ResizeMyControls* ResizeMyControls1() const { return m_ResizeMyControls1; }

    // --- the column map ---
    // Rebuilds the list for the current choices (nothing while a choice shows its prompt),
    // then shows the edited template's column map.
    void PopulateDataListbox();
    // Takes the template list panel's RowIndex and fills the form from that list row.
    void GetTemplateParms();
    // The column map of the list: "code:column" for each row whose column reads as a
    // number above 0, the column as typed.
    QString JoinColumns();
    // Puts the stored column map of template list row RowIndex into the list.
    void DisplayColSettings();

    // --- test and save ---
    // Stores the form as a template, replacing the stored one of the same description
    // (ignoring case) in the same transaction; says "Template activated". False after a
    // database error, which is reported under the window's title, and then the stored
    // templates are as they were.
    bool SaveTemplate();
    // The message of the first failed save check, empty when the form may be saved.
    QString SaveCheckMessage();
    // Whether the form holds changes that are not stored: its template differs from the
    // one it opened on or saved last. The test line is no part of the template.
    bool hasUnsavedChanges();

    // --- handlers ---
    void SelectSource_Change();
    void SelectInputType_Change();
    void SelectTable_Change();
    void SelectProfileLocation_Change();
    void SelectProvider_Change();
    // True when the click opened a "Column" cell for typing.
    bool DataList_CellClick(int row, int column);
    void TestLine_TextChange();
    void btnTest_MouseUp(int x, int y);
    void btnSave_MouseUp(int x, int y);
    void btnExportTemplate_MouseUp(int x, int y);
    void btnImportTemplate_MouseUp(int x, int y);
    void btnClose_MouseUp(int x, int y);

    // The open event: sizes the window from the main window's scale, fills the choices and
    // reads the edited template. Runs once, when the window is first shown.
    void Event_Open();

    // The file name offered for a template file: every ":" becomes " - " and every other
    // character a file name cannot hold becomes "_".
    static QString SuggestedFileName(const QString& description);
    // The link prefixes the test removes from a pasted 23andMe line.
    static QString ProfileLinkPrefix();
    static QString CompareLinkPrefix();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Closing with unsaved changes asks first, by Close, the close box and Escape alike;
    // "No" keeps the window open as it is.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildControls();
    // Whether the box still shows its prompt row (or nothing at all).
    static bool isPrompt(const CustomPopupMenu* box);
    // The first row after the prompt whose text equals the text, ignoring case; -1 when none.
    static int findRow(const CustomPopupMenu* box, const QString& text);
    // The tag of the row the box shows, "" when it shows typed text or an untagged row.
    static QString shownTag(const CustomPopupMenu* box);
    // The source entry the source box shows, or none.
    const Sources* shownSource() const;
    void updateRelativeFields();
    // Puts an open "Column" editor's text into its cell, so a button pressed while the
    // user is still typing reads what the user sees.
    void commitColumnEdit();
    // The template the form shows, as the save stores it.
    DataTemplate formTemplate();
    // Its fields in TemplateLine order, as typed (instructions with their line breaks).
    QStringList templateFields();
    // The names under which the checks tell the user about the TemplateLine fields; empty
    // for the column map, whose message names the list row, and for the header flag.
    static QStringList lineFieldNames();
    // The message for the first field of the given ones that holds a "|", empty when none.
    QString separatorMessage(const QStringList& fields, const QStringList& names);
    QString columnSeparatorMessage();
    // Puts the columns of a column map into the list rows of its codes.
    void showColumnMap(const QString& map);
    void applyTemplateFile(const QStringList& fields);
    // Selects the row of the text in a choice of the form; with none, a text that names
    // something (not empty, not the prompt) is added as a new last row through addNew,
    // anything else leaves the prompt row selected.
    void chooseOrAdd(CustomPopupMenu* box, const QString& text, const std::function<void()>& addNew);

    // The form as it opened or was saved last, to tell unsaved changes by.
    QStringList formState();
    QStringList m_savedState;

    bool m_opened = false;
    bool m_closing = false;
    // Set once the provider "529andYou" or "DNAGedcom" has been chosen in this window.
    bool m_providerClearedRelatives = false;

    QPlainTextEdit* m_Label6 = nullptr;
    CustomPopupMenu* m_SelectSource = nullptr;
    CustomPopupMenu* m_SelectInputType = nullptr;
    CustomPopupMenu* m_SelectTable = nullptr;
    CustomPopupMenu* m_SelectProfileLocation = nullptr;
    CustomPopupMenu* m_SelectProvider = nullptr;
    CustomTextField* m_DataDesc = nullptr;
    QLabel* m_Label5 = nullptr;
    QPlainTextEdit* m_Instructions = nullptr;
    CustomCheckBox* m_HasHeaderRow = nullptr;
    QPlainTextEdit* m_TextArea1 = nullptr;
    ColumnMapList* m_DataList = nullptr;
    QStandardItemModel* m_DataModel = nullptr;
    CustomTextField* m_TestLine = nullptr;
    CustomButton* m_btnTest = nullptr;
    CustomButton* m_btnExportTemplate = nullptr;
    CustomButton* m_btnImportTemplate = nullptr;
    CustomButton* m_btnSave = nullptr;
    CustomButton* m_btnClose = nullptr;
    RectangleShape* m_Rectangle16 = nullptr;
    RectangleShape* m_Rectangle17 = nullptr;
    RectangleShape* m_Rectangle18 = nullptr;
    RectangleShape* m_Rectangle19 = nullptr;
    ResizeMyControls* m_ResizeMyControls1 = nullptr;
};
