/*
 * Builds the parts that narrative windows share: frame, text area with its editor, buttons, and
 * the kit that scales them. The order matters: placeFrame comes first, because the text area and
 * buttons are placed inside its rectangle, and wireFormatButtons comes after both placeNarrative
 * and the six format buttons. The first show initialises the kit, and later resizes go through it.
 * Closing by closeAsked relies on the editor's hasChanged flag.
 */
#include "pages/ancestors/NarrativeWindow.h"

#include "pages/ancestors/AncestorContainer.h"
#include "pages/analysis/AnalysisPanels.h"
#include "platform/ResizeMyControls.h"
#include "shared/Globals.h"
#include "shared/TextFunctions.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/Shapes.h"
#include "ui/WindowPlacement.h"
#include "ui/WindowRules.h"
#include "platform/SpellCheck.h"

#include <QLabel>
#include <QTextEdit>

#include <algorithm>

// The window deletes itself on close, so it must be created with new and not be used afterwards.
// The Escape handler reads m_btnCancel only when the key is pressed, which lets the button be
// placed after this constructor has run.
NarrativeWindow::NarrativeWindow(const QString& title, int designWidth, int designHeight, NarrativeKind kind,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), m_designWidth(designWidth), m_designHeight(designHeight), m_kind(kind)
{
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(designWidth, designHeight);
    WindowPlacement::CentreOnFirstShow(this);
    setFont(Look::georgia());
    // As its Close button does: asks first when the text has changed.
    WindowRules::CloseByEscape(this, [this] { Pressable::Press(m_btnCancel); });
}

void NarrativeWindow::placeFrame()
{
    // Covers the whole design size and becomes the parent of the text area and the buttons, whose
    // places are therefore relative to it.
    m_Rectangle16 = PlaceFrame(this, "Rectangle16", {0, 0, m_designWidth, m_designHeight}, QColor(0xC1, 0xE3, 0xD9),
                               QColor(0x40, 0x80, 0x80), QColor(0xAA, 0xD5, 0xD5), 5);
}

void NarrativeWindow::placeNarrative(const QRect& place)
{
    m_Narrative = new QTextEdit(m_Rectangle16);
    m_Narrative->setObjectName(QStringLiteral("Narrative"));
    m_Narrative->setGeometry(place);
    m_Narrative->setFont(Look::georgia());
    // The document gets the same default font as the widget, for text that carries no font of its
    // own.
    m_Narrative->document()->setDefaultFont(Look::georgia());
    m_Narrative->setAcceptRichText(true);
    m_Narrative->setTabChangesFocus(false);
    // Tab indents the narrative; Ctrl+Tab goes on to the next control.
    m_Narrative->setFocusPolicy(Qt::StrongFocus);
    WindowRules::LeaveByControlTab(m_Narrative);
    m_Narrative->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_Narrative->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_Narrative->setFrameShape(QFrame::Box);
    QPalette p = m_Narrative->palette();
    p.setColor(QPalette::Base, QColor(0xEE, 0xEE, 0xEE));
    p.setColor(QPalette::Text, Qt::black);
    // The selection stays shown when the area loses the focus.
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    m_Narrative->setPalette(p);
    m_Narrative->setAccessibleName(QStringLiteral("Narrative"));
    // The editor takes its first copy of the text from this document, so the text area must exist
    // by now. As a child of the window it is deleted with it.
    m_editor = new NarrativeEditor(m_Narrative, m_kind, this);
    SpellCheck::Attach(m_Narrative);
}

// The kit is never seen; it serves showEvent and resizeEvent, which do without scaling as long as
// m_kit is null.
void NarrativeWindow::placeKit(const QRect& place)
{
    m_kit = new ResizeMyControls(this); // beside the frame: a kit inside it would keep the frame from scaling its controls
    m_kit->setObjectName(QStringLiteral("ResizeMyControls1"));
    m_kit->setGeometry(place);
    m_kit->hide();
}

CustomButton* NarrativeWindow::placeButton(const char* name, const QRect& place, const QString& caption,
                                           const QString& help, std::function<void()> handler)
{
    CustomButton* b = PlaceButton(m_Rectangle16, name, place, caption, help);
    b->TopLeft = QColor(0x40, 0x80, 0x80);
    b->BottomRight = QColor(0x2C, 0x58, 0x58);
    // The mouse position sent by the signal is dropped, so handlers take no arguments. The handler
    // is moved into the connection, which keeps it for as long as it lasts.
    connect(b, &CustomButton::MouseUp, this, [handler = std::move(handler)](int, int) { handler(); });
    return b;
}

void NarrativeWindow::wireFormatButtons()
{
    // The lambdas keep this pointer, so m_editor must already be set and must not be replaced
    // later.
    NarrativeEditor* e = m_editor;
    connect(m_btnBold, &CustomButton::MouseUp, this, [e](int, int) { e->ToggleBold(); });
    connect(m_btnItilac, &CustomButton::MouseUp, this, [e](int, int) { e->ToggleItalic(); });
    connect(m_btnUnderline, &CustomButton::MouseUp, this, [e](int, int) { e->ToggleUnderline(); });
    connect(m_btnLeft, &CustomButton::MouseUp, this, [e](int, int) { e->AlignSelection(Qt::AlignLeft); });
    connect(m_btnCenter, &CustomButton::MouseUp, this, [e](int, int) { e->AlignSelection(Qt::AlignHCenter); });
    connect(m_btnRight, &CustomButton::MouseUp, this, [e](int, int) { e->AlignSelection(Qt::AlignRight); });
    for (CustomButton* b : {m_btnBold, m_btnItilac, m_btnUnderline, m_btnLeft, m_btnCenter, m_btnRight})
        Pressable::ServeText(b, m_Narrative);
}

bool NarrativeWindow::closeAsked(const QString& title, const QString& question)
{
    // The question appears only for changed text. Answering no leaves the window open, and false
    // tells the caller so.
    if (m_editor->hasChanged && !Globals::YesNo(this, title, question, QString()))
        return false;
    // The ancestors page is reloaded before closing, whether or not the text was changed, and
    // passed over when the main window or the page is absent.
    if (Main* main = AnalysisPanels::MainWindow())
        if (AncestorContainer* page = main->AncestorPage())
            page->LoadAncestors();
    close();
    return true;
}

void NarrativeWindow::NameLabel_KeyUp(QLabel* label, const QString& key)
{
    // Acts only on a key text that begins with a quotation mark; other keys leave the label as it
    // is.
    if (label && key.startsWith(QLatin1Char('"')))
        label->setText(Globals::NoDoubleQuote(label->text()));
}

void NarrativeWindow::showEvent(QShowEvent* event)
{
    // Init runs once, at the first show; hiding and showing the window again does not repeat it.
    // m_opened is set beforehand, so a resize during Init already reaches SizAll.
    if (!m_opened && m_kit) {
        m_opened = true;
        m_kit->Init(this, m_designWidth, m_designHeight);
    }
    QWidget::showEvent(event);
}

void NarrativeWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Resizes before the first show, such as the one in the constructor, are passed over because
    // the kit has not been initialised yet.
    if (m_opened && m_kit)
        m_kit->SizAll(this);
}
