#include "databases/gui/items/BrowserItemForm.h"

#include "controls/edits/FloatEdit.h"
#include "controls/edits/NumericEdit.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItemDialogs.h"
#include "databases/browser/BrowserItems.h"
#include "databases/gui/browser/Browser.h"
#include "databases/gui/items/BrDictParams.h"
#include "databases/gui/items/BrowserLinkFrame.h"
#include "databases/gui/items/ItemBinding.h"
#include "databases/gui/items/ItemFormTexts.h"
#include "databases/gui/items/MaskEditForm.h"
#include "databases/gui/items/SemicolonLines.h"
#include "databases/gui/selectors/DataFieldSelector.h"
#include "databases/gui/selectors/DataSetSelector.h"
#include "databases/gui/selectors/DatabaseSelector.h"
#include "databases/gui/selectors/InterfaceSelector.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/linked/bde/LinkedBDEQuery.h"
#include "databases/linked/bde/LinkedBDEStoredProc.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dbgui/DBNavigator.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/FontMapping.h"
#include "platform/qt/QtString.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <algorithm>
#include <cfloat>
#include <climits>

namespace ovl {

namespace {

static_assert(std::size(SItemSheetCaptions) == ItemSheetCount, "a caption for every sheet");

struct TItemViewChoice {
    TFieldView View;
    const char* Caption;
    TItemSheet Sheet;
};

const TItemViewChoice ItemViewChoices[] = {
    {fvString, SViewString, isString},
    {fvInteger, SViewInteger, isInteger},
    {fvFloat, SViewFloat, isFloat},
    {fvDateTime, SViewDateTime, isDateTime},
    {fvRadioGroup, SViewRadioGroup, isRadio},
    {fvCheck, SViewCheck, isCheck},
    {fvLookupCombo, SViewLookupCombo, isLookup},
    {fvMemo, SViewMemo, isMemo},
    {fvRichEdit, SViewRichEdit, isRichEdit},
    {fvImage, SViewImage, isImage},
    {fvBinary, SViewBinary, isBinary},
    {fvLink, SViewLink, isSubTable},
};

// Controls sit left of the example panel, which takes the right of a page.
constexpr int ItemLeft = 8;
constexpr int ItemWidth = 384;
constexpr int ItemHalfWidth = 186;
constexpr int ItemRightHalf = ItemLeft + ItemWidth - ItemHalfWidth;
constexpr int ItemEditHeight = 21;

QLabel* ItemLabel(QWidget* Parent, const char* Text, int X, int Y, QWidget* Buddy = nullptr)
{
    auto* Label = new QLabel(QString::fromUtf8(Text), Parent);
    Label->move(X, Y);
    Label->adjustSize();
    if (Buddy != nullptr)
        Label->setBuddy(Buddy);
    return Label;
}

QCheckBox* ItemCheck(QWidget* Parent, const char* Text, int Y)
{
    auto* Check = new QCheckBox(QString::fromUtf8(Text), Parent);
    Check->setGeometry(ItemLeft, Y, ItemWidth, 19);
    return Check;
}

QPushButton* ItemButton(QWidget* Parent, const char* Text, int X, int Y, int Width)
{
    auto* Button = new QPushButton(QString::fromUtf8(Text), Parent);
    Button->setGeometry(X, Y, Width, 25);
    return Button;
}

QPlainTextEdit* ItemMemo(QWidget* Parent, int X, int Y, int Width, int Height)
{
    auto* Memo = new QPlainTextEdit(Parent);
    Memo->setGeometry(X, Y, Width, Height);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return Memo;
}

QLineEdit* ItemEdit(QWidget* Parent, int X, int Y, int Width)
{
    auto* Edit = new QLineEdit(Parent);
    Edit->setGeometry(X, Y, Width, ItemEditHeight);
    return Edit;
}

TIntegerEdit* ItemInteger(QWidget* Parent, int X, int Y, int Width, int Min = INT_MIN + 1)
{
    auto* Edit = new TIntegerEdit(Parent);
    Edit->setGeometry(X, Y, Width, ItemEditHeight);
    Edit->SetMinValue(Min);
    Edit->SetMaxValue(INT_MAX);
    return Edit;
}

TFloatEdit* ItemFloat(QWidget* Parent, int X, int Y, int Width)
{
    auto* Edit = new TFloatEdit(Parent);
    Edit->setGeometry(X, Y, Width, ItemEditHeight);
    Edit->SetMinValue(-DBL_MAX);
    Edit->SetMaxValue(DBL_MAX);
    return Edit;
}

template <class T> T* ItemPlaced(T* Widget, int X, int Y, int Width)
{
    Widget->setGeometry(X, Y, Width, ItemEditHeight);
    return Widget;
}

QComboBox* ItemList(QWidget* Parent, int X, int Y, int Width, const char* const* Captions,
                    int Count)
{
    auto* Combo = new QComboBox(Parent);
    Combo->setGeometry(X, Y, Width, ItemEditHeight);
    for (int I = 0; I < Count; ++I)
        Combo->addItem(QString::fromUtf8(Captions[I]));
    return Combo;
}

// The window colour while enabled, the button face while not.
void ShowItemEnabled(QWidget& Edit, bool Enabled)
{
    Edit.setEnabled(Enabled);
    QPalette Colors = Edit.palette();
    Colors.setColor(QPalette::Base, QPalette().color(Enabled ? QPalette::Base : QPalette::Button));
    Edit.setPalette(Colors);
}

bool IsParametrisedLookup(TLinkedDataset* Dataset)
{
    return dynamic_cast<TLinkedBDEStoredProc*>(Dataset) != nullptr ||
           dynamic_cast<TLinkedBDEQuery*>(Dataset) != nullptr;
}

// The pages a view shows besides the fixed ones.
std::vector<TItemSheet> SheetsOfView(TFieldView View)
{
    switch (View) {
    case fvString:
    case fvComboBox_Obsolete:
        return {isString};
    case fvLookupCombo:
    case fvLookupList_Obsolete:
        return {isLookup, isString};
    default:
        break;
    }
    for (const TItemViewChoice& Choice : ItemViewChoices)
        if (Choice.View == View)
            return {Choice.Sheet};
    return {};
}

// The view whose radio button an item of View checks.
TFieldView RadioViewOf(TFieldView View)
{
    switch (View) {
    case fvComboBox_Obsolete:
        return fvString;
    case fvLookupList_Obsolete:
        return fvLookupCombo;
    default:
        return View;
    }
}

} // namespace

template <class F> auto TBrowserItemForm::Guarded(F Handler)
{
    return [this, Handler](auto&&...) {
        if (!FLoading)
            Handler();
    };
}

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
    FSheets.resize(ItemSheetCount, nullptr);
    for (int I = 0; I < ItemSheetCount; ++I)
        AddSheet(TItemSheet(I), SItemSheetCaptions[I]);

    FPanelExample = new QGroupBox(QString::fromUtf8(SExampleCaption), FSheets[isGeneral]);
    FPanelExample->setGeometry(400, 4, 292, 412);
    FExample = new TBrowser(FPanelExample);
    FExample->setGeometry(8, 20, 276, 352);
    FDBNavigatorExample = new TDBNavigator(FPanelExample);
    FDBNavigatorExample->setGeometry(8, 380, 276, 24);

    BuildGeneralPages();
    BuildViewPages();
    BuildSourcePages();
    BuildNumberPages();
    BuildLinkPage();
    BuildBindings();

    FButtonOK = ItemButton(this, SItemOK, 556, 468, 75);
    FButtonOK->setDefault(true);
    FButtonCancel = ItemButton(this, SItemCancel, 637, 468, 75);
    Connect();
}

TBrowserItemForm::~TBrowserItemForm()
{
    // The example goes before the selectors and the frame, whose datasets
    // and databases it may still show.
    delete FPanelExample;
}

QWidget* TBrowserItemForm::AddSheet(TItemSheet Sheet, const char* Caption)
{
    auto* Page = new QWidget;
    FPageControl->addTab(Page, QString::fromUtf8(Caption));
    FSheets[Sheet] = Page;
    return Page;
}

void TBrowserItemForm::BuildGeneralPages()
{
    QWidget* P = FSheets[isGeneral];
    FComboBoxFieldName = ItemPlaced(new QComboBox(P), ItemLeft, 24, ItemWidth);
    FComboBoxFieldName->setEditable(true);
    FComboBoxFieldName->setInsertPolicy(QComboBox::NoInsert);
    ItemLabel(P, SLabelDatasetField, ItemLeft, 8, FComboBoxFieldName);
    FEditDescription = ItemEdit(P, ItemLeft, 68, ItemWidth);
    ItemLabel(P, SLabelDescription, ItemLeft, 52, FEditDescription);
    FEditColumnName = ItemEdit(P, ItemLeft, 112, ItemHalfWidth);
    ItemLabel(P, SLabelColumnName, ItemLeft, 96, FEditColumnName);
    FEditDefaultText = ItemEdit(P, ItemRightHalf, 112, ItemHalfWidth);
    ItemLabel(P, SLabelDefaultText, ItemRightHalf, 96, FEditDefaultText);
    FComboAlignment = ItemList(P, ItemLeft, 156, ItemHalfWidth, SAlignmentCaptions, 3);
    ItemLabel(P, SLabelAlignment, ItemLeft, 140, FComboAlignment);
    FCheckVisible = ItemCheck(P, SCheckVisible, 188);
    FCheckReadOnly = ItemCheck(P, SCheckReadOnly, 210);
    FCheckRequired = ItemCheck(P, SCheckRequired, 232);
    FEditWidth = ItemInteger(P, ItemLeft, 278, 90, 0);
    FEditHeight = ItemInteger(P, ItemLeft + 98, 278, 90, 0);
    FLabelSize = ItemLabel(P, SSizeAll, ItemLeft, 262, FEditWidth);
    FEditColWidth = ItemInteger(P, ItemLeft, 322, 90, 0);
    ItemLabel(P, SLabelColWidth, ItemLeft, 306, FEditColWidth);

    QWidget* V = FSheets[isView];
    auto* Group = new QGroupBox(QString::fromUtf8(SViewGroup), V);
    Group->setGeometry(ItemLeft, 4, ItemWidth, 292);
    for (std::size_t I = 0; I < std::size(ItemViewChoices); ++I) {
        auto* Radio = new QRadioButton(QString::fromUtf8(ItemViewChoices[I].Caption), Group);
        Radio->setGeometry(12, 22 + 22 * int(I), ItemWidth - 24, 19);
        FViewRadios.push_back(Radio);
    }
}

void TBrowserItemForm::BuildViewPages()
{
    QWidget* C = FSheets[isCheck];
    FMemoValueChecked = ItemMemo(C, ItemLeft, 24, ItemHalfWidth, 200);
    ItemLabel(C, SLabelValueChecked, ItemLeft, 8, FMemoValueChecked);
    FMemoValueUnchecked = ItemMemo(C, ItemRightHalf, 24, ItemHalfWidth, 200);
    ItemLabel(C, SLabelValueUnchecked, ItemRightHalf, 8, FMemoValueUnchecked);
    FCheckBoxDefaultValuesBtn = ItemButton(C, SButtonDefaultValues, ItemLeft, 232, 180);

    QWidget* M = FSheets[isMemo];
    FCheckWordWrap = ItemCheck(M, SCheckWordWrap, 8);
    FCheckHScroller = ItemCheck(M, SCheckHScroller, 30);
    FCheckVScroller = ItemCheck(M, SCheckVScroller, 52);
    FButtonFontMemo = ItemButton(M, SItemFont, ItemLeft, 84, 90);

    QWidget* R = FSheets[isRichEdit];
    FCheckRtfWordWrap = ItemCheck(R, SCheckWordWrap, 8);
    FCheckRtfHScroller = ItemCheck(R, SCheckHScroller, 30);
    FCheckRtfVScroller = ItemCheck(R, SCheckVScroller, 52);
    FCheckRtfHideScrollers = ItemCheck(R, SCheckHideScrollers, 74);
    FCheckPlainText = ItemCheck(R, SCheckPlainText, 96);
    FCheckRtfAutoDraw = ItemCheck(R, SCheckAutoDraw, 118);
    FButtonFontRichEdit = ItemButton(R, SItemFont, ItemLeft, 150, 90);

    QWidget* I = FSheets[isImage];
    FCheckCenterImage = ItemCheck(I, SCheckCenterImage, 8);
    FCheckStretchImage = ItemCheck(I, SCheckStretchImage, 30);
    FCheckAutoDrawImage = ItemCheck(I, SCheckAutoDraw, 52);

    QWidget* B = FSheets[isBinary];
    FEditBytePerRow = ItemInteger(B, ItemLeft, 24, 90, 1);
    ItemLabel(B, SLabelBytePerRow, ItemLeft, 8, FEditBytePerRow);
    FCheckShowAddress = ItemCheck(B, SCheckShowAddress, 56);
    FCheckShowText = ItemCheck(B, SCheckShowText, 78);
    FCheckCtrlAsDot = ItemCheck(B, SCheckCtrlAsDot, 100);
    FButtonFontBinary = ItemButton(B, SItemFont, ItemLeft, 132, 90);
}

void TBrowserItemForm::BuildSourcePages()
{
    QWidget* S = FSheets[isString];
    FComboListInterface = ItemPlaced(new TInterfaceSelector(S), ItemLeft, 24, ItemWidth);
    ItemLabel(S, SLabelInterface, ItemLeft, 8, FComboListInterface);
    FComboListDatabase = ItemPlaced(new TDatabaseSelector(S), ItemLeft, 66, ItemWidth);
    ItemLabel(S, SLabelItemDatabase, ItemLeft, 50, FComboListDatabase);
    FComboListDataset = ItemPlaced(new TDataSetSelector(S), ItemLeft, 108, ItemWidth);
    ItemLabel(S, SLabelDataset, ItemLeft, 92, FComboListDataset);
    FComboListField = ItemPlaced(new TDataFieldSelector(S), ItemLeft, 150, ItemWidth);
    FLabelListField = ItemLabel(S, SLabelListField, ItemLeft, 134, FComboListField);
    FMemoListItems = ItemMemo(S, ItemLeft, 192, ItemWidth, 120);
    ItemLabel(S, SLabelListItems, ItemLeft, 176, FMemoListItems);
    FEditEditFormat = ItemEdit(S, ItemLeft, 336, 290);
    ItemLabel(S, SLabelEditFormat, ItemLeft, 320, FEditEditFormat);
    FButtonEditMask = ItemButton(S, SButtonEditMask, ItemLeft + 296, 334, 88);
    FComboListInterface->SetDatabaseSelector(FComboListDatabase);
    FComboListDatabase->SetDatasetSelector(FComboListDataset);
    FComboListDataset->SetDataFieldSelector(FComboListField);

    QWidget* D = FSheets[isRadio];
    FComboRadioInterface = ItemPlaced(new TInterfaceSelector(D), ItemLeft, 24, ItemWidth);
    ItemLabel(D, SLabelInterface, ItemLeft, 8, FComboRadioInterface);
    FComboRadioDatabase = ItemPlaced(new TDatabaseSelector(D), ItemLeft, 66, ItemWidth);
    ItemLabel(D, SLabelItemDatabase, ItemLeft, 50, FComboRadioDatabase);
    FComboRadioDataset = ItemPlaced(new TDataSetSelector(D), ItemLeft, 108, ItemWidth);
    ItemLabel(D, SLabelDataset, ItemLeft, 92, FComboRadioDataset);
    FComboRadioItemsField = ItemPlaced(new TDataFieldSelector(D), ItemLeft, 150, ItemHalfWidth);
    ItemLabel(D, SLabelRadioItemsField, ItemLeft, 134, FComboRadioItemsField);
    FComboRadioValuesField =
        ItemPlaced(new TDataFieldSelector(D), ItemRightHalf, 150, ItemHalfWidth);
    ItemLabel(D, SLabelRadioValuesField, ItemRightHalf, 134, FComboRadioValuesField);
    FMemoRadioItems = ItemMemo(D, ItemLeft, 192, ItemHalfWidth, 160);
    ItemLabel(D, SLabelRadioItems, ItemLeft, 176, FMemoRadioItems);
    FMemoRadioValues = ItemMemo(D, ItemRightHalf, 192, ItemHalfWidth, 160);
    ItemLabel(D, SLabelRadioValues, ItemRightHalf, 176, FMemoRadioValues);
    FComboRadioInterface->SetDatabaseSelector(FComboRadioDatabase);
    FComboRadioDatabase->SetDatasetSelector(FComboRadioDataset);

    QWidget* L = FSheets[isLookup];
    FComboLookupInterface = ItemPlaced(new TInterfaceSelector(L), ItemLeft, 24, ItemWidth);
    ItemLabel(L, SLabelInterface, ItemLeft, 8, FComboLookupInterface);
    FComboLookupDatabase = ItemPlaced(new TDatabaseSelector(L), ItemLeft, 66, ItemWidth);
    ItemLabel(L, SLabelItemDatabase, ItemLeft, 50, FComboLookupDatabase);
    FComboLookupDataset = ItemPlaced(new TDataSetSelector(L), ItemLeft, 108, 290);
    ItemLabel(L, SLabelLookupDataset, ItemLeft, 92, FComboLookupDataset);
    FButtonLookupParams = ItemButton(L, SButtonLookupParams, ItemLeft + 296, 106, 88);
    FFieldNameLookupLink = ItemPlaced(new TDataFieldSelector(L), ItemLeft, 150, ItemHalfWidth);
    ItemLabel(L, SLabelLookupLink, ItemLeft, 134, FFieldNameLookupLink);
    FFieldNameComboBox = ItemPlaced(new TDataFieldSelector(L), ItemLeft, 194, ItemHalfWidth);
    ItemLabel(L, SLabelLookupFields, ItemLeft, 178, FFieldNameComboBox);
    FAddFieldToList = ItemButton(L, SButtonAddField, ItemRightHalf, 192, 90);
    FButtonAddAllFields = ItemButton(L, SButtonAddAllFields, ItemRightHalf + 96, 192, 90);
    FMemoLookupVisible = ItemMemo(L, ItemLeft, 222, ItemWidth, 100);
    FComboDropDownAlign = ItemList(L, ItemLeft, 346, ItemHalfWidth, SAlignmentCaptions, 3);
    ItemLabel(L, SLabelDropDownAlign, ItemLeft, 330, FComboDropDownAlign);
    FEditDropDownWidth = ItemInteger(L, ItemRightHalf, 346, 90, 0);
    ItemLabel(L, SLabelDropDownWidth, ItemRightHalf, 330, FEditDropDownWidth);
    FComboLookupInterface->SetDatabaseSelector(FComboLookupDatabase);
    FComboLookupDatabase->SetDatasetSelector(FComboLookupDataset);

    // No choice of interface or database stands for the browsed dataset's
    // own, so the selectors show it as no choice rather than pick one.
    for (TCustomDBSelector* Selector : std::initializer_list<TCustomDBSelector*>{
             FComboListInterface, FComboListDatabase, FComboListDataset, FComboRadioInterface,
             FComboRadioDatabase, FComboRadioDataset, FComboLookupInterface, FComboLookupDatabase,
             FComboLookupDataset})
        Selector->SetAutoSelect(false);
    for (TDataFieldSelector* Selector :
         {FComboListField, FComboRadioItemsField, FComboRadioValuesField, FFieldNameLookupLink,
          FFieldNameComboBox})
        Selector->SetAutoSelect(false);
    FComboListDataset->SetNoneText(SDirectList);
    FComboRadioDataset->SetNoneText(SDirectList);
}

void TBrowserItemForm::BuildNumberPages()
{
    QWidget* N = FSheets[isInteger];
    FCheckIntCheckRange = ItemCheck(N, SCheckRange, 8);
    FIntegerEditMinValue = ItemInteger(N, ItemLeft, 56, 120);
    ItemLabel(N, SLabelMinValue, ItemLeft, 40, FIntegerEditMinValue);
    FIntegerEditMaxValue = ItemInteger(N, ItemLeft + 132, 56, 120);
    ItemLabel(N, SLabelMaxValue, ItemLeft + 132, 40, FIntegerEditMaxValue);
    FEditDisplayIntFmt = ItemEdit(N, ItemLeft, 100, 252);
    ItemLabel(N, SLabelDisplayFormat, ItemLeft, 84, FEditDisplayIntFmt);

    QWidget* F = FSheets[isFloat];
    FCheckFloatCheckRange = ItemCheck(F, SCheckRange, 8);
    FFloatEditMinValue = ItemFloat(F, ItemLeft, 56, 120);
    ItemLabel(F, SLabelMinValue, ItemLeft, 40, FFloatEditMinValue);
    FFloatEditMaxValue = ItemFloat(F, ItemLeft + 132, 56, 120);
    ItemLabel(F, SLabelMaxValue, ItemLeft + 132, 40, FFloatEditMaxValue);
    FEditDisplayFloatFmt = ItemEdit(F, ItemLeft, 100, 252);
    ItemLabel(F, SLabelDisplayFormat, ItemLeft, 84, FEditDisplayFloatFmt);
    FEditPrecision = ItemInteger(F, ItemLeft, 144, 90, 0);
    ItemLabel(F, SLabelPrecision, ItemLeft, 128, FEditPrecision);

    QWidget* T = FSheets[isDateTime];
    FComboDateTimeStyle = ItemList(T, ItemLeft, 24, 252, SDateTimeStyleCaptions, 3);
    ItemLabel(T, SLabelDateTimeStyle, ItemLeft, 8, FComboDateTimeStyle);
    FComboBoxTimeView = ItemList(T, ItemLeft, 68, 252, STimeViewCaptions, 3);
    FLabelTimeView = ItemLabel(T, SLabelTimeView, ItemLeft, 52, FComboBoxTimeView);
}

void TBrowserItemForm::BuildLinkPage()
{
    QWidget* P = FSheets[isSubTable];
    FComboSubMode =
        ItemList(P, ItemLeft, 24, ItemWidth, SSubModeCaptions, int(std::size(SSubModeCaptions)));
    ItemLabel(P, SLabelSubMode, ItemLeft, 8, FComboSubMode);
    FLinkFrame = new TBrowserLinkFrame(P);
    FLinkFrame->move(ItemLeft, 56);
    FButtonMultiLinks = ItemButton(P, SButtonMultiLinks, ItemLeft, 318, 170);
    FButtonMultiLinks->setEnabled(FDialogs != nullptr);
}

void TBrowserItemForm::BuildBindings()
{
    using I = TBrowserItem;
    FBindings = {
        // General page.
        BindText(*FEditDescription, &I::DisplayName, &I::SetDisplayName),
        BindText(*FEditColumnName, &I::ColumnName, &I::SetColumnName),
        BindText(*FEditDefaultText, &I::DefaultValue, &I::SetDefaultValue),
        BindChoice<TAlignment>(*FComboAlignment, &I::Alignment, &I::SetAlignment),
        BindCheck(*FCheckReadOnly, &I::ReadOnly, &I::SetReadOnly),
        BindCheck(*FCheckRequired, &I::Required, &I::SetRequired),
        BindInteger(*FEditWidth, &I::ControlWidth, &I::SetControlWidth),
        BindInteger(*FEditHeight, &I::ControlHeight, &I::SetControlHeight),
        BindInteger(*FEditColWidth, &I::ColumnWidth, &I::SetColumnWidth),
        // Check-box page.
        BindSemicolonList(*FMemoValueChecked, &I::ValueChecked, &I::SetValueChecked),
        BindSemicolonList(*FMemoValueUnchecked, &I::ValueUnchecked, &I::SetValueUnchecked),
        // Rich-text and image pages.
        BindCheck(*FCheckRtfHideScrollers, &I::RtfHideScrollers, &I::SetRtfHideScrollers),
        BindCheck(*FCheckPlainText, &I::RtfPlainText, &I::SetRtfPlainText),
        BindCheck(*FCheckCenterImage, &I::ImageCenter, &I::SetImageCenter),
        BindCheck(*FCheckStretchImage, &I::ImageStretch, &I::SetImageStretch),
        // Text and lookup pages.
        BindText(*FEditEditFormat, &I::EditFormat, &I::SetEditFormat),
        BindSemicolonList(*FMemoLookupVisible, &I::LookupListField, &I::SetLookupListField),
        BindChoice<TDropDownAlignOrdinal>(*FComboDropDownAlign, &I::DropDownAlign,
                                          &I::SetDropDownAlign),
        BindInteger(*FEditDropDownWidth, &I::DropDownWidth, &I::SetDropDownWidth),
        // Number and date pages.
        BindInteger(*FIntegerEditMinValue, &I::MinIntValue, &I::SetMinIntValue),
        BindInteger(*FIntegerEditMaxValue, &I::MaxIntValue, &I::SetMaxIntValue),
        BindFloat(*FFloatEditMinValue, &I::MinFloatValue, &I::SetMinFloatValue),
        BindFloat(*FFloatEditMaxValue, &I::MaxFloatValue, &I::SetMaxFloatValue),
        BindInteger(*FEditPrecision, &I::Precision, &I::SetPrecision),
        BindChoice<TTimeViewStyle>(*FComboBoxTimeView, &I::TimeView, &I::SetTimeView),
        // Binary page.
        BindInteger(*FEditBytePerRow, &I::BinaryBytePerRow, &I::SetBinaryBytePerRow),
    };
}

void TBrowserItemForm::Connect()
{
    connect(FButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(FButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FPageControl, &QTabWidget::currentChanged, this, [this] { PageChanged(); });
    for (std::size_t I = 0; I < FBindings.size(); ++I)
        FBindings[I].Watch(Guarded([this, I] {
            FBindings[I].Apply(*FBrowserItem);
            Refresh();
        }));
    ConnectGeneral();
    ConnectViewOptions();
    ConnectSources();
    ConnectFormats();
    ConnectLink();
}

void TBrowserItemForm::ConnectGeneral()
{
    for (std::size_t I = 0; I < FViewRadios.size(); ++I)
        connect(FViewRadios[I], &QRadioButton::toggled, this, [this, I](bool On) {
            if (On && !FLoading)
                SelectView(ItemViewChoices[I].View);
        });
    connect(FComboBoxFieldName, &QComboBox::currentTextChanged, this, Guarded([this] {
                FBrowserItem->SetFieldName(FromQString(FComboBoxFieldName->currentText()));
                Refresh();
            }));
    connect(FCheckVisible, &QCheckBox::toggled, this,
            Guarded([this] { FBrowserItemVisible = FCheckVisible->isChecked(); }));
}

void TBrowserItemForm::ConnectViewOptions()
{
    connect(FCheckBoxDefaultValuesBtn, &QPushButton::clicked, this, Guarded([this] {
                FBrowserItem->SetValueChecked(DefaultValueChecked);
                FBrowserItem->SetValueUnchecked(DefaultValueUnchecked);
                SetItemMemoLines(*FMemoValueChecked, SplitSemicolonList(DefaultValueChecked));
                SetItemMemoLines(*FMemoValueUnchecked, SplitSemicolonList(DefaultValueUnchecked));
                Refresh();
            }));

    connect(FCheckWordWrap, &QCheckBox::toggled, this, Guarded([this] {
                FBrowserItem->SetMemoWordWrap(FCheckWordWrap->isChecked());
                FCheckRtfWordWrap->setChecked(FCheckWordWrap->isChecked());
                Refresh();
            }));
    connect(FCheckHScroller, &QCheckBox::toggled, this,
            Guarded([this] { ScrollersChanged(true); }));
    connect(FCheckVScroller, &QCheckBox::toggled, this,
            Guarded([this] { ScrollersChanged(false); }));
    connect(FCheckRtfWordWrap, &QCheckBox::toggled, this,
            Guarded([this] { FCheckWordWrap->setChecked(FCheckRtfWordWrap->isChecked()); }));
    connect(FCheckRtfVScroller, &QCheckBox::toggled, this,
            Guarded([this] { FCheckVScroller->setChecked(FCheckRtfVScroller->isChecked()); }));
    connect(FCheckRtfAutoDraw, &QCheckBox::toggled, this,
            Guarded([this] { FCheckAutoDrawImage->setChecked(FCheckRtfAutoDraw->isChecked()); }));
    connect(FCheckRtfHScroller, &QCheckBox::toggled, this,
            Guarded([this] { RtfHScrollerChanged(); }));
    connect(FCheckAutoDrawImage, &QCheckBox::toggled, this, Guarded([this] {
                FBrowserItem->SetAutoDisplay(FCheckAutoDrawImage->isChecked());
                FCheckRtfAutoDraw->setChecked(FCheckAutoDrawImage->isChecked());
                Refresh();
            }));
    for (QPushButton* Button : {FButtonFontBinary, FButtonFontMemo, FButtonFontRichEdit})
        connect(Button, &QPushButton::clicked, this, Guarded([this] { ChooseFont(); }));

    for (QCheckBox* Box : {FCheckShowAddress, FCheckShowText, FCheckCtrlAsDot})
        connect(Box, &QCheckBox::toggled, this, Guarded([this] {
                    TBinaryViewerOptions Options = 0;
                    if (FCheckShowAddress->isChecked())
                        Options |= bvoShowAddress;
                    if (FCheckShowText->isChecked())
                        Options |= bvoShowAsText;
                    if (FCheckCtrlAsDot->isChecked())
                        Options |= bvoCtrlCharAsDots;
                    FBrowserItem->SetBinaryOptions(Options);
                    Refresh();
                }));
}

void TBrowserItemForm::ConnectSources()
{
    connect(FMemoListItems, &QPlainTextEdit::textChanged, this, Guarded([this] {
                if (!isVisible())
                    return;
                FBrowserItem->SetComboItems(ItemMemoLines(*FMemoListItems));
                Refresh();
            }));
    connect(FMemoRadioItems, &QPlainTextEdit::textChanged, this, Guarded([this] {
                if (!isVisible())
                    return;
                FBrowserItem->SetRadioItems(ItemMemoLines(*FMemoRadioItems));
                Refresh();
            }));
    connect(FMemoRadioValues, &QPlainTextEdit::textChanged, this, Guarded([this] {
                if (!isVisible())
                    return;
                FBrowserItem->SetRadioValues(ItemMemoLines(*FMemoRadioValues));
                Refresh();
            }));
    connect(FAddFieldToList, &QPushButton::clicked, this, Guarded([this] { AddLookupField(); }));
    connect(FButtonAddAllFields, &QPushButton::clicked, this,
            Guarded([this] { AddAllLookupFields(); }));
    FFieldNameLookupLink->OnChange = Guarded([this] {
        FBrowserItem->SetLookupKeyField(FFieldNameLookupLink->FieldName());
        Refresh();
    });
    FComboListField->OnChange = Guarded([this] {
        FBrowserItem->SetComboField(FComboListField->FieldName());
        Refresh();
    });
    FComboRadioItemsField->OnChange = Guarded([this] {
        FBrowserItem->SetRadioItemsField(FComboRadioItemsField->FieldName());
        Refresh();
    });
    FComboRadioValuesField->OnChange = Guarded([this] {
        FBrowserItem->SetRadioValuesField(FComboRadioValuesField->FieldName());
        Refresh();
    });
    FComboListInterface->OnChange = Guarded([this] {
        ListInterfaceChange();
        ListDatabaseChange(true);
        ListDatasetChange();
        Refresh();
    });
    FComboListDatabase->OnChange = Guarded([this] {
        ListDatabaseChange(true);
        ListDatasetChange();
        Refresh();
    });
    FComboListDataset->OnChange = Guarded([this] {
        ListDatasetChange();
        Refresh();
    });
    FComboRadioInterface->OnChange = Guarded([this] {
        RadioInterfaceChange();
        RadioDatabaseChange();
        RadioDatasetChange();
        Refresh();
    });
    FComboRadioDatabase->OnChange = Guarded([this] {
        RadioDatabaseChange();
        RadioDatasetChange();
        Refresh();
    });
    FComboRadioDataset->OnChange = Guarded([this] {
        RadioDatasetChange();
        Refresh();
    });
    FComboLookupInterface->OnChange = Guarded([this] {
        LookupInterfaceChange();
        LookupDatabaseChange();
        Refresh();
    });
    FComboLookupDatabase->OnChange = Guarded([this] {
        LookupDatabaseChange();
        Refresh();
    });
    FComboLookupDataset->OnChange = Guarded([this] {
        LookupDatasetChange();
        Refresh();
    });

    connect(FButtonEditMask, &QPushButton::clicked, this, Guarded([this] { EditMaskClick(); }));
    connect(FButtonLookupParams, &QPushButton::clicked, this,
            Guarded([this] { LookupParamsClick(); }));
}

void TBrowserItemForm::ConnectFormats()
{
    connect(FCheckIntCheckRange, &QCheckBox::toggled, this, Guarded([this] {
                FBrowserItem->SetRangeCheck(FCheckIntCheckRange->isChecked());
                FCheckFloatCheckRange->setChecked(FCheckIntCheckRange->isChecked());
                Refresh();
            }));
    connect(FCheckFloatCheckRange, &QCheckBox::toggled, this, Guarded([this] {
                FBrowserItem->SetRangeCheck(FCheckFloatCheckRange->isChecked());
                FCheckIntCheckRange->setChecked(FCheckFloatCheckRange->isChecked());
            }));
    connect(FEditDisplayIntFmt, &QLineEdit::textChanged, this, Guarded([this] {
                FBrowserItem->SetDisplayFormat(FromQString(FEditDisplayIntFmt->text()));
                if (FEditDisplayFloatFmt->text() != FEditDisplayIntFmt->text())
                    FEditDisplayFloatFmt->setText(FEditDisplayIntFmt->text());
                Refresh();
            }));
    connect(FEditDisplayFloatFmt, &QLineEdit::textChanged, this, Guarded([this] {
                FBrowserItem->SetDisplayFormat(FromQString(FEditDisplayFloatFmt->text()));
                if (FEditDisplayIntFmt->text() != FEditDisplayFloatFmt->text())
                    FEditDisplayIntFmt->setText(FEditDisplayFloatFmt->text());
                Refresh();
            }));
    connect(FComboDateTimeStyle, &QComboBox::currentIndexChanged, this, Guarded([this] {
                FBrowserItem->SetDateTimeStyle(
                    TDateTimeStyle(std::max(0, FComboDateTimeStyle->currentIndex())));
                const bool Time = FBrowserItem->DateTimeStyle() != dtDate;
                FLabelTimeView->setEnabled(Time);
                FComboBoxTimeView->setEnabled(Time);
                Refresh();
            }));
}

void TBrowserItemForm::ConnectLink()
{
    connect(FComboSubMode, &QComboBox::currentIndexChanged, this, Guarded([this] {
                FBrowserItem->SetSubMode(
                    TBrowserSubMode(std::max(0, FComboSubMode->currentIndex())));
                FLinkFrame->CheckSubMode(FBrowserItem->SubMode());
                Refresh();
            }));
    FLinkFrame->FOnChange = Guarded([this] {
        FLinkFrame->Apply(FBrowserItem->DefaultLink());
        Refresh();
    });
    connect(FButtonMultiLinks, &QPushButton::clicked, this, Guarded([this] { MultiLinksClick(); }));
}

void TBrowserItemForm::Setup(const TBrowserItem& Item, TDataSource* DataSource,
                             TLinkedDataset* LinkedDataset, TDatabaseInterfaces* AInterfaces)
{
    FLoading = true;
    FInterfaces = AInterfaces;
    FDataSource = DataSource;
    FCurrentDatabase = LinkedDataset == nullptr ? nullptr : &LinkedDataset->LinkedDatabase();
    FCurrentInterface =
        FCurrentDatabase == nullptr ? nullptr : &FCurrentDatabase->DatabaseInterface();

    FExample->Items().AddSeparator(ExampleSeparator);
    FBrowserItem = &FExample->Items().Add();
    FBrowserItem->Assign(Item);
    FBrowserItemVisible = Item.Visible();
    FBrowserItem->SetVisible(true);
    FExample->SetLinkedDataset(LinkedDataset);
    FExample->SetInterfaces(AInterfaces);
    FExample->SetDataSource(DataSource);
    FDBNavigatorExample->SetDataSource(DataSource);

    for (const TItemBinding& Binding : FBindings)
        Binding.Load(*FBrowserItem);
    LoadGeneral(Item);
    LoadViewOptions();
    LoadSources(Item);
    LoadFormats();

    FComboSubMode->setCurrentIndex(FBrowserItem->SubMode());
    FLinkFrame->Setup(FBrowserItem->DefaultLink(), FCurrentInterface, FCurrentDatabase,
                      AInterfaces);
    FLinkFrame->CheckSubMode(FBrowserItem->SubMode());

    FExample->SetStyle(bsList);
    FExample->SetReadOnly(false);
    FExample->Rebuild();
    FLoading = false;
    FPageControl->setCurrentWidget(FSheets[isGeneral]);
    PageChanged();
    Refresh();
}

void TBrowserItemForm::LoadGeneral(const TBrowserItem& Item)
{
    const TBrowserItem& C = *FBrowserItem;
    std::vector<std::string> Names;
    TDataSet* Dataset = FDataSource == nullptr ? nullptr : FDataSource->DataSet();
    if (Dataset != nullptr)
        for (int I = 0; I < Dataset->FieldCount(); ++I)
            Names.push_back(Dataset->Fields(I).FieldName());
    std::sort(Names.begin(), Names.end());
    for (const std::string& Name : Names)
        FComboBoxFieldName->addItem(ToQString(Name));
    FComboBoxFieldName->setCurrentIndex(FComboBoxFieldName->findText(ToQString(C.FieldName())));
    FComboBoxFieldName->setEditText(ToQString(C.FieldName()));
    FCheckVisible->setChecked(Item.Visible());

    // Checking a radio button takes its view, so an item of an obsolete
    // view that has a button is stored in that button's view.
    if (QRadioButton* Radio = ViewRadio(RadioViewOf(C.FieldView()))) {
        Radio->setChecked(true);
        SelectView(RadioViewOf(C.FieldView()));
    } else {
        SelectView(C.FieldView());
    }
}

void TBrowserItemForm::LoadViewOptions()
{
    const TBrowserItem& C = *FBrowserItem;
    const TScrollStyle Bars = C.MemoScrollBars();
    const bool Horizontal = Bars == ssHorizontal || Bars == ssBoth;
    const bool Vertical = Bars == ssVertical || Bars == ssBoth;
    FCheckWordWrap->setChecked(C.MemoWordWrap());
    FCheckHScroller->setChecked(Horizontal);
    FCheckVScroller->setChecked(Vertical);
    FCheckRtfWordWrap->setChecked(C.MemoWordWrap());
    FCheckRtfHScroller->setChecked(Horizontal);
    FCheckRtfVScroller->setChecked(Vertical);
    FCheckRtfAutoDraw->setChecked(C.AutoDisplay());
    FCheckAutoDrawImage->setChecked(C.AutoDisplay());
}

void TBrowserItemForm::LoadSources(const TBrowserItem& C)
{
    // Read from the item, not the copy: the handlers run here write the
    // copy's ids as each level is chosen.
    FComboListInterface->SetCurrentInterface(FCurrentInterface);
    FComboListInterface->SetInterfaces(FInterfaces);
    FComboListInterface->SetInterfaceID(C.ComboInterfaceID());
    ListInterfaceChange();
    FComboListDatabase->SetCurrentDatabase(FCurrentDatabase);
    FComboListDatabase->SetDatabaseID(C.ComboDatabaseID());
    ListDatabaseChange(false);
    FComboListDataset->SetDatasetID(C.ComboDatasetID());
    ListDatasetChange();
    FComboListField->SetFieldName(C.ComboField());
    SetItemMemoLines(*FMemoListItems, C.ComboItems());

    FComboRadioInterface->SetCurrentInterface(FCurrentInterface);
    FComboRadioInterface->SetInterfaces(FInterfaces);
    FComboRadioInterface->SetInterfaceID(C.RadioInterfaceID());
    if (FCurrentInterface != nullptr && FComboRadioInterface->DBInterface() == FCurrentInterface)
        FComboRadioInterface->SetDBInterface(nullptr);
    RadioInterfaceChange();
    FComboRadioDatabase->SetCurrentDatabase(FCurrentDatabase);
    FComboRadioDatabase->SetDatabaseID(C.RadioDatabaseID());
    if (FCurrentDatabase != nullptr && FComboRadioDatabase->Database() == FCurrentDatabase)
        FComboRadioDatabase->SetDatabase(nullptr);
    RadioDatabaseChange();
    FComboRadioDataset->SetDatasetID(C.RadioDatasetID());
    RadioDatasetChange();
    FComboRadioItemsField->SetFieldName(C.RadioItemsField());
    FComboRadioValuesField->SetFieldName(C.RadioValuesField());
    SetItemMemoLines(*FMemoRadioItems, C.RadioItems());
    SetItemMemoLines(*FMemoRadioValues, C.RadioValues());

    FComboLookupInterface->SetCurrentInterface(FCurrentInterface);
    FComboLookupInterface->SetInterfaces(FInterfaces);
    FComboLookupInterface->SetInterfaceID(C.LookupInterfaceID());
    LookupInterfaceChange();
    FComboLookupDatabase->SetCurrentDatabase(FCurrentDatabase);
    FComboLookupDatabase->SetDatabaseID(C.LookupDatabaseID());
    LookupDatabaseChange();
    FComboLookupDataset->SetDatasetID(C.LookupDatasetID());
    LookupDatasetChange();
    FFieldNameLookupLink->SetFieldName(C.LookupKeyField());
}

void TBrowserItemForm::LoadFormats()
{
    const TBrowserItem& C = *FBrowserItem;
    FCheckIntCheckRange->setChecked(C.RangeCheck());
    FCheckFloatCheckRange->setChecked(C.RangeCheck());
    FEditDisplayIntFmt->setText(ToQString(C.DisplayFormat()));
    FEditDisplayFloatFmt->setText(ToQString(C.DisplayFormat()));
    FComboDateTimeStyle->setCurrentIndex(C.DateTimeStyle());
    FLabelTimeView->setEnabled(C.DateTimeStyle() != dtDate);
    FComboBoxTimeView->setEnabled(C.DateTimeStyle() != dtDate);
    FCheckShowAddress->setChecked((C.BinaryOptions() & bvoShowAddress) != 0);
    FCheckShowText->setChecked((C.BinaryOptions() & bvoShowAsText) != 0);
    FCheckCtrlAsDot->setChecked((C.BinaryOptions() & bvoCtrlCharAsDots) != 0);
}

void TBrowserItemForm::WriteBack(TBrowserItem& Item) const
{
    Item.Assign(*FBrowserItem);
    Item.SetVisible(FBrowserItemVisible);
    TBrowserItemsOwner* Owner = Item.Owner() == nullptr ? nullptr : Item.Owner()->Browser();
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

QRadioButton* TBrowserItemForm::ViewRadio(TFieldView View) const
{
    for (std::size_t I = 0; I < std::size(ItemViewChoices); ++I)
        if (ItemViewChoices[I].View == View)
            return FViewRadios[I];
    return nullptr;
}

void TBrowserItemForm::SelectView(TFieldView View)
{
    FBrowserItem->SetFieldView(View);
    const std::vector<TItemSheet> Shown = SheetsOfView(View);
    for (int I = 0; I < ItemSheetCount; ++I) {
        const bool Visible = I == isGeneral || I == isView ||
                             std::find(Shown.begin(), Shown.end(), TItemSheet(I)) != Shown.end();
        FPageControl->setTabVisible(FPageControl->indexOf(FSheets[I]), Visible);
    }
    UpdateSizeLabel();
    Refresh();
}

void TBrowserItemForm::UpdateSizeLabel()
{
    const TSizeMode Mode = FBrowserItem->GetSizeMode();
    FLabelSize->setVisible(Mode != TSizeMode::smNone);
    FEditWidth->setVisible(Mode != TSizeMode::smNone);
    FEditHeight->setVisible(Mode == TSizeMode::smAll);
    FLabelSize->setText(QString::fromUtf8(Mode == TSizeMode::smAll ? SSizeAll : SSizeWidth));
    FLabelSize->adjustSize();
}

void TBrowserItemForm::Refresh()
{
    FCheckWordWrap->setEnabled(!FCheckHScroller->isChecked());
    FCheckRtfWordWrap->setEnabled(!FCheckRtfHScroller->isChecked());
    if (isVisible() && !FLoading)
        FExample->Rebuild();
}

void TBrowserItemForm::PageChanged()
{
    QWidget* Page = FPageControl->currentWidget();
    if (Page == nullptr || FPanelExample->parentWidget() == Page)
        return;
    FPanelExample->setParent(Page);
    FPanelExample->move(400, 4);
    FPanelExample->show();
}

void TBrowserItemForm::ScrollersChanged(bool Horizontal)
{
    const bool H = FCheckHScroller->isChecked();
    const bool V = FCheckVScroller->isChecked();
    FBrowserItem->SetMemoScrollBars(H && V ? ssBoth : H ? ssHorizontal : V ? ssVertical : ssNone);
    if (Horizontal && H)
        FCheckWordWrap->setChecked(false);
    FCheckRtfHScroller->setChecked(H);
    FCheckRtfVScroller->setChecked(V);
    Refresh();
}

void TBrowserItemForm::RtfHScrollerChanged()
{
    const bool H = FCheckRtfHScroller->isChecked();
    FCheckHScroller->setChecked(H);
    if (H) {
        FCheckRtfWordWrap->setChecked(false);
        FBrowserItem->SetMemoWordWrap(false);
    }
    Refresh();
}

void TBrowserItemForm::ChooseFont()
{
    TBrowserItem& C = *FBrowserItem;
    QFont Start(ToQString(C.FontName().empty() ? SubstituteFaceName("Tahoma")
                                               : SubstituteFaceName(C.FontName())));
    if (C.FontSize() > 0)
        Start.setPointSize(C.FontSize());
    Start.setBold((C.FontStyle() & fsBold) != 0);
    Start.setItalic((C.FontStyle() & fsItalic) != 0);
    Start.setUnderline((C.FontStyle() & fsUnderline) != 0);
    Start.setStrikeOut((C.FontStyle() & fsStrikeOut) != 0);
    QFontDialog Dialog(Start, this);
    if (DialogService().ExecDialog(Dialog) != mrOk)
        return;
    // Qt's dialog has neither a colour nor a character set: both stay.
    const QFont Chosen = Dialog.selectedFont();
    C.SetFontName(FromQString(Chosen.family()));
    if (Chosen.pointSize() > 0)
        C.SetFontSize(Chosen.pointSize());
    std::uint8_t Style = 0;
    if (Chosen.bold())
        Style |= fsBold;
    if (Chosen.italic())
        Style |= fsItalic;
    if (Chosen.underline())
        Style |= fsUnderline;
    if (Chosen.strikeOut())
        Style |= fsStrikeOut;
    C.SetFontStyle(Style);
    Refresh();
}

void TBrowserItemForm::ListInterfaceChange()
{
    FBrowserItem->SetComboInterfaceID(FComboListInterface->InterfaceID());
    if (FComboListInterface->DBInterface() == nullptr)
        FComboListDatabase->SetDBInterface(FCurrentInterface);
}

void TBrowserItemForm::ListDatabaseChange(bool ByUser)
{
    if (ByUser)
        FBrowserItem->SetComboDatabaseID(FComboListDatabase->DatabaseID());
    if (FComboListDatabase->Database() == nullptr)
        FComboListDataset->SetDatabase(FCurrentDatabase);
}

void TBrowserItemForm::ListDatasetChange()
{
    FBrowserItem->SetComboDatasetID(FComboListDataset->DatasetID());
    const bool Chosen = FComboListDataset->Dataset() != nullptr;
    FComboListField->setEnabled(Chosen);
    FLabelListField->setEnabled(Chosen);
    ShowItemEnabled(*FMemoListItems, !Chosen);
}

void TBrowserItemForm::RadioInterfaceChange()
{
    FBrowserItem->SetRadioInterfaceID(FComboRadioInterface->InterfaceID());
    if (FComboRadioInterface->DBInterface() == nullptr)
        FComboRadioDatabase->SetDBInterface(FCurrentInterface);
}

void TBrowserItemForm::RadioDatabaseChange()
{
    FBrowserItem->SetRadioDatabaseID(FComboRadioDatabase->DatabaseID());
    if (FComboRadioDatabase->Database() == nullptr)
        FComboRadioDataset->SetDatabase(FCurrentDatabase);
}

void TBrowserItemForm::RadioDatasetChange()
{
    FBrowserItem->SetRadioDatasetID(FComboRadioDataset->DatasetID());
    TLinkedDataset* Dataset = FComboRadioDataset->Dataset();
    FComboRadioItemsField->SetDataset(Dataset);
    FComboRadioValuesField->SetDataset(Dataset);
    FComboRadioItemsField->setEnabled(Dataset != nullptr);
    FComboRadioValuesField->setEnabled(Dataset != nullptr);
    ShowItemEnabled(*FMemoRadioItems, Dataset == nullptr);
    ShowItemEnabled(*FMemoRadioValues, Dataset == nullptr);
}

void TBrowserItemForm::LookupInterfaceChange()
{
    FBrowserItem->SetLookupInterfaceID(FComboLookupInterface->InterfaceID());
    if (FComboLookupInterface->DBInterface() == nullptr)
        FComboLookupDatabase->SetDBInterface(FCurrentInterface);
}

void TBrowserItemForm::LookupDatabaseChange()
{
    FBrowserItem->SetLookupDatabaseID(FComboLookupDatabase->DatabaseID());
    if (FComboLookupDatabase->Database() == nullptr)
        FComboLookupDataset->SetDatabase(FCurrentDatabase);
    LookupDatasetChange();
}

void TBrowserItemForm::LookupDatasetChange()
{
    FBrowserItem->SetLookupDatasetID(FComboLookupDataset->DatasetID());
    TLinkedDataset* Dataset = FComboLookupDataset->Dataset();
    FFieldNameLookupLink->SetDataset(Dataset);
    FFieldNameComboBox->SetDataset(Dataset);
    const bool Chosen = Dataset != nullptr;
    FFieldNameComboBox->setEnabled(Chosen);
    FAddFieldToList->setEnabled(Chosen);
    FButtonAddAllFields->setEnabled(Chosen);
    ShowItemEnabled(*FMemoLookupVisible, Chosen);
    FButtonLookupParams->setEnabled(IsParametrisedLookup(Dataset));
}

void TBrowserItemForm::AddLookupField()
{
    const std::string Name = FFieldNameComboBox->FieldName();
    if (Name.empty())
        return;
    std::vector<std::string> Lines = ItemMemoLines(*FMemoLookupVisible);
    Lines.push_back(Name);
    SetItemMemoLines(*FMemoLookupVisible, Lines);
    FBrowserItem->SetLookupListField(JoinSemicolonList(Lines));
    Refresh();
}

void TBrowserItemForm::AddAllLookupFields()
{
    std::vector<std::string> Lines;
    for (int I = 0; I < FFieldNameComboBox->count(); ++I)
        Lines.push_back(FromQString(FFieldNameComboBox->itemText(I)));
    SetItemMemoLines(*FMemoLookupVisible, Lines);
    FBrowserItem->SetLookupListField(JoinSemicolonList(Lines));
    Refresh();
}

void TBrowserItemForm::EditMaskClick()
{
    RunGuarded([this] {
        std::string Result;
        EditInputMask(FromQString(FEditEditFormat->text()), Result);
        FEditEditFormat->setText(ToQString(Result));
    });
}

void TBrowserItemForm::MultiLinksClick()
{
    if (FDialogs == nullptr)
        return;
    RunGuarded([this] {
        if (FBrowserItem->EditMultiLinks(*FDialogs)) {
            FLinkFrame->Setup(FBrowserItem->DefaultLink(), FCurrentInterface, FCurrentDatabase,
                              FInterfaces);
            Refresh();
        }
    });
}

void TBrowserItemForm::LookupParamsClick()
{
    RunGuarded([this] {
        if (ShowLookupParamsDialog(*FBrowserItem))
            Refresh();
    });
}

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
    Dialogs.SetItemDialog([&Dialogs](TBrowserItem& Item, TDataSource* DataSource,
                                     TLinkedDataset* LinkedDataset,
                                     TDatabaseInterfaces* Interfaces) {
        return ShowBrowserItemDialog(Item, DataSource, LinkedDataset, Interfaces, &Dialogs);
    });
}

} // namespace ovl
