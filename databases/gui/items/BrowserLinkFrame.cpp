/*
 * Edits one dataset link through a cascade of selectors, where each choice decides what the next
 * one offers. A change runs down the chain: the interface handler calls the database handler,
 * which calls both dataset handlers, and these end in Modified. Setup walks the same path with
 * notifications held back, so loading a link is not reported as an edit. Apply reads the controls
 * back into a link. The browsed dataset's interface and database are kept as fallbacks for links
 * that name none.
 */
#include "databases/gui/items/BrowserLinkFrame.h"

#include "databases/browser/DatasetLinkVariant.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/pages/ItemPageLayout.h"
#include "databases/gui/selectors/DataFieldSelector.h"
#include "databases/gui/selectors/DataSetSelector.h"
#include "databases/gui/selectors/DatabaseSelector.h"
#include "databases/gui/selectors/InterfaceSelector.h"
#include "platform/qt/QtString.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace ovl {

namespace {

// Two half-width controls share a row: the right one starts at 380 - 186 = 194, which leaves a gap
// of 8 pixels.
constexpr int FrameWidth = 380;
constexpr int FrameHalfWidth = 186;

} // namespace

// The child widgets belong to the frame through Qt's parent ownership, so the raw pointers are
// never deleted by hand.
TBrowserLinkFrame::TBrowserLinkFrame(QWidget* parent) : QWidget(parent)
{
    resize(FrameWidth, 252);
    FInterfaceSelector = new TInterfaceSelector(this);
    FInterfaceSelector->setGeometry(0, 16, FrameWidth, 21);
    ItemLabel(this, SLabelInterface, 0, 0, FInterfaceSelector);
    FDatabaseSelector = new TDatabaseSelector(this);
    FDatabaseSelector->setGeometry(0, 58, FrameWidth, 21);
    ItemLabel(this, SLabelItemDatabase, 0, 42, FDatabaseSelector);
    FComboLinkDataset = new TDataSetSelector(this);
    FComboLinkDataset->setGeometry(0, 100, FrameWidth, 21);
    ItemLabel(this, SLabelLinkDataset, 0, 84, FComboLinkDataset);
    FComboLinkField = new TDataFieldSelector(this);
    FComboLinkField->setGeometry(0, 142, FrameHalfWidth, 21);
    FLabelLinkField = ItemLabel(this, SLabelLinkField, 0, 126, FComboLinkField);
    FEditFilter = new QLineEdit(this);
    FEditFilter->setGeometry(FrameWidth - FrameHalfWidth, 142, FrameHalfWidth, 21);
    FLabelFilter = ItemLabel(this, SLabelFilter, FrameWidth - FrameHalfWidth, 126, FEditFilter);
    FComboInterDataset = new TDataSetSelector(this);
    FComboInterDataset->setGeometry(0, 186, FrameWidth, 21);
    FLabelInterDataset = ItemLabel(this, SLabelInterDataset, 0, 170, FComboInterDataset);
    FComboInterMasterField = new TDataFieldSelector(this);
    FComboInterMasterField->setGeometry(0, 228, FrameHalfWidth, 21);
    FComboInterDetailField = new TDataFieldSelector(this);
    FComboInterDetailField->setGeometry(FrameWidth - FrameHalfWidth, 228, FrameHalfWidth, 21);
    FLabelInterFields = ItemLabel(this, SLabelInterFields, 0, 212, FComboInterMasterField);

    // No choice of interface or database means the browsed dataset's own:
    // the selectors show that as an empty choice instead of picking one.
    FInterfaceSelector->SetAutoSelect(false);
    FDatabaseSelector->SetAutoSelect(false);
    FComboLinkDataset->SetAutoSelect(false);
    FComboInterDataset->SetAutoSelect(false);
    FComboLinkField->SetAutoSelect(false);
    FComboInterMasterField->SetAutoSelect(false);
    FComboInterDetailField->SetAutoSelect(false);
    FComboLinkDataset->SetNoneText(NotSetText);
    FComboInterDataset->SetNoneText(NotSetText);
    // The intermediate selector is not part of this chain; DatabaseSelectorChange hands it its
    // database explicitly.
    FInterfaceSelector->SetDatabaseSelector(FDatabaseSelector);
    FDatabaseSelector->SetDatasetSelector(FComboLinkDataset);
    FComboLinkDataset->SetDataFieldSelector(FComboLinkField);

    FInterfaceSelector->OnChange = [this] { InterfaceSelectorChange(); };
    FDatabaseSelector->OnChange = [this] { DatabaseSelectorChange(); };
    FComboLinkDataset->OnChange = [this] { ComboLinkDatasetChange(); };
    FComboInterDataset->OnChange = [this] { ComboInterDatasetChange(); };
    FComboLinkField->OnChange = [this] { Modified(); };
    FComboInterMasterField->OnChange = [this] { Modified(); };
    FComboInterDetailField->OnChange = [this] { Modified(); };
    // textEdited fires only for typing, not for setText, so filling the filter from code raises
    // nothing here.
    connect(FEditFilter, &QLineEdit::textEdited, this, [this] { Modified(); });
    // Starts with the intermediate controls disabled, until a caller selects the many-to-many
    // mode.
    CheckSubMode(smLink);
}

TBrowserLinkFrame::~TBrowserLinkFrame() = default;

// Loads from the top of the chain down, because a dataset or field can be chosen only once the
// selector above it has settled. The current interface and database are stored first, since the
// change handlers called below fall back on them.
void TBrowserLinkFrame::Setup(const TDatasetLinkVariant& Link,
                              TDatabaseInterface* ACurrentInterface,
                              TLinkedDatabase* ACurrentDatabase, TDatabaseInterfaces* AInterfaces)
{
    FSettingUp = true;
    FCurrentInterface = ACurrentInterface;
    FCurrentDatabase = ACurrentDatabase;
    FInterfaceSelector->SetInterfaces(AInterfaces);
    FInterfaceSelector->SetCurrentInterface(ACurrentInterface);
    FInterfaceSelector->SetInterfaceID(Link.LinkInterfaceID);
    // Called directly so that the fallback interface is in place before the database ID is set,
    // whether or not the setters above raise OnChange.
    InterfaceSelectorChange();
    FDatabaseSelector->SetCurrentDatabase(ACurrentDatabase);
    FDatabaseSelector->SetDatabaseID(Link.LinkDatabaseID);
    DatabaseSelectorChange();
    FComboLinkDataset->SetDatasetID(Link.LinkDatasetID);
    FComboLinkField->SetFieldName(Link.LinkField);
    ComboLinkDatasetChange();
    FEditFilter->setText(ToQString(Link.LinkFilter));
    FComboInterDataset->SetDatasetID(Link.InterDatasetID);
    // Must come before the two field names: it gives both field selectors their dataset, and a
    // name set earlier would be chosen against the previous one.
    ComboInterDatasetChange();
    FComboInterMasterField->SetFieldName(Link.InterMasterField);
    FComboInterDetailField->SetFieldName(Link.InterDetailField);
    FSettingUp = false;
}

// Reads disabled controls too, so intermediate values stay in the link even when the mode is not
// many-to-many.
void TBrowserLinkFrame::Apply(TDatasetLinkVariant& Link) const
{
    Link.LinkInterfaceID = FInterfaceSelector->InterfaceID();
    Link.LinkDatabaseID = FDatabaseSelector->DatabaseID();
    Link.LinkDatasetID = FComboLinkDataset->DatasetID();
    Link.LinkField = FComboLinkField->FieldName();
    Link.LinkFilter = FromQString(FEditFilter->text());
    Link.InterDatasetID = FComboInterDataset->DatasetID();
    Link.InterMasterField = FComboInterMasterField->FieldName();
    Link.InterDetailField = FComboInterDetailField->FieldName();
}

// The mode is remembered because ComboInterDatasetChange needs it later. In many-to-many mode with
// no intermediate dataset chosen, the dataset selector is enabled but its two field selectors stay
// disabled until one is picked. Modified is not raised.
void TBrowserLinkFrame::CheckSubMode(TBrowserSubMode SubMode)
{
    FManyToMany = SubMode == smManyToMany;
    FLabelInterDataset->setEnabled(FManyToMany);
    FComboInterDataset->setEnabled(FManyToMany);
    const bool Fields = FManyToMany && FComboInterDataset->Dataset() != nullptr;
    FLabelInterFields->setEnabled(Fields);
    FComboInterMasterField->setEnabled(Fields);
    FComboInterDetailField->setEnabled(Fields);
}

void TBrowserLinkFrame::ComboLinkDatasetChange()
{
    const bool Chosen = FComboLinkDataset->Dataset() != nullptr;
    FLabelLinkField->setEnabled(Chosen);
    FComboLinkField->setEnabled(Chosen);
    FLabelFilter->setEnabled(Chosen);
    ShowItemEnabled(*FEditFilter, Chosen);
    Modified();
}

// The field selectors receive the dataset even outside many-to-many mode, so a later CheckSubMode
// only has to enable them. A null dataset is passed on as well.
void TBrowserLinkFrame::ComboInterDatasetChange()
{
    const auto* Chosen = FComboInterDataset->Dataset();
    FComboInterMasterField->SetDataset(FComboInterDataset->Dataset());
    FComboInterDetailField->SetDataset(FComboInterDataset->Dataset());
    const bool Fields = FManyToMany && Chosen != nullptr;
    FLabelInterFields->setEnabled(Fields);
    FComboInterMasterField->setEnabled(Fields);
    FComboInterDetailField->setEnabled(Fields);
    Modified();
}

void TBrowserLinkFrame::Modified()
{
    // The handler is tested because calling an empty std::function throws.
    if (!FSettingUp && FOnChange)
        FOnChange(this);
}

// Ends in both dataset handlers, so one database change calls Modified at least twice; an OnChange
// handler must tolerate repeated calls.
void TBrowserLinkFrame::DatabaseSelectorChange()
{
    if (FDatabaseSelector->Database() == nullptr)
        FComboLinkDataset->SetDatabase(FCurrentDatabase);
    // Read back from the detail selector after the fallback above, so both dataset selectors work
    // on the same database, chosen or current.
    FComboInterDataset->SetDatabase(FComboLinkDataset->Database());
    ComboLinkDatasetChange();
    ComboInterDatasetChange();
}

// Goes on to DatabaseSelectorChange even when an interface is chosen, because the database and
// everything below it depend on that choice.
void TBrowserLinkFrame::InterfaceSelectorChange()
{
    if (FInterfaceSelector->DBInterface() == nullptr)
        FDatabaseSelector->SetDBInterface(FCurrentInterface);
    DatabaseSelectorChange();
}

} // namespace ovl
