/*
 * Builds the paste dialog in code and passes its text on to the import. Control runs from Run,
 * which blocks while the dialog is open, through the first show event, which sets the scale, to
 * the Import button, which fills Main::Lines before closing. Two helpers place the same controls,
 * the resizing kit and the edge anchors, and both start from the design geometry set in the
 * constructor.
 */
#include "import/templates/widgets/CopyPaste.h"

#include "app/App.h"
#include "import/templates/PageReshaping.h"
#include "platform/Anchors.h"
#include "platform/ResizeMyControls.h"
#include "shared/Globals.h"
#include "ui/WindowRules.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/Shapes.h"
#include "ui/WindowPlacement.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>


namespace {


} // namespace

CopyPaste::CopyPaste(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CopyPaste"));
    setWindowTitle(QStringLiteral("Paste Data"));
    // CustomizeWindowHint drops the default title bar buttons, so just the listed ones appear:
    // there is maximise and close, but no minimise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setModal(true);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(DesignWidth, DesignHeight);
    WindowPlacement::CentreOnFirstShow(this);

    // Made first so that it lies at the bottom of the stacking order; the controls created after
    // it are drawn on top of it.
    m_Rectangle1 = new RectangleShape(this);
    m_Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    m_Rectangle1->setGeometry(0, 0, DesignWidth, DesignHeight);
    m_Rectangle1->setBorderWidth(5);
    m_Rectangle1->setFillColor(app().ColorWhite);

    m_Label1 = new QLabel(this);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    m_Label1->setGeometry(20, 12, 560, 24);
    m_Label1->setTextFormat(Qt::PlainText);
    m_Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Look::georgia();
    bold.setBold(true);
    m_Label1->setFont(bold);
    QPalette labelColours = m_Label1->palette();
    labelColours.setColor(QPalette::WindowText, app().ColorBlack);
    m_Label1->setPalette(labelColours);
    m_Label1->setText(QStringLiteral("Paste Data from Chrome Browser into Box Below"));

    m_PasteData = new QPlainTextEdit(this);
    m_PasteData->setObjectName(QStringLiteral("PasteData"));
    m_PasteData->setGeometry(20, 42, 560, 320);
    // Tab types a tab character into the text here, so the keyboard needs another way out of the
    // box, which the next call arranges.
    m_PasteData->setTabChangesFocus(false);
    WindowRules::LeaveByControlTab(m_PasteData);
    m_PasteData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_PasteData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_PasteData->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont georgia16 = Look::georgia();
    georgia16.setPixelSize(16);
    m_PasteData->setFont(georgia16);
    QPalette areaColours = m_PasteData->palette();
    areaColours.setColor(QPalette::Base, app().ColorLightGrey);
    areaColours.setColor(QPalette::Text, app().ColorBlack);
    m_PasteData->setPalette(areaColours);
    m_Label1->setBuddy(m_PasteData);

    m_btnPaste = PlaceButton(this, "btnPaste", {20, 374, 100, 22}, QStringLiteral("Paste"),
                        QStringLiteral("Paste text from computer clipboard"));
    m_btnCancel = PlaceButton(this, "btnCancel", {360, 374, 100, 22}, QStringLiteral("Cancel"),
                         QStringLiteral("Cancel import and close window"));
    m_btnImport = PlaceButton(this, "btnImport", {480, 374, 100, 22}, QStringLiteral("Import"),
                         QStringLiteral("Import pasted data and close window"));

    m_ResizeMyControls1 = new ResizeMyControls(this);

    // While the resizing kit is idle (the user's option off) the controls still follow the
    // window's edges.
    m_anchors = new Anchors(this);
    // A control fastened to opposite edges stretches, one fastened to a single side moves with it.
    // Import ends 20 pixels from the right edge (480 + 100 in 600), so in a window 700 wide it
    // starts at 580.
    const Qt::Edges all = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
    m_anchors->fasten(m_Rectangle1, all);
    m_anchors->fasten(m_Label1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);
    m_anchors->fasten(m_PasteData, all);
    m_anchors->fasten(m_btnPaste, Qt::LeftEdge | Qt::BottomEdge);
    m_anchors->fasten(m_btnCancel, Qt::RightEdge | Qt::BottomEdge);
    m_anchors->fasten(m_btnImport, Qt::RightEdge | Qt::BottomEdge);

    connect(m_btnPaste, &CustomButton::MouseUp, this, &CopyPaste::btnPaste_MouseUp);
    WindowRules::CloseOnRelease(m_btnCancel);
    connect(m_btnImport, &CustomButton::MouseUp, this, &CopyPaste::btnImport_MouseUp);
}

void CopyPaste::Run()
{
    App& a = app();
    Globals::ShutDown(a.PasteWindow);
    // The QPointer turns null if the dialog is destroyed while it is shown, and the delete at the
    // end then does nothing.
    QPointer<CopyPaste> window = new CopyPaste();
    a.PasteWindow = window.data();
    Globals::ShowWindow(window);
    // Cleared before the delete, so App never holds a pointer to a destroyed dialog.
    a.PasteWindow = nullptr;
    HoverHelp::showIdle();
    // Never reused: the next import makes a new one.
    delete window.data();
}

void CopyPaste::showEvent(QShowEvent* event)
{
    if (!m_opened)
        Open();
    QDialog::showEvent(event);
}

void CopyPaste::Open()
{
    // Set before the sizing below, so a further show event cannot run this a second time.
    m_opened = true;
    m_ResizeMyControls1->Init(this, DesignWidth, DesignHeight);
    OpenAtMainScale(this, DesignWidth, DesignHeight);
}

void CopyPaste::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_ResizeMyControls1->SizAll(this);
}

void CopyPaste::btnPaste_MouseUp(int, int)
{
    m_PasteData->setFocus();
    // The text area's own paste leaves the insertion point where the pasted text ends.
    m_PasteData->paste();
}

void CopyPaste::btnCancel_MouseUp(int, int)
{
    close();
}

// The lines must be in place before close(), because closing lets Run return and its caller then
// looks at Main::Lines.
void CopyPaste::btnImport_MouseUp(int, int)
{
    GedMatchPreProcessing();
    close();
}

void CopyPaste::GedMatchPreProcessing()
{
    Main& main = mainWindow();
    // One call yields both results: the cleaned text for the box and the lines for the import. The
    // lines are not read back from the box, so the changes to the shown text below do not reach
    // them.
    const PageReshaping::Result result = PageReshaping::Reshape(m_PasteData->toPlainText(), main.MatchSource);
    QString shown = result.text;
    // Replaces each carriage return by itself, so "a\r\nb" would show with an empty line between a
    // and b.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_PasteData->setPlainText(shown);
    main.Lines = result.lines;
}
