/*
 * Shows the counted outcomes of an import in a two-column list and opens the log file on request.
 * The constructor builds the empty list and the wiring; the first show event takes the tally out
 * of App under its lock and turns it into sorted rows. A resize goes through the kit first and
 * then the column widths. The first close event empties the rows and may reset a filter on the
 * Relatives list. Two flags keep the filling and the closing work to one run each.
 */
#include "import/pipeline/widgets/ImportSummary.h"

#include "app/App.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relatives_list/RelativeListContainer.h"
#include "platform/ResizeMyControls.h"
#include "shared/ColumnWidths.h"
#include "shared/DialogSeam.h"
#include "shared/Globals.h"
#include "shared/ListRowDelegate.h"
#include "ui/WindowRules.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/Main.h"
#include "ui/Shapes.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

ImportSummary::ImportSummary(QWidget* parent) : QDialog(parent)
{
    Look::SetUpDialog(this, "ImportSummary", QStringLiteral("Import Summary"), DesignWidth, DesignHeight);

    App& a = app();
    m_Rectangle1 = new RectangleShape(this);
    m_Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    m_Rectangle1->setGeometry(0, 0, 320, 317);
    m_Rectangle1->setFillColor(QColor(0xEC, 0xEC, 0xEC));
    m_Rectangle1->setBorderWidth(5);
    m_Rectangle1->setBorderTopLeftColor(QColor(0x40, 0x80, 0x80));
    m_Rectangle1->setBorderBottomRightColor(QColor(0xAA, 0xD5, 0xD5));

    m_model = new QStandardItemModel(0, 2, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("Message"), QStringLiteral("Quantity")});
    m_ErrorList = Look::PlaceList(m_Rectangle1, "ErrorList", {11, 10, 298, 240}, m_model,
                                  QAbstractItemView::SingleSelection, 25);
    m_ErrorList->setAccessibleName(windowTitle());
    m_ErrorList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ErrorList->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Striped rows, black text; both columns right-aligned.
    ListRowDelegate* look = ListRowDelegate::Attach(m_ErrorList, ListRowDelegate::BothRules);
    look->setTextColor([&a](const QModelIndex&) { return a.ColorBlack; });
    look->setColumnAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    look->setColumnAlignment(1, Qt::AlignRight | Qt::AlignVCenter);

    m_Label1 = Look::PlaceLabel(m_Rectangle1, "Label1", {11, 252, 298, 25},
                                QStringLiteral("Note that log file is reused.  Save to retain."),
                                Look::georgia(false, true), Qt::AlignCenter);

    m_btnShowLog = PlaceButton(m_Rectangle1, "btnShowLog", {11, 280, 120, 22}, QStringLiteral("Show Log File"),
                               QString());
    m_btnClose = PlaceButton(m_Rectangle1, "btnClose", {189, 280, 120, 22}, QStringLiteral("Close"), QString());

    // resizeEvent uses the kit without a null check, so it is made here, before the window can be
    // shown.
    m_ResizeMyControls1 = new ResizeMyControls(this);

    connect(m_btnShowLog, &CustomButton::MouseUp, this, &ImportSummary::btnShowLog_MouseUp);
    WindowRules::CloseOnRelease(m_btnClose);
    fitColumns();
}

void ImportSummary::Open()
{
    // A window hidden and shown again gets another show event; by then the tally has been taken,
    // and a second pass would also scale the window anew.
    if (m_opened)
        return;
    m_opened = true;
    App& a = app();
    // The kit gets the design size before the window is scaled, because the resize that follows
    // makes resizeEvent call SizAll.
    m_ResizeMyControls1->Init(this, DesignWidth, DesignHeight);
    OpenAtMainScale(this, DesignWidth, DesignHeight);

    QVector<ErrorMessage> tally;
    {
        // One lock spans the sort, the copy and the clear, so an outcome counted under the same
        // lock cannot slip in between copy and clear and be lost. The rows are built from the copy
        // after the lock is released.
        std::lock_guard guard(a.TallyLock);
        // Texts that differ only in letter case compare as equal, and the stable sort leaves them
        // in the order of the tally.
        std::stable_sort(a.ErrorMessages.begin(), a.ErrorMessages.end(),
                         [](const ErrorMessage& x, const ErrorMessage& y) {
                             return x.Desc.compare(y.Desc, Qt::CaseInsensitive) < 0;
                         });
        tally = a.ErrorMessages;
        a.ErrorMessages.clear();
    }
    for (const ErrorMessage& e : tally) {
        auto* desc = new QStandardItem(e.Desc);
        auto* qty = new QStandardItem(QString::number(e.Qty));
        m_model->appendRow({desc, qty});
    }
}

void ImportSummary::Closing()
{
    if (m_closed)
        return;
    m_closed = true;
    m_model->removeRows(0, m_model->rowCount());
    Main& main = mainWindow();
    if (main.RelativePage()->ResetRelativeList.load())
        main.DetailedList()->ResetSourceFilter();
}

void ImportSummary::showEvent(QShowEvent* event)
{
    // Filled before the base class handles the event, so the rows are there when the window first
    // appears.
    Open();
    QDialog::showEvent(event);
}

void ImportSummary::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The kit sizes the list first; the column shares are then worked out from its new width.
    m_ResizeMyControls1->SizAll(this);
    fitColumns();
}

void ImportSummary::closeEvent(QCloseEvent* event)
{
    Closing();
    QDialog::closeEvent(event);
}

// The quantity takes what the message leaves, at every size of the list.
void ImportSummary::fitColumns()
{
    Globals::SetColumnWidths(*m_ErrorList, QStringLiteral("70%,*"));
}

void ImportSummary::btnShowLog_MouseUp(int, int)
{
    // An exception must not leave a slot for Qt's event loop, so it ends in the same message as a
    // file that cannot be opened.
    try {
        if (mainWindow().isImportRunning())
            return;
        const QString path = App::LogFilePath();
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            Globals::ShowMsg(this, QStringLiteral("Logfile not found"), QString());
            return;
        }
        if (!dialogs().openFile(path))
            Globals::ShowMsg(this, QStringLiteral("Cannot open log file"), QString());
    } catch (...) {
        Globals::ShowMsg(this, QStringLiteral("Cannot open log file"), QString());
    }
}

void ImportSummary::btnClose_MouseUp(int, int)
{
    // close() sends a close event, so the work in Closing still runs.
    close();
}
