// The Relatives list page: its controls, the filter bar's reactions and the grid's events.
#include "pages/relatives_list/RelativeListContainer.h"

#include "app/App.h"
#include "app/RowSet.h"
#include "pages/analysis/GroupAnalysisContainer.h"
#include "pages/analysis/GroupCompareContainer.h"
#include "pages/analysis/SurnameAnalysisContainer.h"
#include "pages/relatives_list/RelativeListDelegate.h"
#include "pages/relatives_list/RelativeListModel.h"
#include "platform/ResizeMyControls.h"
#include "ui/CustomControls.h"
#include "ui/Look.h"
#include "ui/PagePanel.h"
#include "ui/Shapes.h"

#include <QFrame>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableView>

namespace {

// Page 0 of the page panel lies at (5, 5) of the page; its controls are placed by their
// page coordinates.
QRect onPanel(int left, int top, int width, int height)
{
    return {left - 5, top - 5, width, height};
}

CustomPopupMenu* popup(QWidget* parent, const char* name, const QRect& place, const QString& first)
{
    auto* p = new CustomPopupMenu(parent);
    p->setObjectName(QLatin1String(name));
    p->setGeometry(place);
    p->setFont(Look::georgia());
    p->AddRow(first);
    p->SetListIndex(0);
    return p;
}

QFrame* separator(QWidget* parent, const char* name, const QRect& place)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(place);
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// The magnifier on the search button.
QIcon searchImage()
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(44, 88, 88), 2.2));
    g.drawEllipse(QRectF(3, 3, 10, 10));
    g.setPen(QPen(QColor(44, 88, 88), 3, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(12, 12), QPointF(17, 17));
    return QIcon(pm);
}

} // namespace

RelativeListContainer::RelativeListContainer(QWidget* parent) : QWidget(parent)
{
    resize(1240, 570);
    setFont(Look::georgia());

    m_Rectangle1 = new RectangleShape(this);
    m_Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    m_Rectangle1->setGeometry(0, 0, 1240, 570);
    m_Rectangle1->setBorderWidth(5);
    m_Rectangle1->setFillColor(QColor(0xA5, 0xD6, 0xC6));
    m_Rectangle1->setBorderTopLeftColor(QColor(0x40, 0x80, 0x80));
    m_Rectangle1->setBorderBottomRightColor(QColor(0xAA, 0xD5, 0xD5));
    m_kit = new ResizeMyControls(m_Rectangle1);
    m_kit->setObjectName(QStringLiteral("ResizeMyControls1"));

    m_rlistPanel = new PagePanel(m_Rectangle1);
    m_rlistPanel->setObjectName(QStringLiteral("rlistPanel"));
    m_rlistPanel->setGeometry(5, 5, 1230, 560);
    auto* page0 = new QWidget;
    page0->setObjectName(QStringLiteral("rlistPage0"));
    m_rlistPanel->AddPage(page0, {0, 0, 1230, 560});

    m_SourceList = popup(page0, "SourceList", onPanel(15, 14, 169, 22), QStringLiteral("Select Source"));
    m_Separator1 = separator(page0, "Separator1", onPanel(189, 13, 4, 25));
    m_btnStatusSelect = popup(page0, "btnStatusSelect", onPanel(198, 14, 125, 22), QStringLiteral("Select Status"));
    m_btnStatusSelect->hide();
    m_btnSelectSide = popup(page0, "btnSelectSide", onPanel(328, 14, 89, 22), QStringLiteral("Select Side"));
    m_btnSelectSide->hide();
    m_btnSelectGroup = popup(page0, "btnSelectGroup", onPanel(429, 14, 161, 22), QStringLiteral("Select Group"));
    m_Separator2 = separator(page0, "Separator2", onPanel(600, 13, 4, 25));
    m_btnSearchSelection =
        popup(page0, "btnSearchSelection", onPanel(600, 14, 203, 22), QStringLiteral("Search Names"));
    m_btnSearchSelection->setToolTip(QStringLiteral("Select Type of Search"));

    m_Search = new CustomTextField(page0);
    m_Search->setObjectName(QStringLiteral("Search"));
    m_Search->setGeometry(onPanel(809, 15, 240, 22));
    m_Search->setFont(Look::georgia());
    m_Search->setPlaceholderText(QStringLiteral("Search text (Use % for partial match)"));
    m_Search->Help = QStringLiteral("Enter search text (Use % at the front/end for beginning with, ending with or "
                                    "contains the search text)");
    m_Search->setStyleSheet(QStringLiteral("QLineEdit { background: #ECECEC; }"));
    m_Search->setFrame(true);

    m_btnSearch = new QPushButton(page0);
    m_btnSearch->setObjectName(QStringLiteral("btnSearch"));
    m_btnSearch->setGeometry(onPanel(1053, 13, 27, 27));
    m_btnSearch->setIcon(searchImage());
    m_btnSearch->setToolTip(QStringLiteral("Find all Relatives that contain Search Text"));
    m_btnSearch->setAccessibleName(QStringLiteral("Find all Relatives that contain Search Text"));

    m_btnAdvancedSearch = PlaceButton(page0, "btnAdvancedSearch", onPanel(1086, 14, 141, 22),
                                      QStringLiteral("Advanced Search"),
                                      QStringLiteral("Click here to open advanced search window"));
    m_btnAdvancedSearch->TopLeft = QColor(0x40, 0x80, 0x80);
    m_btnAdvancedSearch->BottomRight = QColor(0x2C, 0x58, 0x58);

    m_model = new RelativeListModel(this);
    m_RelativeListBox = Look::PlaceList(page0, "RelativeListBox", onPanel(10, 40, 1220, 520), m_model,
                                        QAbstractItemView::ExtendedSelection, 20);
    m_delegate = new RelativeListDelegate(this, m_RelativeListBox);
    m_RelativeListBox->setItemDelegate(m_delegate);

    auto addPanelPage = [this](QWidget* panel, const char* name) {
        panel->setObjectName(QLatin1String(name));
        panel->setAutoFillBackground(true);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, QColor(0xA5, 0xD6, 0xC6));
        panel->setPalette(pal);
        m_rlistPanel->AddPage(panel, {0, 0, 1230, 560});
    };
    m_GroupAnalysis = new GroupAnalysisContainer;
    addPanelPage(m_GroupAnalysis, "GroupAnalysis");
    m_GroupAnalysis->LastPage = -1;
    m_GroupAnalysis->ProfileOnly = false;
    m_SurnameAnalysis = new SurnameAnalysisContainer;
    addPanelPage(m_SurnameAnalysis, "SurnameAnalysis");
    m_SurnameAnalysis->LastPage = -1;
    m_GroupCompare = new GroupCompareContainer;
    addPanelPage(m_GroupCompare, "GroupCompare");
    m_rlistPanel->SetValue(0);

    RelativeListBox_Open();
}

RelativeListContainer::~RelativeListContainer() = default;

void RelativeListContainer::showEvent(QShowEvent* event)
{
    if (!m_opened)
        Event_Open();
    QWidget::showEvent(event);
}

void RelativeListContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_opened)
        Event_Resized();
}

void RelativeListContainer::Event_Open()
{
    m_opened = true;
    m_kit->Init(this, 1240, 570);
}

void RelativeListContainer::Event_Resized()
{
    m_kit->SizAll(this);
}

bool RelativeListContainer::eventFilter(QObject* watched, QEvent* event)
{
    return QWidget::eventFilter(watched, event);
}

void RelativeListContainer::LoadRelatives() {}
void RelativeListContainer::AddRelativeListRow(const RowSet*, bool) {}
void RelativeListContainer::RemoveRelative(qint64) {}
void RelativeListContainer::ClearList() {}
void RelativeListContainer::RemoveRTP(qint64) {}
void RelativeListContainer::ShowRelativesICW(bool, bool) {}
void RelativeListContainer::LoadGroups(bool) {}
void RelativeListContainer::ShowRelativeRecord(const QString&) {}
void RelativeListContainer::SearchForIt() {}
void RelativeListContainer::LoadSearchResults(const QString&) {}
void RelativeListContainer::AddSearchRow(const RowSet*) {}
void RelativeListContainer::OnProfileChange() {}
void RelativeListContainer::OnPageChange() {}
void RelativeListContainer::ShowRelativeRelationships(qint64) {}
void RelativeListContainer::LoadSources(bool) {}

void RelativeListContainer::ResetSourceFilter()
{
    SourceIndex = 0;
}

void RelativeListContainer::RefreshRelativeRow(qint64, const RowSet*) {}

void RelativeListContainer::SourceList_Change() {}
void RelativeListContainer::btnStatusSelect_Change() {}
void RelativeListContainer::btnStatusSelect_Open() {}
void RelativeListContainer::btnSelectSide_Change() {}
void RelativeListContainer::btnSelectSide_Open() {}
void RelativeListContainer::btnSelectGroup_Change() {}
void RelativeListContainer::btnSearchSelection_Change() {}
void RelativeListContainer::btnSearchSelection_Open() {}
void RelativeListContainer::Search_KeyUp(const QString&) {}
void RelativeListContainer::btnSearch_Action() {}
void RelativeListContainer::btnAdvancedSearch_MouseUp(int, int) {}

void RelativeListContainer::RelativeListBox_Open() {}

bool RelativeListContainer::RelativeListBox_CellBackgroundPaint(QPainter&, const QRect&, int, int) const
{
    return false;
}

QColor RelativeListContainer::RowBackgroundColor(int) const
{
    return {};
}

bool RelativeListContainer::RelativeListBox_CellTextPaint(QPainter&, int, int, QColor*, bool*) const
{
    return false;
}

bool RelativeListContainer::RelativeListBox_CellClick(int, int, int, int, bool)
{
    return false;
}

void RelativeListContainer::RelativeListBox_CellAction(int, int, const QString&) {}
void RelativeListContainer::RelativeListBox_DoubleClick() {}

int RelativeListContainer::RelativeListBox_CompareRows(int row1, int row2, int column) const
{
    return m_model->CompareRows(row1, row2, column);
}

int RelativeListContainer::RowCount() const
{
    return m_model->RowCount();
}

int RelativeListContainer::SelectedIndex() const
{
    const QVector<int> rows = SelectedRows();
    return rows.isEmpty() ? -1 : rows.first();
}

QVector<int> RelativeListContainer::SelectedRows() const
{
    QVector<int> rows;
    if (!m_RelativeListBox->selectionModel())
        return rows;
    for (const QModelIndex& i : m_RelativeListBox->selectionModel()->selectedRows())
        rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

qint64 RelativeListContainer::RowTag(int row) const
{
    return m_model->Tag(row);
}

QString RelativeListContainer::CellText(int row, int column) const
{
    return m_model->CellText(row, column);
}

int RelativeListContainer::FindRow(qint64 relativeId) const
{
    return m_model->FindRow(relativeId);
}

QVector<qint64> RelativeListContainer::ListedIds() const
{
    return m_model->Tags();
}

void RelativeListContainer::RemoveRow(int row)
{
    m_model->RemoveRow(row);
}

bool RelativeListContainer::ReplaceRow(int, qint64)
{
    return false;
}

void RelativeListContainer::SortList()
{
    m_model->Resort();
}

void RelativeListContainer::RefillWithIds(const QVector<qint64>&, bool) {}

QVector<RelativeListRow> RelativeListContainer::BuildRows(const QVector<qint64>&, bool, bool* failed)
{
    if (failed)
        *failed = false;
    return {};
}

std::optional<RelativeListRow> RelativeListContainer::BuildRow(qint64, bool)
{
    return std::nullopt;
}

bool RelativeListContainer::WriteListedIds()
{
    return false;
}

bool RelativeListContainer::KeepRowsWhere(const QString&, const QVariantList&)
{
    return false;
}

void RelativeListContainer::ScrollToIndex() {}

void RelativeListContainer::SetBusy(bool busy)
{
    m_busy = busy;
}

QString RelativeListContainer::FillQuery(bool, bool, bool)
{
    return {};
}

bool RelativeListContainer::PrepareRows(const QVector<qint64>&)
{
    return true;
}

void RelativeListContainer::ApplyHints(const QVector<RelativeListRow>&) {}
void RelativeListContainer::AppendBuiltRows(QVector<RelativeListRow> rows)
{
    m_model->AppendRows(std::move(rows));
}
void RelativeListContainer::ShowContextMenu(const QPoint&) {}
void RelativeListContainer::FollowRelativePage() {}

QVector<qint64> RelativeListContainer::FreshProfileRelatives(qint64)
{
    return {};
}

