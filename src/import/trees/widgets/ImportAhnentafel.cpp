/*
 * Shows a modal window that takes a pasted ancestor list and stores it in place of the ancestors
 * already held above a starting entry. Open creates the window, passes on the caller's settings,
 * runs it and deletes it afterwards. The button handlers fill the text box, and Import runs
 * LoadAhnentafel, which reads the whole paste, then swaps the stored rows in one transaction. The
 * storing itself is done by a target object, one for the pedigree page and one for a relative,
 * chosen by AncestorTab. The targets belong to the caller and must outlive the window.
 */
#include "import/trees/widgets/ImportAhnentafel.h"

#include "app/App.h"
#include "app/Database.h"
#include "import/pipeline/ImportBatch.h"
#include "import/trees/AhnentafelText.h"
#include "platform/ResizeMyControls.h"
#include "rules/StandardSurnames.h"
#include "shared/DialogSeam.h"
#include "shared/Globals.h"
#include "shared/TextFunctions.h"
#include "ui/WindowRules.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/PagePanel.h"
#include "ui/Shapes.h"
#include "ui/WindowPlacement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>

ImportAhnentafel::ImportAhnentafel(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ImportAhnentafel"));
    setWindowTitle(QStringLiteral("Import Ahnentafel Data"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Modal, so the other windows of the program take no input while this one is open.
    setModal(true);
    resize(DesignWidth, DesignHeight);
    WindowPlacement::CentreOnFirstShow(this);

    m_Rectangle1 = new RectangleShape(this);
    m_Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    m_Rectangle1->setGeometry(0, 0, DesignWidth, DesignHeight);
    m_Rectangle1->setFillColor(Qt::white);
    m_Rectangle1->setBorderWidth(5);

    m_Label1 = Look::PlaceLabel(m_Rectangle1, "Label1", {9, 12, 581, 20},
                                QStringLiteral("Paste Data from Chrome Browser into Box Below"), Look::georgia(true, false),
                                Qt::AlignCenter);
    m_PasteData = new QPlainTextEdit(m_Rectangle1);
    m_PasteData->setObjectName(QStringLiteral("PasteData"));
    m_PasteData->setGeometry(9, 36, 581, 338);
    QFont font = Look::georgia();
    font.setPixelSize(16);
    m_PasteData->setFont(font);
    // Tab types a tab character in the box, since pasted lists may need one, so leaving the box by
    // keyboard goes through Control and Tab, set up on the next line.
    m_PasteData->setTabChangesFocus(false);
    WindowRules::LeaveByControlTab(m_PasteData);
    m_PasteData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_PasteData->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: rgb(236, 236, 236); }"));
    m_PasteData->setAccessibleName(m_Label1->text());
    // Sends the box's events through eventFilter, where the rule for double quotes is applied.
    m_PasteData->installEventFilter(this);

    m_btnPaste = PlaceButton(m_Rectangle1, "btnPaste", {9, 380, 80, 22}, QStringLiteral("Paste"),
                             QStringLiteral("Paste text from computer clipboard"));
    m_SetRelativeLists = new CustomCheckBox(m_Rectangle1);
    m_SetRelativeLists->setObjectName(QStringLiteral("SetRelativeLists"));
    m_SetRelativeLists->setGeometry(101, 380, 319, 20);
    m_SetRelativeLists->setFont(Look::georgia());
    m_SetRelativeLists->setText(QStringLiteral("Set Family Comparison Lists to Ahnentafel Values"));
    m_SetRelativeLists->setChecked(true);
    m_btnCancel = PlaceButton(m_Rectangle1, "btnCancel", {425, 380, 80, 22}, QStringLiteral("Cancel"),
                              QStringLiteral("Cancel import and close window"));
    m_btnImport = PlaceButton(m_Rectangle1, "btnImport", {510, 380, 80, 22}, QStringLiteral("Import"),
                              QStringLiteral("Import pasted data and close window"));
    // Created here but given its measures in Event_Open. It must exist before the window is shown,
    // because resizeEvent uses it without a test.
    m_ResizeMyControls1 = new ResizeMyControls(this);

    setTabOrder(m_PasteData, m_btnPaste);
    setTabOrder(m_btnPaste, m_btnCancel);
    setTabOrder(m_btnCancel, m_btnImport);
    setTabOrder(m_btnImport, m_SetRelativeLists);

    connect(m_btnPaste, &CustomButton::MouseUp, this, &ImportAhnentafel::btnPaste_MouseUp);
    connect(m_btnImport, &CustomButton::MouseUp, this, &ImportAhnentafel::btnImport_MouseUp);
    WindowRules::CloseOnRelease(m_btnCancel);
}

// The settings must be in place before Event_Open, which reads ImportType, and the window before
// ShowWindow, which has to last as long as the window is in use because the code after it deletes
// it.
void ImportAhnentafel::Open(const Opening& opening)
{
    App& a = app();
    Globals::ShutDown(a.AhnentafelWindow);
    // A QPointer turns null if the window is destroyed while it is shown, in which case the delete
    // at the end does nothing.
    QPointer<ImportAhnentafel> window = new ImportAhnentafel();
    a.AhnentafelWindow = window.data();
    window->StartingSeq = opening.StartingSeq;
    window->setWindowTitle(opening.Title);
    window->RelativeId = opening.RelativeId;
    window->ImportType = opening.ImportType;
    window->PedigreeTarget = opening.PedigreeTarget;
    window->RelativeTarget = opening.RelativeTarget;
    window->Event_Open();
    Globals::ShowWindow(window);
    // Cleared before the window is deleted, so the shared pointer does not refer to a dead window.
    a.AhnentafelWindow = nullptr;
    HoverHelp::showIdle();
    delete window.data();
}

// Decides once, from the page shown in the main window, which target the import serves. On the
// ancestors page the check box is unchecked and hidden and the method returns early, so the
// One2Tree prompt appears for relatives only.
void ImportAhnentafel::Event_Open()
{
    const PagePanel* pages = mainWindow().myPagePanel();
    AncestorTab = pages && pages->Value() == Main::AncestorsIndex;
    // Init gets the design size before the window is opened at the main window's scale, while the
    // controls still stand where the constructor put them.
    m_ResizeMyControls1->Init(this, DesignWidth, DesignHeight);
    OpenAtMainScale(this, DesignWidth, DesignHeight);
    if (AncestorTab) {
        m_SetRelativeLists->setChecked(false);
        m_SetRelativeLists->setVisible(false);
        return;
    }
    if (ImportType.compare(QLatin1String("One2Tree"), Qt::CaseInsensitive) == 0) {
        Globals::ShowMsg(this, QStringLiteral("Copy One2Tree page then click Okay"), QString());
        One2Tree();
    }
    m_SetRelativeLists->setChecked(true);
}

// Translates a number of the pasted list by StartingSeq, so that LoadAhnentafel stores rows under
// the numbers of the tree they join.
qint64 ImportAhnentafel::RecalcSeq(qint64 n) const
{
    return AhnentafelText::RecalcSeq(n, StartingSeq);
}

// Returns true only after the transaction has been committed; btnImport_MouseUp closes the window
// on that answer. Each exit after the wait pointer is set has to put the finger pointer back, and
// before a message is shown.
bool ImportAhnentafel::LoadAhnentafel()
{
    // On any page but the ancestors page a relative is needed, and -1 means that none was given.
    if (!AncestorTab && RelativeId == -1)
        return false;
    AhnentafelTarget* target = AncestorTab ? PedigreeTarget : RelativeTarget;
    if (!target)
        return false;
    App& a = app();
    a.SetPointer(App::Pointer::Wait);
    const QString cleaned = AhnentafelText::Clean(m_PasteData->toPlainText());
    // The cleaned text goes back into the box, so after a refusal the user sees and mends the text
    // that was read.
    m_PasteData->setPlainText(cleaned);
    // Every line is read before anything is removed, so a paste without one usable line
    // loses nothing.
    const QVector<AhnentafelText::Entry> entries = AhnentafelText::Read(cleaned);
    if (entries.isEmpty()) {
        a.SetPointer(App::Pointer::Finger);
        Globals::ShowMsg(this, QStringLiteral("No numbered lines found in the pasted data."), QString());
        return false;
    }
    QVector<AhnentafelRow> rows;
    rows.reserve(entries.size());
    for (const AhnentafelText::Entry& e : entries) {
        AhnentafelRow r;
        r.Seq = RecalcSeq(e.Number);
        r.Name = e.Name;
        r.Surname = Globals::ToTitleCase(e.Surname);
        // Derived from the title-cased surname on the line before, not from the pasted one, so the
        // order of these two lines matters.
        r.StandardSurname = Globals::ToStdSurname(r.Surname);
        r.BirthYear = e.BirthYear;
        r.BirthPlace = Globals::FixLocationString(e.BirthPlace);
        r.DeathYear = e.DeathYear;
        r.DeathPlace = Globals::FixLocationString(e.DeathPlace);
        rows << r;
    }
    DbError e;
    if (!a.db || !a.isConnected) {
        a.SetPointer(App::Pointer::Finger);
        return false;
    }
    // The count is taken before the first write, so that RefusedLoadText can be given the state
    // from before this load.
    const qint64 refusals = a.db->storageFailures();
    {
        Transaction t(*a.db);
        e = t.beginError();
        // Removal comes first and storing second, inside one transaction: a failure in either
        // leaves the stored ancestors as they were. Each step runs only if e holds no error so
        // far.
        if (!e.failed())
            e = target->RemoveAncestors(*a.db, StartingSeq);
        if (!e.failed()) {
            target->ClearList();
            for (const AhnentafelRow& r : std::as_const(rows))
                target->AddRow(r);
            e = target->Store(*a.db, StartingSeq);
        }
        if (!e.failed())
            e = t.commit();
    } // rolled back unless committed
    // Stands outside the transaction's scope, so the rollback is done before a message box waits
    // for the user.
    if (e.failed()) {
        a.SetPointer(App::Pointer::Finger);
        // An empty text means that the error is not a refused load, and it is then shown as a
        // general database error.
        const QString refused = ImportBatch::RefusedLoadText(e, refusals, QStringLiteral("ancestors"));
        if (refused.isEmpty())
            Globals::myDatabaseException(windowTitle(), e, false);
        else
            Globals::ShowMsg(this, refused, QString());
        return false;
    }
    // Told after the commit, so the target does not act on rows that could still be rolled back.
    target->Stored();
    a.SetPointer(App::Pointer::Finger);
    return true;
}

// Turns the page copied to the clipboard, taken as HTML, into numbered lines. A page that cannot
// be processed brings a message, and one without lines leaves the box as it is; otherwise the
// lines replace the whole text.
void ImportAhnentafel::One2Tree()
{
    bool failed = false;
    const QString lines = AhnentafelText::One2Tree(dialogs().clipboardHtml(), &failed);
    if (failed) {
        Globals::ShowMsg(this, QStringLiteral("KLN cannot process pasted data"), QString());
        return;
    }
    if (!lines.isEmpty())
        m_PasteData->setPlainText(lines);
}

// Inserts at the caret and replaces a selection, so several pieces can be pasted one after
// another. Scrolling to the end shows the piece added last.
void ImportAhnentafel::btnPaste_MouseUp()
{
    m_PasteData->setFocus();
    m_PasteData->insertPlainText(dialogs().clipboardText());
    m_PasteData->verticalScrollBar()->setValue(m_PasteData->verticalScrollBar()->maximum());
}

void ImportAhnentafel::btnImport_MouseUp()
{
    // A paste that wrote nothing keeps the window open, so the text can be mended.
    if (!LoadAhnentafel())
        return;
    // Runs after a successful load only, because the lists are to be set from the ancestors just
    // stored.
    if (m_SetRelativeLists->isChecked()) {
        if (AhnentafelTarget* target = AncestorTab ? PedigreeTarget : RelativeTarget)
            target->UpdateRelativeLists();
    }
    close();
}

void ImportAhnentafel::btnCancel_MouseUp()
{
    close();
}

// The base class handles the event first; then the controls are fitted to the new size.
void ImportAhnentafel::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_ResizeMyControls1->SizAll(this);
}

// The type is tested before the text is fetched, so the whole text is copied on key releases and
// not on every event; that test also makes the cast to QKeyEvent valid. The event is passed on in
// each case, so the box still handles the key itself.
bool ImportAhnentafel::eventFilter(QObject* watched, QEvent* event)
{
    // The shared double-quote rule; a text without quotes is left as it is, caret included.
    if (watched == m_PasteData && event->type() == QEvent::KeyRelease && m_PasteData->toPlainText().contains(QLatin1Char('"')))
        WindowRules::DoubleQuoteKeyUp(m_PasteData, static_cast<QKeyEvent*>(event)->text());
    return QDialog::eventFilter(watched, event);
}
