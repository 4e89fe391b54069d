/*
 * Lets the user pick several names from one of several groups, with each group on a tab of its
 * own. SelectDatabaseItems builds the form, hands it the groups, runs it through the dialog
 * service and reads the choice back from the widgets after OK. FGroups and the tabs are filled in
 * step, so a tab's position is also the index of its group. Switching tabs refills the list, and
 * the selection decides whether OK can be pressed. SetGroups has to come before the dialog is run,
 * because the constructor leaves the form with no tabs and an empty list.
 */
#include "databases/gui/dialogs/DatabaseItemSelectForm.h"

#include "base/gui/ImageList.h"
#include "databases/gui/dialogs/DatabaseDialogTexts.h"
#include "databases/linked/DatabaseDialogs.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/DialogService.h"

#include <QIcon>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace ovl {

namespace {

constexpr const char* SItemSelectHelpTopic = "Chapter18-3.htm#pic-18-10";

// Margins of the anchored controls from the client edges, as designed.
constexpr int TabLeft = 6;
constexpr int TabTop = 4;
constexpr int TabRightGap = 7;   // 356 - (6 + 343)
constexpr int TabBottomGap = 40; // 224 - (4 + 180)
constexpr int OkRightGap = 87;   // 356 - (194 + 75)
constexpr int CancelRightGap = 7;
constexpr int ButtonBottomGap = 8; // 224 - (191 + 25)

QIcon SmallImage(int Index)
{
    return QIcon(QPixmap::fromImage(GetSmallImages().Image(Index)));
}

} // namespace

TDatabaseItemSelectForm::TDatabaseItemSelectForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QString::fromUtf8(SItemSelectCaption));
    QFont Font(ToQString(SubstituteFaceName("Tahoma")));
    // The height is negated because setPixelSize needs a value above zero.
    Font.setPixelSize(-FontHeightFromPoints(8));
    setFont(Font);
    setMinimumSize(300, 200);

    FButtonOk = new QPushButton(QString::fromUtf8(SItemSelectOk), this);
    FButtonOk->setDefault(true);
    connect(FButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    FButtonCancel = new QPushButton(QString::fromUtf8(SItemSelectCancel), this);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The layout inside this frame divides the space between the tab bar and the list, so
    // resizeEvent has to place the frame alone.
    FTabFrame = new QWidget(this);
    auto* Layout = new QVBoxLayout(FTabFrame);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    FTabControl = new QTabBar(FTabFrame);
    FTabControl->setExpanding(false);
    FTabControl->setDrawBase(true);
    FTabControl->setUsesScrollButtons(true);
    FTabControl->setMouseTracking(true); // hot tracking
    Layout->addWidget(FTabControl);
    FListView = new QListWidget(FTabFrame);
    FListView->setViewMode(QListView::ListMode);
    FListView->setFlow(QListView::TopToBottom);
    FListView->setWrapping(true);
    FListView->setResizeMode(QListView::Adjust);
    FListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FListView->setIconSize(QSize(16, 16));
    Layout->addWidget(FListView);
    setTabOrder(FListView, FButtonOk);
    setTabOrder(FButtonOk, FButtonCancel);

    connect(FTabControl, &QTabBar::currentChanged, this, [this] { TabControlChange(); });
    connect(FListView, &QListWidget::itemSelectionChanged, this, [this] { ListViewChange(); });
    connect(FListView, &QListWidget::itemDoubleClicked, this, [this] { ListViewDblClick(); });
    FHelpLink.SetLink(SItemSelectHelpTopic);
    FButtonOk->setEnabled(false);
    resize(356, 224);
}

void TDatabaseItemSelectForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    const int W = width();
    const int H = height();
    FTabFrame->setGeometry(TabLeft, TabTop, W - TabLeft - TabRightGap, H - TabTop - TabBottomGap);
    // The gaps are measured from the buttons' right edges, so the button width is taken off too:
    // at a width of 356, OK starts at 356 - 87 - 75 = 194.
    FButtonOk->setGeometry(W - OkRightGap - 75, H - ButtonBottomGap - 25, 75, 25);
    FButtonCancel->setGeometry(W - CancelRightGap - 75, H - ButtonBottomGap - 25, 75, 25);
}

bool TDatabaseItemSelectForm::SetGroups(std::vector<TDatabaseItems> Groups)
{
    // Removing and adding tabs changes the current tab. Unblocked, the signal would run
    // TabControlChange while tabs and FGroups are out of step. The block lasts to the end of the
    // method, hence the direct call of TabControlChange below.
    const QSignalBlocker Quiet(FTabControl);
    while (FTabControl->count() > 0)
        FTabControl->removeTab(0);
    FGroups.clear();
    for (std::size_t I = 0; I < Groups.size(); ++I) {
        TDatabaseItems& Group = Groups[I];
        if (Group.Strings == nullptr || Group.Strings->empty())
            continue;
        // The position counts skipped groups as well: if group 0 is empty and group 1 has names,
        // tab 0 gets Index 1.
        Group.Index = static_cast<int>(I);
        // The copy holds the Strings pointer, through which TabControlChange reads on a tab
        // switch, so the caller's names have to outlive the form.
        FGroups.push_back(Group);
        FTabControl->addTab(ToQString(Group.Name));
    }
    if (FGroups.empty())
        return false;
    FTabControl->setCurrentIndex(0);
    TabControlChange();
    return true;
}

const TDatabaseItems* TDatabaseItemSelectForm::SelectedGroup() const
{
    // A tab bar without tabs reports -1. The pointer returned below points into FGroups and is
    // good until the next SetGroups.
    const int Tab = FTabControl->currentIndex();
    if (Tab < 0 || Tab >= static_cast<int>(FGroups.size()))
        return nullptr;
    return &FGroups[static_cast<std::size_t>(Tab)];
}

std::vector<std::string> TDatabaseItemSelectForm::SelectedNames() const
{
    std::vector<std::string> Names;
    // Walking the rows gives list order, which selectedItems() does not promise.
    for (int I = 0; I < FListView->count(); ++I)
        if (FListView->item(I)->isSelected())
            Names.push_back(FromQString(FListView->item(I)->text()));
    return Names;
}

void TDatabaseItemSelectForm::TabControlChange()
{
    FListView->setUpdatesEnabled(false);
    FListView->clear();
    if (const TDatabaseItems* Group = SelectedGroup()) {
        const QIcon Icon = SmallImage(Group->ImageIndex);
        // An item created with the list as its parent adds itself to it and is owned by it.
        for (const std::string& Name : *Group->Strings)
            new QListWidgetItem(Icon, ToQString(Name), FListView);
    }
    FListView->setUpdatesEnabled(true);
    // Clearing the list drops the selection without a dependable selection signal, so OK is
    // brought up to date here.
    ListViewChange();
}

void TDatabaseItemSelectForm::ListViewChange()
{
    FButtonOk->setEnabled(!FListView->selectedItems().isEmpty());
}

void TDatabaseItemSelectForm::ListViewDblClick()
{
    if (FButtonOk->isEnabled())
        FButtonOk->click();
}

bool SelectDatabaseItems(std::vector<TDatabaseItems> Groups, int& GroupIndex,
                         std::vector<std::string>& List)
{
    TDatabaseItemSelectForm Form;
    // With nothing to offer, the exception leaves before a dialog is shown.
    if (!Form.SetGroups(std::move(Groups)))
        throw Exception(SNoDatabaseItems);
    if (DialogService().ExecDialog(Form) != mrOk)
        return false;
    // The list holds the names of the current tab alone, so the names and the group index read
    // here belong together.
    List = Form.SelectedNames();
    GroupIndex = Form.SelectedGroup() != nullptr ? Form.SelectedGroup()->Index : 0;
    return true;
}

} // namespace ovl
