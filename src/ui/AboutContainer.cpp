/*
 * Lays out the welcome page at fixed coordinates for a 1200 x 570 page and hands later size
 * changes to a resizing kit. The constructor builds the labels, links and donation picture through
 * two local helpers, then sets the Tab order and connects each click to a handler that opens one
 * web address. The first show event gives the kit its base size through Open, and resize events
 * then go to the kit's SizAll. The backdrop is held apart from the child widgets and painted
 * beneath them, so it can be set or replaced at any time.
 */
#include "ui/AboutContainer.h"

#include "platform/Resources.h"
#include "platform/ResizeMyControls.h"
#include "shared/DialogSeam.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/WebAddresses.h"

#include <QLabel>
#include <QPainter>

namespace {

// The break goes between entries only, with none after the last. An empty entry therefore gives
// one blank line: "a", "", "b" becomes "a", CR LF, CR LF, "b".
QString joinLines(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

// A black text label of the page, fastened to the left and top.
QLabel* textLabel(QWidget* parent, const char* name, const QRect& place, const QString& text, bool bold, bool italic,
                  Qt::Alignment align, bool manyLines)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    // With the format fixed, Qt does not guess whether a text is rich text, so "->" and the
    // leading spaces of the indented lines show as typed.
    l->setTextFormat(Qt::PlainText);
    QFont f = Look::georgia();
    f.setBold(bold);
    f.setItalic(italic);
    l->setFont(f);
    // Callers pass only the horizontal part of the alignment. The vertical part is added here, so
    // a column of text starts at the top of its box and a one-line heading sits in the middle of
    // its own.
    l->setAlignment(align | (manyLines ? Qt::AlignTop : Qt::AlignVCenter));
    l->setWordWrap(manyLines);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(pal);
    // Qt shows CR LF as two breaks; the page shows each line once.
    QString shown = text;
    // Only the label's copy is changed. The caller's string, such as the result of CommentsText,
    // keeps its CR LF.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    l->setText(shown);
    return l;
}

// Makes an underlined, centred label that acts as a link. It connects no click: the constructor
// does that for each link, so a new link needs its own connect there as well as this call.
CustomLabelAction* link(QWidget* parent, const char* name, const QRect& place, const QString& text, const QString& help)
{
    auto* l = new CustomLabelAction(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    QFont f = Look::georgia();
    f.setUnderline(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(pal);
    l->setText(text);
    l->Help = help;
    Pressable::MakeLink(l);
    return l;
}

} // namespace

// Each list entry is one paragraph or numbered line, and the label wraps the long ones to its
// width. Adjacent literals without a comma between them are one entry, so a stray comma would
// break a sentence in two.
QString AboutContainer::CommentsText()
{
    return joinLines({
        QStringLiteral("Kinloom is an app to help manage the data collected from autosomal DNA research.  Data is stored "
                       "locally on the user's computer, not in the cloud or on a server."),
        QString(),
        QStringLiteral("KLN is a complicated app as is the subject matter it is trying to track.  There may be many reasons "
                       "why you have difficulty with it and here are the most common:"),
        QString(),
        QStringLiteral("1.  The profile is not set up correctly"),
        QStringLiteral("2.  Data in the import file has quotes in the data fields"),
        QStringLiteral("3.  Data in the import file contains Enter, LF or CR characters in the data fields"),
        QStringLiteral("4.  An incorrect import template was used"),
        QStringLiteral("5.  The Chrome browser was not used to copy/paste data"),
        QStringLiteral("6.  Relatives data must be imported before chromosome browser data"),
        QStringLiteral("7.  Options may be set to exclude data that you want to include"),
        QStringLiteral("8.  The filters on the Chromosome Browser are not checked"),
        QString(),
        QStringLiteral("It is the USER'S responsibility to BACKUP their data. (Files -> Backup)  Backup and restore are fast "
                       "but recreating a database is not!"),
        QString(),
        QStringLiteral("Best practice is to BACKUP at:"),
        QString(),
        QStringLiteral("   - The beginning of each session;"),
        QStringLiteral("   - Before a data import as import formats may change; and "),
        QStringLiteral("   - At the end of the session."),
    });
}

// Built in the same way as CommentsText, for the right-hand column. The two numbered lists are
// plain text, so their numbers must be kept in step by hand when a line is added or removed.
QString AboutContainer::GettingStartedText()
{
    return joinLines({
        QStringLiteral("First, watch the videos and read the user guide.  Before starting a database in earnest, experiment "
                       "with the app to see what it can do.  Set up some profiles, load some small data files and load a "
                       "gedcom.  Look at the different tabs and assign some random MRCAs to see how the Segment Map works."),
        QString(),
        QStringLiteral("Basic steps to get started:"),
        QString(),
        QStringLiteral("1.  Set up profiles in Profiles Tab"),
        QStringLiteral("2.  Load gedcom in Ancestors Tab"),
        QStringLiteral("3.  Review the App Settings in Options"),
        QStringLiteral("4.  If applicable, export and load data from old app"),
        QStringLiteral("5.  Select and activate Import Data templates in Options"),
        QStringLiteral("6.  Import data from DNA testing companies"),
        QString(),
        QStringLiteral("After starting a permanent database, you can continue to experiment by using the File functions to "
                       "back up your database."),
        QString(),
        QStringLiteral("1.  File -> Backup"),
        QStringLiteral("2.  Experiment to see how the app works"),
        QStringLiteral("3.  File -> Restore (backup file)"),
        QString(),
        QStringLiteral("Import data updates can be long and it may appear that the app is locked up but progress is displayed "
                       "at the bottom of the page.  If it is particularly long, use the in-memory journaling option but be "
                       "sure to Backup first."),
        QString(),
        QStringLiteral("Kinloom is provided as it is, without any warranty.  Your research never leaves your computer, so "
                       "its safety rests on your backups: keep them current and keep a copy somewhere else."),
    });
}

AboutContainer::AboutContainer(QWidget* parent) : QWidget(parent)
{
    // The rectangles below are measured against this size, which must match the one Open passes to
    // the kit. For example, Label1 starts at 222 and is 756 wide, so its middle is at 600, half of
    // 1200; Label6 ends at 545 + 25 = 570, the bottom edge.
    resize(1200, 570);
    const Qt::Alignment left = Qt::AlignLeft;
    const Qt::Alignment centre = Qt::AlignHCenter;

    m_kit = new ResizeMyControls(this);
    m_label1 = textLabel(this, "Label1", {222, 0, 756, 49}, QStringLiteral("Welcome to Kinloom"), true, true, centre, false);
    // Starting from the label's own font keeps the bold and italic set by textLabel; only the size
    // changes.
    QFont big = m_label1->font();
    big.setPixelSize(20);
    m_label1->setFont(big);
    m_label2 = textLabel(this, "Label2", {30, 73, 460, 441}, CommentsText(), false, false, left, true);
    m_label3 = textLabel(this, "Label3", {712, 73, 460, 441}, GettingStartedText(), false, false, left, true);
    m_label6 = textLabel(this, "Label6", {162, 545, 876, 25},
                         QStringLiteral("Kinloom's continued development and enhancements are funded by your donations."),
                         false, true, centre, false);
    m_label8 = textLabel(this, "Label8", {30, 50, 460, 22}, QStringLiteral("Developer's Comments"), true, true, centre, false);
    m_linkUserGroup = link(this, "LinkUserGroup", {520, 190, 160, 22}, QStringLiteral("Facebook Users Group"),
                           QStringLiteral("Click to open Facebook users group in browser"));
    m_linkVideo = link(this, "LinkVideo", {522, 160, 160, 22}, QStringLiteral("Kinloom Videos"),
                       QStringLiteral("Click to open browser to KLN video tutorials"));
    m_label9 = textLabel(this, "Label9", {712, 50, 460, 22}, QStringLiteral("Getting Started"), true, true, centre, false);
    m_linkWebsite = link(this, "LinkWebsite", {522, 100, 160, 22}, QStringLiteral("KLN Website"),
                         QStringLiteral("Click to open KLN Web Page"));
    m_btnDonate = new Canvas(this);
    m_btnDonate->setObjectName(QStringLiteral("btnDonate"));
    m_btnDonate->setGeometry(554, 520, 76, 22);
    m_btnDonate->setBackdrop(Resources::Picture(QStringLiteral("Donate.png")));
    m_btnDonate->setClickable(true);
    Pressable::Make(m_btnDonate);
    Pressable::MarkFocus(m_btnDonate);
    // The picture paints the word; readers get it as the button's name.
    m_btnDonate->setAccessibleName(QStringLiteral("Donate"));
    m_linkWebsite1 = link(this, "LinkWebsite1", {522, 130, 160, 22}, QStringLiteral("KLN User Guide"),
                          QStringLiteral("Click to open KLN User Guide"));
    m_linkNewRelease = link(this, "LinkNewRelease", {520, 224, 160, 22}, QStringLiteral("Check for New Release"),
                            QStringLiteral("Click to open website download page"));

    // Tab goes down the page as the links stand, the donation button last.
    setTabOrder(m_linkWebsite, m_linkWebsite1);
    // Each call places its second widget after its first, so every pair starts with the widget
    // that ended the one before. A link added in the middle needs the pair around it split in two.
    // Creation order would differ: the users group link is made first but comes fourth here.
    setTabOrder(m_linkWebsite1, m_linkVideo);
    setTabOrder(m_linkVideo, m_linkUserGroup);
    setTabOrder(m_linkUserGroup, m_linkNewRelease);
    setTabOrder(m_linkNewRelease, m_btnDonate);

    connect(m_linkUserGroup, &CustomLabelAction::MouseUp, this, &AboutContainer::LinkUserGroup_MouseUp);
    connect(m_linkVideo, &CustomLabelAction::MouseUp, this, &AboutContainer::LinkVideo_MouseUp);
    connect(m_linkWebsite, &CustomLabelAction::MouseUp, this, &AboutContainer::LinkWebsite_MouseUp);
    connect(m_btnDonate, &Canvas::MouseUp, this, &AboutContainer::btnDonate_MouseUp);
    // The links were given their help text when made; the donation picture shows and clears its
    // own through these two handlers.
    connect(m_btnDonate, &Canvas::MouseEnter, this, &AboutContainer::btnDonate_MouseEnter);
    connect(m_btnDonate, &Canvas::MouseExit, this, &AboutContainer::btnDonate_MouseExit);
    connect(m_linkWebsite1, &CustomLabelAction::MouseUp, this, &AboutContainer::LinkWebsite1_MouseUp);
    connect(m_linkNewRelease, &CustomLabelAction::MouseUp, this, &AboutContainer::LinkNewRelease_MouseUp);
}

// A null picture removes the backdrop, because paintEvent then draws nothing. The repaint is
// queued by update, not done within this call.
void AboutContainer::setBackdrop(const QPixmap& picture)
{
    m_backdrop = picture;
    update();
}

void AboutContainer::LinkUserGroup_MouseUp(int, int)
{
    openWebAddress(WebAddresses::UsersGroup());
}

void AboutContainer::LinkVideo_MouseUp(int, int)
{
    openWebAddress(WebAddresses::Videos());
}

void AboutContainer::LinkWebsite_MouseUp(int, int)
{
    openWebAddress(WebAddresses::Website());
}

void AboutContainer::btnDonate_MouseUp(int, int)
{
    openWebAddress(WebAddresses::Donation());
}

void AboutContainer::btnDonate_MouseEnter()
{
    HoverHelp::enter(QStringLiteral("Click to make a Paypal donation"));
}

void AboutContainer::btnDonate_MouseExit()
{
    // The same words as in btnDonate_MouseEnter; change both together.
    HoverHelp::leave(QStringLiteral("Click to make a Paypal donation"));
}

void AboutContainer::LinkWebsite1_MouseUp(int, int)
{
    openWebAddress(WebAddresses::UserGuide());
}

void AboutContainer::LinkNewRelease_MouseUp(int, int)
{
    openWebAddress(WebAddresses::Download());
}

// The once-only check is in showEvent, not here. A direct call before the first show takes the
// place of that one, while a later direct call runs Init again.
void AboutContainer::Open()
{
    m_opened = true;
    // The design size is passed as constants, not read from the widget, because the page may
    // already have been given another size by the time it is first shown.
    m_kit->Init(this, 1200, 570);
}

void AboutContainer::showEvent(QShowEvent* event)
{
    // Qt sends a show event each time the page reappears, for example after being hidden, so the
    // flag keeps the base from being set again.
    if (!m_opened)
        Open();
    QWidget::showEvent(event);
}

void AboutContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The widget already has its new size when this event arrives, so the kit can read it from the
    // page.
    m_kit->SizAll(this);
}

void AboutContainer::paintEvent(QPaintEvent*)
{
    if (m_backdrop.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched to the whole page without keeping its proportions: one of 600 x 570
    // on a 1200 x 570 page is doubled in width only. Child widgets paint after their parent, so
    // the labels and links stay on top.
    p.drawPixmap(rect(), m_backdrop);
}
