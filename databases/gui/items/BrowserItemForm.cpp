/*
 * Edits a browser item through a working copy that lives in the form's own example browser. Setup
 * copies the item there and hands the copy to the shared settings, through which the pages load
 * and edit it. The settings report changes back through two callbacks: one makes the pages and
 * tabs show the shared values again, the other rebuilds the example. One example panel serves all
 * pages and moves to whichever is active. The caller's item is written only by WriteBack, which
 * needs Setup to have run.
 */
#include "databases/gui/items/BrowserItemForm.h"

#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItemDialogs.h"
#include "databases/browser/BrowserItems.h"
#include "databases/gui/browser/Browser.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/pages/ItemPageLayout.h"
#include "databases/gui/items/pages/ItemViews.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDataset.h"
#include "platform/dbgui/DBNavigator.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace ovl {

// BuildPages reads the captions by sheet index, so a missing one would be read past the end of the
// array.
static_assert(std::size(SItemSheetCaptions) == ItemSheetCount, "a caption for every sheet");

TBrowserItemForm::TBrowserItemForm(const TBrowserItemDialogs* Dialogs, QWidget* parent)
    : QDialog(parent), FDialogs(Dialogs)
{
    setWindowTitle(QString::fromUtf8(SItemFormCaption));
    QFont Font(ToQString(SubstituteFaceName("Tahoma")));
    Font.setPixelSize(-FontHeightFromPoints(8));
    setFont(Font);
    setFixedSize(720, 500);

    FPageControl = new QTabWidget(this);
    FPageControl->setGeometry(8, 8, 704, 450);
    FPageControl->setUsesScrollButtons(true);
    // The example is made before the pages' controls, so that it comes
    // first as the focus goes round a page, and moves to the page shown.
    FPanelExample = new QGroupBox(QString::fromUtf8(SExampleCaption), FPageControl);
    FPanelExample->setGeometry(400, 4, 292, 412);
    FExample = new TBrowser(FPanelExample);
    FExample->setGeometry(8, 20, 276, 352);
    FDBNavigatorExample = new TDBNavigator(FPanelExample);
    FDBNavigatorExample->setGeometry(8, 380, 276, 24);
    BuildPages();
    // Changing the parent hides a widget in Qt, hence the show that follows, here and in
    // PageChanged.
    FPanelExample->setParent(FGeneralPage);
    FPanelExample->show();

    FButtonOK = ItemButton(this, SItemOK, 556, 468, 75);
    FButtonOK->setDefault(true);
    FButtonCancel = ItemButton(this, SItemCancel, 637, 468, 75);
    connect(FButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected once the tabs exist: adding the first tab to an empty tab widget already emits
    // currentChanged.
    connect(FPageControl, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
    // SharedChanged calls every entry of FSheets, so the callbacks are set after BuildPages has
    // filled it.
    FSettings.SetNotify([this] { SharedChanged(); }, [this] { Refresh(); });
}

// Deleting the panel also takes it out of its parent page, so Qt does not delete it a second time.
// The working copy goes with the example browser, and FBrowserItem must not be used after that.
TBrowserItemForm::~TBrowserItemForm()
{
    // The example goes before the selectors and the frame, whose datasets
    // and databases it may still show.
    delete FPanelExample;
}

void TBrowserItemForm::BuildPages()
{
    // Every sheet needs its page set here, because the loops over FSheets use the pointers without
    // a null check.
    FSheets[isGeneral] = FGeneralPage = new TGeneralItemPage(FSettings, FPageControl);
    FSheets[isView] = FViewPage = new TViewItemPage(FSettings, FPageControl);
    FSheets[isCheck] = FCheckPage = new TCheckItemPage(FSettings, FPageControl);
    FSheets[isMemo] = FMemoPage = new TMemoItemPage(FSettings, FPageControl);
    FSheets[isRichEdit] = FRichEditPage = new TRichEditItemPage(FSettings, FPageControl);
    FSheets[isImage] = FImagePage = new TImageItemPage(FSettings, FPageControl);
    FSheets[isBinary] = FBinaryPage = new TBinaryItemPage(FSettings, FPageControl);
    FSheets[isString] = FStringPage = new TStringItemPage(FSettings, FPageControl);
    FSheets[isRadio] = FRadioPage = new TRadioItemPage(FSettings, FPageControl);
    FSheets[isLookup] = FLookupPage = new TLookupItemPage(FSettings, FPageControl);
    FSheets[isInteger] = FIntegerPage = new TIntegerItemPage(FSettings, FPageControl);
    FSheets[isFloat] = FFloatPage = new TFloatItemPage(FSettings, FPageControl);
    FSheets[isDateTime] = FDateTimePage = new TDateTimeItemPage(FSettings, FPageControl);
    FSheets[isSubTable] = FSubTablePage = new TSubTableItemPage(FSettings, FPageControl, FDialogs);
    // Tabs are added by sheet index, which need not be the order in which the pages were created
    // above.
    for (int I = 0; I < ItemSheetCount; ++I)
        FPageControl->addTab(FSheets[I], QString::fromUtf8(SItemSheetCaptions[I]));
}

void TBrowserItemForm::Setup(const TBrowserItem& Item, TDataSource* DataSource,
                             TLinkedDataset* LinkedDataset, TDatabaseInterfaces* AInterfaces)
{
    // Holds back Refresh while the pages load, so that values being filled in do not rebuild a
    // half-set example.
    FLoading = true;
    TItemSources Sources;
    Sources.Interfaces = AInterfaces;
    Sources.DataSource = DataSource;
    Sources.CurrentDatabase = LinkedDataset == nullptr ? nullptr : &LinkedDataset->LinkedDatabase();
    Sources.CurrentInterface = Sources.CurrentDatabase == nullptr
                                   ? nullptr
                                   : &Sources.CurrentDatabase->DatabaseInterface();

    FExample->Items().AddSeparator(ExampleSeparator);
    FBrowserItem = &FExample->Items().Add();
    FBrowserItem->Assign(Item);
    // The settings are started on the copy, not on Item, and before any page loads, since the
    // pages read what they show from these settings.
    FSettings.Start(*FBrowserItem, Sources);
    FExample->SetLinkedDataset(LinkedDataset);
    FExample->SetInterfaces(AInterfaces);
    FExample->SetDataSource(DataSource);
    FDBNavigatorExample->SetDataSource(DataSource);

    // The view page settles the view first: the general page's sizes and
    // the tabs shown follow it.
    for (TItemPage* Page : std::initializer_list<TItemPage*>{
             FGeneralPage, FViewPage, FCheckPage, FMemoPage, FRichEditPage, FImagePage, FBinaryPage,
             FStringPage, FRadioPage, FLookupPage, FIntegerPage, FFloatPage, FDateTimePage,
             FSubTablePage})
        Page->Load();
    // Runs after every page has loaded, so that each shows the shared values as they finally
    // stand.
    for (TItemPage* Page : FSheets)
        Page->ShowShared();
    // Forced, because FShownView starts as fvString: for an item with that view an unforced call
    // would see no change and leave all the tabs visible.
    ShowViewSheets(true);

    FExample->SetStyle(bsList);
    FExample->SetReadOnly(false);
    // Called directly, since Refresh does nothing while FLoading is set or the form is hidden.
    FExample->Rebuild();
    FLoading = false;
    FPageControl->setCurrentWidget(FGeneralPage);
    // Called explicitly, since setCurrentWidget emits no signal when the general page is already
    // current.
    PageChanged();
    Refresh();
}

void TBrowserItemForm::WriteBack(TBrowserItem& Item) const
{
    Item.Assign(*FBrowserItem);
    // The visibility comes from the settings, not from the copy, and is set after Assign so that
    // the edited value is the one that stands.
    Item.SetVisible(FSettings.Visible());
    TBrowserItemsOwner* Owner = Item.Owner() == nullptr ? nullptr : Item.Owner()->Browser();
    // The item may have no owner, or one that is not a TBrowser; the cast then gives nullptr and
    // no event is raised. The handler runs last and so sees the item fully written.
    if (auto* Browser = dynamic_cast<TBrowser*>(Owner); Browser != nullptr && Browser->OnAfterEdit)
        Browser->OnAfterEdit(Browser, &Item);
}

bool TBrowserItemForm::SheetShown(TItemSheet Sheet) const
{
    return FPageControl->isTabVisible(FPageControl->indexOf(FSheets[Sheet]));
}

void TBrowserItemForm::ShowSheet(TItemSheet Sheet)
{
    FPageControl->setCurrentWidget(FSheets[Sheet]);
}

void TBrowserItemForm::SharedChanged()
{
    for (TItemPage* Page : FSheets)
        Page->ShowShared();
    ShowViewSheets(false);
}

void TBrowserItemForm::ShowViewSheets(bool Always)
{
    const TFieldView View = FSettings.View();
    // Shared settings also change without the view changing; the tabs are then left alone.
    if (!Always && View == FShownView)
        return;
    FShownView = View;
    const std::vector<TItemSheet> Shown = SheetsOfView(View);
    for (int I = 0; I < ItemSheetCount; ++I) {
        // The general and view sheets are shown for every view; the others only when SheetsOfView
        // lists them.
        const bool Visible = I == isGeneral || I == isView ||
                             std::find(Shown.begin(), Shown.end(), TItemSheet(I)) != Shown.end();
        FPageControl->setTabVisible(FPageControl->indexOf(FSheets[I]), Visible);
    }
}

void TBrowserItemForm::Refresh()
{
    // A hidden form is skipped too, so the call at the end of Setup has no effect when the dialog
    // is not yet on screen.
    if (isVisible() && !FLoading)
        FExample->Rebuild();
}

void TBrowserItemForm::PageChanged()
{
    QWidget* Page = FPageControl->currentWidget();
    // There is no current page while the control has no tabs, and nothing to move when the panel
    // is already on the page.
    if (Page == nullptr || FPanelExample->parentWidget() == Page)
        return;
    FPanelExample->setParent(Page);
    FPanelExample->move(400, 4);
    FPanelExample->show();
}

// Item is only read by Setup, so a cancel needs no undoing: the working copy is dropped with Form.
bool ShowBrowserItemDialog(TBrowserItem& Item, TDataSource* DataSource,
                           TLinkedDataset* LinkedDataset, TDatabaseInterfaces* Interfaces,
                           const TBrowserItemDialogs* Dialogs)
{
    TBrowserItemForm Form(Dialogs, QApplication::activeWindow());
    Form.Setup(Item, DataSource, LinkedDataset, Interfaces);
    if (DialogService().ExecDialog(Form) != mrOk)
        return false;
    Form.WriteBack(Item);
    return true;
}

void InstallBrowserItemDialog(TBrowserItemDialogs& Dialogs)
{
    // The handler holds a reference to Dialogs, not a copy, so it may be called only while that
    // object exists. Passing it on lets the sub-table page reach the same set of dialogs.
    Dialogs.SetItemDialog([&Dialogs](TBrowserItem& Item, TDataSource* DataSource,
                                     TLinkedDataset* LinkedDataset,
                                     TDatabaseInterfaces* Interfaces) {
        return ShowBrowserItemDialog(Item, DataSource, LinkedDataset, Interfaces, &Dialogs);
    });
}

} // namespace ovl
