/*
 * Shows a linked dataset in a browser and lets the user pick a record by its key.
 * SelectLinkedDatasetRecord() drives the form: it opens the dataset, moves to the old key, sets up
 * the browser, runs the dialog and reads the key of the record left current. The form owns the
 * open dataset, and the navigator and the browser reach it through one shared data source, so a
 * move in either shows in both. The dataset must be opened before the form is shown, since the
 * index list is filled at that moment.
 */
#include "databases/gui/browser/LinkedDatasetForm.h"

#include "base/gui/ImageList.h"
#include "base/gui/Storage.h"
#include "controls/HelpLink.h"
#include "databases/browser/BrowserItems.h"
#include "databases/gui/browser/Browser.h"
#include "databases/gui/browser/BrowserTexts.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDataset.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dbgui/DBNavigator.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/ui/DialogService.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ovl {

namespace {

constexpr const char* SPickerHelpTopic = "Chapter18-9.htm#pic-18-80";

// The position of an entry in the table is its tag, which is also the browser style it selects;
// reordering the rows would therefore change what each entry does.
struct TPickerStyleEntry {
    const char* Name;
    const char* Caption;
    int Key; // Ctrl + this key
};
// In tag order; separators follow the entries of tags 1 and 5.
constexpr TPickerStyleEntry PickerStyleEntries[10] = {
    {"N1", SPickerStyleTable, Qt::Key_1},        {"N12", SPickerStyleList, Qt::Key_2},
    {"N3", SPickerStyleNarrowForm, Qt::Key_3},   {"N4", SPickerStyleWideForm, Qt::Key_4},
    {"N5", SPickerStyleAlignedForm, Qt::Key_5},  {"N6", SPickerStyleHorizontalForm, Qt::Key_6},
    {"N8", SPickerStyleNarrowGrid, Qt::Key_7},   {"N9", SPickerStyleWideGrid, Qt::Key_8},
    {"N10", SPickerStyleAlignedGrid, Qt::Key_9}, {"N11", SPickerStyleHorizontalGrid, Qt::Key_0},
};

// The names of a key list: every ";" splits.
std::vector<std::string> PickerKeyFieldNames(const std::string& KeyFields)
{
    // "A;B" gives "A" and "B", and "A;" gives "A" and an empty name. There is at least one name in
    // the result, even for an empty list.
    std::vector<std::string> Names;
    size_t From = 0;
    for (;;) {
        // At the last name At is npos; the length is then larger than what is left, and substr()
        // stops at the end of the string.
        const size_t At = KeyFields.find(';', From);
        Names.push_back(KeyFields.substr(From, At - From));
        if (At == std::string::npos)
            return Names;
        From = At + 1;
    }
}

// Moves to the record of the key; a key that is not found, or that does not
// fit the fields, leaves the dataset where it is.
void PickerLocateKey(TDataSet& Dataset, const std::string& KeyFields, const Variant& KeyValues)
{
    // The whole search is inside the try, so a bad key or field name cannot keep the picker from
    // opening.
    try {
        if (!VarIsArray(KeyValues)) {
            Dataset.Locate(KeyFields, KeyValues, 0);
            return;
        }
        // A compound key is found by all its fields, not by its first alone.
        const std::vector<std::string> Names = PickerKeyFieldNames(KeyFields);
        const int Low = VarArrayLowBound(KeyValues);
        // Names and values are paired only as far as both go: three names with an array of two
        // values search by the first two fields. The array need not start at 0, so its size comes
        // from both bounds.
        const int Count = std::min(int(Names.size()), VarArrayHighBound(KeyValues) - Low + 1);
        if (Count <= 0)
            return;
        // One pair is searched as a plain value, the same form as a key that is not an array.
        if (Count == 1) {
            Dataset.Locate(Names[0], VarArrayGet(KeyValues, Low), 0);
            return;
        }
        // The names are joined again and the values copied to an array from 0, so that both hold
        // exactly Count parts: "A;B;C" with two values becomes "A;B" with elements 0 and 1.
        std::string Fields;
        Variant Values = VarArrayCreate(0, Count - 1, varVariant);
        for (int i = 0; i < Count; ++i) {
            Fields += (i ? ";" : "") + Names[size_t(i)];
            VarArrayPut(Values, VarArrayGet(KeyValues, Low + i), i);
        }
        Dataset.Locate(Fields, Values, 0);
    } catch (const Exception&) {
        // Swallowed: positioning is a convenience: the picker opens on the first record.
    }
}

// The key of the current record: the plain value of one field, else an
// array in the fields' order.
Variant PickerReadKey(TDataSet& Dataset, const std::string& KeyFields)
{
    // The result has the form PickerLocateKey() takes, so a picked key can be passed in again to
    // start on the same record. Unlike there, exceptions go on to the caller.
    if (KeyFields.find(';') == std::string::npos)
        return Dataset.FieldByName(KeyFields).AsVariant();
    const std::vector<std::string> Names = PickerKeyFieldNames(KeyFields);
    // The upper bound is inclusive: two names make an array from 0 to 1.
    Variant Values = VarArrayCreate(0, int(Names.size()) - 1, varVariant);
    for (size_t i = 0; i < Names.size(); ++i)
        VarArrayPut(Values, Dataset.FieldByName(Names[i]).AsVariant(), int(i));
    return Values;
}

} // namespace

// Builds the whole form with an empty data source; the views have nothing to show until
// OpenDataset() gives the source its dataset.
TLinkedDatasetForm::TLinkedDatasetForm(QWidget* parent)
    : QDialog(parent), FHelpLink(std::make_unique<THelpLink>()),
      FDataSource(std::make_unique<TDataSource>())
{
    FHelpLink->SetLink(SPickerHelpTopic);
    setWindowTitle(ToQString(Format(SLinkedDatasetCaption, std::string())));
    QFont Font(ToQString(SubstituteFaceName("Tahoma")));
    Font.setPixelSize(-FontHeightFromPoints(8));
    setFont(Font);
    resize(560, 380);

    auto* Main = new QVBoxLayout(this);
    Main->setContentsMargins(4, 4, 4, 4);
    Main->setSpacing(4);

    auto* Tools = new QHBoxLayout;
    Tools->setSpacing(2);
    FDBNavigator = new TDBNavigator(this);
    FDBNavigator->SetDataSource(FDataSource.get());
    // Posting refreshes the dataset, so that what the server made of the
    // record shows.
    if (QToolButton* Post = FDBNavigator->Button(nbPost))
        connect(Post, &QToolButton::clicked, this, [this] {
            // Refreshes only in the browse state, so that a record still being edited or inserted
            // is left alone. Before OpenDataset() there is no dataset to refresh.
            RunGuarded([this] {
                if (FDataset && FDataset->State() == dsBrowse)
                    FDataset->Refresh();
            });
        });
    Tools->addWidget(FDBNavigator);

    FPopupMenu = new QMenu(this);
    for (int Tag = 0; Tag < 10; ++Tag) {
        const TPickerStyleEntry& Entry = PickerStyleEntries[Tag];
        QAction* Action = FPopupMenu->addAction(QString::fromUtf8(Entry.Caption));
        Action->setObjectName(Entry.Name);
        Action->setData(Tag);
        Action->setCheckable(true);
        Action->setShortcut(QKeySequence(Qt::CTRL | Entry.Key));
        Action->setShortcutContext(Qt::WindowShortcut);
        // Tag is captured by value, as the loop variable is gone by the time an entry is chosen.
        connect(Action, &QAction::triggered, this, [this, Tag] { StyleEntryClick(Tag); });
        addAction(Action); // the shortcuts work with the menu closed
        FStyleEntries[Tag] = Action;
        if (Tag == 1 || Tag == 5)
            FPopupMenu->addSeparator();
    }
    connect(FPopupMenu, &QMenu::aboutToShow, this, [this] { PopupMenuPopup(); });

    FStyleButton = new QToolButton(this);
    FStyleButton->setText(QString::fromUtf8(SPickerStyleButton));
    FStyleButton->setToolTip(QString::fromUtf8(SPickerStyleHint));
    FStyleButton->setMenu(FPopupMenu);
    FStyleButton->setPopupMode(QToolButton::InstantPopup);
    Tools->addWidget(FStyleButton);
    FBindButton = new QToolButton(this);
    FBindButton->setText(QString::fromUtf8(SPickerBindButton));
    FBindButton->setToolTip(QString::fromUtf8(SPickerBindHint));
    Tools->addWidget(FBindButton);
    FComboBoxIndex = new QComboBox(this);
    FComboBoxIndex->setObjectName("ComboBoxIndex");
    FComboBoxIndex->setMinimumWidth(160);
    // Stays disabled until OpenDataset() finds that the dataset's class has indexes; showEvent()
    // relies on this state to know whether to fill the list.
    FComboBoxIndex->setEnabled(false);
    // activated() comes from the user's choice only, so FillIndexes() can change the list and the
    // selection without applying an index.
    connect(FComboBoxIndex, &QComboBox::activated, this, [this] { ComboBoxIndexChange(); });
    Tools->addWidget(FComboBoxIndex);
    Tools->addStretch(1);
    Main->addLayout(Tools);

    FBrowser = new TBrowser(this);
    FBrowser->SetDataSource(FDataSource.get());
    Main->addWidget(FBrowser, 1);

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    FButtonClose = new QPushButton(QString::fromUtf8(SPickerClose), this);
    FButtonOK = new QPushButton(QString::fromUtf8(SPickerOK), this);
    FButtonCancel = new QPushButton(QString::fromUtf8(SPickerCancel), this);
    for (QPushButton* Button : {FButtonClose, FButtonOK, FButtonCancel}) {
        Button->setFixedSize(75, 25);
        // With auto default on, a focused button would take over the Enter key; this way it stays
        // with the OK button made default below.
        Button->setAutoDefault(false);
        Buttons->addWidget(Button);
    }
    FButtonOK->setDefault(true);
    connect(FButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(FButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    Main->addLayout(Buttons);

    FStorage = new TStorage(this);
}

// The browser and the navigator are child widgets, which the base class destroys after this
// class's members. Without the steps below they would still point at a data source and a dataset
// already freed.
TLinkedDatasetForm::~TLinkedDatasetForm()
{
    // The views let go of the dataset before it goes.
    FBrowser->SetDataSource(nullptr);
    FDBNavigator->SetDataSource(nullptr);
    FDataSource->SetDataSet(nullptr);
    FDataset.reset();
}

QAction* TLinkedDatasetForm::StyleEntry(int Tag) const
{
    return Tag >= 0 && Tag < 10 ? FStyleEntries[Tag] : nullptr;
}

void TLinkedDatasetForm::OpenDataset(TLinkedDataset& Linked)
{
    // Kept for the later index calls and not owned: Linked must live as long as the form uses it.
    FLinked = &Linked;
    FCanModifyIndex = true;
    FComboBoxIndex->setEnabled(Linked.DatasetClassRef().SupportIndexes());
    // Owned from the start, so a dataset that came back inactive is freed when the exception
    // leaves. FDataset and the data source change only after the check.
    std::unique_ptr<TDataSet> Opened(Linked.Open(nullptr, true));
    if (!Opened || !Opened->Active())
        throw Exception(Format(SDatasetCannotOpen, Linked.Name()));
    FDataset = std::move(Opened);
    FDataSource->SetDataSet(FDataset.get());
}

// Choosing the style already shown does nothing, which saves a rebuild. Otherwise the style is set
// first, as the rebuild and the button's picture both depend on it.
void TLinkedDatasetForm::StyleEntryClick(int Tag)
{
    if (Tag == FBrowser->Style())
        return;
    FBrowser->SetStyle(Tag);
    FBrowser->Rebuild();
    ShowStyleImage();
}

void TLinkedDatasetForm::ShowStyleImage()
{
    // The button shows the style's picture when the images have it, else
    // its caption.
    const int Index = FBrowser->GetImageIndex();
    // A negative index means no picture; it gives a null image, as a missing picture does, and
    // both end in the text branch.
    const QImage Image = Index >= 0 ? GetSmallImages().Image(Index) : QImage();
    if (Image.isNull()) {
        FStyleButton->setIcon(QIcon());
        FStyleButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return;
    }
    FStyleButton->setIcon(QIcon(QPixmap::fromImage(Image)));
    FStyleButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

// A checkable entry flips its own mark when chosen and the entries are in no exclusive group, so
// the marks are set afresh from the browser's style each time the menu opens.
void TLinkedDatasetForm::PopupMenuPopup()
{
    for (int Tag = 0; Tag < 10; ++Tag)
        FStyleEntries[Tag]->setChecked(Tag == FBrowser->Style());
}

// The linked dataset does the work on the open dataset, by the index's name as FillIndexes()
// listed it.
void TLinkedDatasetForm::ComboBoxIndexChange()
{
    const std::string Index = FromQString(FComboBoxIndex->currentText());
    if (FLinked != nullptr && FDataset)
        try {
            FLinked->SetDatasetIndex(*FDataset, Index);
        } catch (const Exception&) {
            // Swallowed: an index the engine refuses leaves the order as it was.
        }
    FTmpIndex = Index;
}

// Runs at each showing. The combo is enabled only for a class with indexes, so others are never
// asked for them. The size from SetOpenSize() counts only when both sides are above 0, and is set
// after the base handler.
void TLinkedDatasetForm::showEvent(QShowEvent* event)
{
    if (FComboBoxIndex->isEnabled())
        FillIndexes();
    ShowStyleImage();
    QDialog::showEvent(event);
    // After the storage has put back the placement it keeps.
    if (FW > 0 && FH > 0)
        resize(FW, FH);
}

// Reads the index names again and keeps the choice by its text, since positions may have changed.
void TLinkedDatasetForm::FillIndexes()
{
    const QString Text = FComboBoxIndex->currentText();
    std::vector<std::string> Indexes;
    if (FLinked != nullptr && FDataset)
        FLinked->GetDatasetIndexes(*FDataset, Indexes);
    FComboBoxIndex->clear();
    for (const std::string& Index : Indexes)
        FComboBoxIndex->addItem(ToQString(Index));
    // Adding to an empty combo selects the first item by itself, so the choice has to be set here.
    // When the old name is gone findText() gives -1, which leaves nothing selected and FTmpIndex
    // empty.
    FComboBoxIndex->setCurrentIndex(FComboBoxIndex->findText(Text));
    FTmpIndex = FromQString(FComboBoxIndex->currentText());
}

bool SelectLinkedDatasetRecord(TLinkedDataset* Dataset, const std::string& KeyFields,
                               Variant& KeyValues, bool MultiSelect, TBrowserStyle Style)
{
    // This exit leaves KeyValues as it was passed, while a cancel further down empties it.
    if (Dataset == nullptr || KeyFields.empty())
        return false;
    TLinkedDatasetForm Form;
    Form.setWindowTitle(ToQString(Format(SSelectRecordCaption, Dataset->Name())));
    // A remembered size with a zero side counts as none, and the form keeps its stored or designed
    // size.
    if (Dataset->RememberSize() && Dataset->BrowserSize().X > 0 && Dataset->BrowserSize().Y > 0)
        Form.SetOpenSize(Dataset->BrowserSize().X, Dataset->BrowserSize().Y);
    TBrowser& Browser = Form.Browser();
    if (MultiSelect)
        Browser.SetGridOptions(Browser.GridOptions() | dgMultiSelect);
    // Must come before the search, which needs the open dataset; its exception passes to the
    // caller before anything is shown.
    Form.OpenDataset(*Dataset);
    PickerLocateKey(*Form.Dataset(), KeyFields, KeyValues);
    Browser.SetInterfaces(Dataset->LinkedDatabase().DatabaseInterface().Interfaces());
    Browser.SetLinkedDataset(Dataset);
    Browser.SetStyle(Dataset->RememberStyle() ? Dataset->BrowserStyle() : Style);
    Browser.SetItems(Dataset->BrowserItems());
    // Called last, so that the view is built from the interfaces, items and style set above and on
    // the record already found.
    Browser.Rebuild();
    Form.BindButton().hide();
    Form.ButtonClose().hide();

    // Any result but OK loses the key passed in, so a caller that still needs it must keep a copy.
    // The style and size of a cancelled form are not remembered.
    if (DialogService().ExecDialog(Form) != mrOk) {
        KeyValues = Variant();
        return false;
    }
    if (Dataset->RememberStyle())
        Dataset->SetBrowserStyle(static_cast<TBrowserStyle>(Browser.Style()));
    if (Dataset->RememberSize())
        Dataset->SetBrowserSize({Form.width(), Form.height()});
    // The form owns the dataset, so the key is read before the form goes. With MultiSelect too, it
    // is the key of the current record alone.
    KeyValues = PickerReadKey(*Form.Dataset(), KeyFields);
    return true;
}

} // namespace ovl
