#pragma once
// The item dialog: every setting of one browser item on a page control
// (input view, list and lookup sources, ranges and formats, masks, fonts,
// links), with a live example browser that shows the item as it will look.
// It edits a working copy and writes the item only on OK.

#include "databases/browser/BrowserItemTypes.h"
#include "databases/gui/items/ItemBinding.h"

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ovl {

class TBrowser;
class TBrowserItem;
class TBrowserItemDialogs;
class TBrowserLinkFrame;
class TDBNavigator;
class TDataFieldSelector;
class TDataSetSelector;
class TDataSource;
class TDatabaseInterface;
class TDatabaseInterfaces;
class TDatabaseSelector;
class TFloatEdit;
class TIntegerEdit;
class TInterfaceSelector;
class TLinkedDatabase;
class TLinkedDataset;

/// The pages of the item dialog, in their order.
enum TItemSheet {
    isGeneral,
    isView,
    isBinary,
    isSubTable,
    isCheck,
    isLookup,
    isMemo,
    isRichEdit,
    isImage,
    isString,
    isRadio,
    isInteger,
    isFloat,
    isDateTime,
};
/// The number of pages.
inline constexpr int ItemSheetCount = isDateTime + 1;

/// The form "Свойства элемента просмотра".
class TBrowserItemForm : public QDialog {
public:
    /// The caption of the example's separator.
    static constexpr const char* ExampleSeparator = "Представление поля ввода";
    /// The true and false texts "&Установить по умолчанию" puts.
    static constexpr const char* DefaultValueChecked = "True;T;Yes;Y;Ok";
    static constexpr const char* DefaultValueUnchecked = "False;F;No;N;None";

    /// The form; Dialogs (not owned; nullptr: none) run the conditional
    /// links of the working copy.
    explicit TBrowserItemForm(const TBrowserItemDialogs* Dialogs, QWidget* parent = nullptr);
    ~TBrowserItemForm() override;

    /// Fills the form from Item (which is not touched): the working copy
    /// becomes an item of the example browser, which shows DataSource (may
    /// be nullptr) as LinkedDataset (may be nullptr) does; sources are
    /// chosen among AInterfaces (not owned; may be nullptr).
    void Setup(const TBrowserItem& Item, TDataSource* DataSource, TLinkedDataset* LinkedDataset,
               TDatabaseInterfaces* AInterfaces);
    /// Writes the working copy into Item, with the visibility edited, and
    /// raises OnAfterEdit of Item's browser.
    void WriteBack(TBrowserItem& Item) const;

    /// The working copy (an item of the example browser).
    TBrowserItem& BrowserItem() const { return *FBrowserItem; }
    /// The visibility the item gets on OK.
    bool BrowserItemVisible() const { return FBrowserItemVisible; }
    TDatabaseInterface* CurrentInterface() const { return FCurrentInterface; }
    TLinkedDatabase* CurrentDatabase() const { return FCurrentDatabase; }

    QTabWidget& PageControl() const { return *FPageControl; }
    /// The page widget of Sheet.
    QWidget& Sheet(TItemSheet Sheet) const { return *FSheets[Sheet]; }
    /// Whether the tab of Sheet is shown.
    bool SheetShown(TItemSheet Sheet) const;
    /// Makes Sheet the active page, as a click on its tab does.
    void ShowSheet(TItemSheet Sheet);
    QGroupBox& PanelExample() const { return *FPanelExample; }
    TBrowser& Example() const { return *FExample; }
    TDBNavigator& DBNavigatorExample() const { return *FDBNavigatorExample; }
    QPushButton& ButtonOK() const { return *FButtonOK; }
    QPushButton& ButtonCancel() const { return *FButtonCancel; }
    /// The radio button of View (nullptr for a view without one).
    QRadioButton* ViewRadio(TFieldView View) const;

    // General page.
    QComboBox& ComboBoxFieldName() const { return *FComboBoxFieldName; }
    QLineEdit& EditDescription() const { return *FEditDescription; }
    QLineEdit& EditColumnName() const { return *FEditColumnName; }
    QLineEdit& EditDefaultText() const { return *FEditDefaultText; }
    QComboBox& ComboAlignment() const { return *FComboAlignment; }
    QCheckBox& CheckVisible() const { return *FCheckVisible; }
    QCheckBox& CheckReadOnly() const { return *FCheckReadOnly; }
    QCheckBox& CheckRequired() const { return *FCheckRequired; }
    QLabel& LabelSize() const { return *FLabelSize; }
    TIntegerEdit& EditWidth() const { return *FEditWidth; }
    TIntegerEdit& EditHeight() const { return *FEditHeight; }
    TIntegerEdit& EditColWidth() const { return *FEditColWidth; }
    // Check-box page.
    QPlainTextEdit& MemoValueChecked() const { return *FMemoValueChecked; }
    QPlainTextEdit& MemoValueUnchecked() const { return *FMemoValueUnchecked; }
    QPushButton& CheckBoxDefaultValuesBtn() const { return *FCheckBoxDefaultValuesBtn; }
    // Memo, rich-text and image pages.
    QCheckBox& CheckWordWrap() const { return *FCheckWordWrap; }
    QCheckBox& CheckHScroller() const { return *FCheckHScroller; }
    QCheckBox& CheckVScroller() const { return *FCheckVScroller; }
    QPushButton& ButtonFontMemo() const { return *FButtonFontMemo; }
    QCheckBox& CheckRtfWordWrap() const { return *FCheckRtfWordWrap; }
    QCheckBox& CheckRtfHScroller() const { return *FCheckRtfHScroller; }
    QCheckBox& CheckRtfVScroller() const { return *FCheckRtfVScroller; }
    QCheckBox& CheckRtfHideScrollers() const { return *FCheckRtfHideScrollers; }
    QCheckBox& CheckPlainText() const { return *FCheckPlainText; }
    QCheckBox& CheckRtfAutoDraw() const { return *FCheckRtfAutoDraw; }
    QPushButton& ButtonFontRichEdit() const { return *FButtonFontRichEdit; }
    QCheckBox& CheckCenterImage() const { return *FCheckCenterImage; }
    QCheckBox& CheckStretchImage() const { return *FCheckStretchImage; }
    QCheckBox& CheckAutoDrawImage() const { return *FCheckAutoDrawImage; }
    // Text page: the list source and the edit mask.
    TInterfaceSelector& ComboListInterface() const { return *FComboListInterface; }
    TDatabaseSelector& ComboListDatabase() const { return *FComboListDatabase; }
    TDataSetSelector& ComboListDataset() const { return *FComboListDataset; }
    TDataFieldSelector& ComboListField() const { return *FComboListField; }
    QPlainTextEdit& MemoListItems() const { return *FMemoListItems; }
    QLineEdit& EditEditFormat() const { return *FEditEditFormat; }
    QPushButton& ButtonEditMask() const { return *FButtonEditMask; }
    // Drop-down list page: the radio source.
    TInterfaceSelector& ComboRadioInterface() const { return *FComboRadioInterface; }
    TDatabaseSelector& ComboRadioDatabase() const { return *FComboRadioDatabase; }
    TDataSetSelector& ComboRadioDataset() const { return *FComboRadioDataset; }
    TDataFieldSelector& ComboRadioItemsField() const { return *FComboRadioItemsField; }
    TDataFieldSelector& ComboRadioValuesField() const { return *FComboRadioValuesField; }
    QPlainTextEdit& MemoRadioItems() const { return *FMemoRadioItems; }
    QPlainTextEdit& MemoRadioValues() const { return *FMemoRadioValues; }
    // Lookup page.
    TInterfaceSelector& ComboLookupInterface() const { return *FComboLookupInterface; }
    TDatabaseSelector& ComboLookupDatabase() const { return *FComboLookupDatabase; }
    TDataSetSelector& ComboLookupDataset() const { return *FComboLookupDataset; }
    TDataFieldSelector& FieldNameLookupLink() const { return *FFieldNameLookupLink; }
    TDataFieldSelector& FieldNameComboBox() const { return *FFieldNameComboBox; }
    QPushButton& AddFieldToList() const { return *FAddFieldToList; }
    QPushButton& ButtonAddAllFields() const { return *FButtonAddAllFields; }
    QPlainTextEdit& MemoLookupVisible() const { return *FMemoLookupVisible; }
    QComboBox& ComboDropDownAlign() const { return *FComboDropDownAlign; }
    TIntegerEdit& EditDropDownWidth() const { return *FEditDropDownWidth; }
    QPushButton& ButtonLookupParams() const { return *FButtonLookupParams; }
    // Number and date pages.
    QCheckBox& CheckIntCheckRange() const { return *FCheckIntCheckRange; }
    TIntegerEdit& IntegerEditMinValue() const { return *FIntegerEditMinValue; }
    TIntegerEdit& IntegerEditMaxValue() const { return *FIntegerEditMaxValue; }
    QLineEdit& EditDisplayIntFmt() const { return *FEditDisplayIntFmt; }
    QCheckBox& CheckFloatCheckRange() const { return *FCheckFloatCheckRange; }
    TFloatEdit& FloatEditMinValue() const { return *FFloatEditMinValue; }
    TFloatEdit& FloatEditMaxValue() const { return *FFloatEditMaxValue; }
    QLineEdit& EditDisplayFloatFmt() const { return *FEditDisplayFloatFmt; }
    TIntegerEdit& EditPrecision() const { return *FEditPrecision; }
    QComboBox& ComboDateTimeStyle() const { return *FComboDateTimeStyle; }
    QLabel& LabelTimeView() const { return *FLabelTimeView; }
    QComboBox& ComboBoxTimeView() const { return *FComboBoxTimeView; }
    // Binary page.
    TIntegerEdit& EditBytePerRow() const { return *FEditBytePerRow; }
    QCheckBox& CheckShowAddress() const { return *FCheckShowAddress; }
    QCheckBox& CheckShowText() const { return *FCheckShowText; }
    QCheckBox& CheckCtrlAsDot() const { return *FCheckCtrlAsDot; }
    QPushButton& ButtonFontBinary() const { return *FButtonFontBinary; }
    // Link page.
    QComboBox& ComboSubMode() const { return *FComboSubMode; }
    TBrowserLinkFrame& LinkFrame() const { return *FLinkFrame; }
    QPushButton& ButtonMultiLinks() const { return *FButtonMultiLinks; }

private:
    QWidget* AddSheet(TItemSheet Sheet, const char* Caption);
    void BuildGeneralPages();
    void BuildViewPages();
    void BuildSourcePages();
    void BuildNumberPages();
    void BuildLinkPage();
    /// The table of the settings that load and apply alone.
    void BuildBindings();
    void Connect();
    void ConnectGeneral();
    void ConnectViewOptions();
    void ConnectSources();
    void ConnectFormats();
    void ConnectLink();
    /// Runs Handler for a change the user made (not while the form fills).
    template <class F> auto Guarded(F Handler);

    void LoadGeneral(const TBrowserItem& Item);
    void LoadViewOptions();
    void LoadSources(const TBrowserItem& Item);
    void LoadFormats();

    void Refresh();
    void UpdateSizeLabel();
    void SelectView(TFieldView View);
    void PageChanged();
    void ChooseFont();
    void ScrollersChanged(bool Horizontal);
    void RtfHScrollerChanged();

    void ListInterfaceChange();
    void ListDatabaseChange(bool ByUser);
    void ListDatasetChange();
    void RadioInterfaceChange();
    void RadioDatabaseChange();
    void RadioDatasetChange();
    void LookupInterfaceChange();
    void LookupDatabaseChange();
    void LookupDatasetChange();
    void AddLookupField();
    void AddAllLookupFields();
    void EditMaskClick();
    void MultiLinksClick();
    void LookupParamsClick();

    const TBrowserItemDialogs* FDialogs;
    TDatabaseInterfaces* FInterfaces = nullptr;
    TBrowserItem* FBrowserItem = nullptr;
    TDataSource* FDataSource = nullptr;
    bool FBrowserItemVisible = true;
    bool FLoading = false;
    TLinkedDatabase* FCurrentDatabase = nullptr;
    TDatabaseInterface* FCurrentInterface = nullptr;

    QTabWidget* FPageControl;
    std::vector<QWidget*> FSheets;
    std::vector<std::string> FSheetCaptions;
    QGroupBox* FPanelExample;
    TBrowser* FExample;
    TDBNavigator* FDBNavigatorExample;
    QPushButton* FButtonOK;
    QPushButton* FButtonCancel;
    std::vector<QRadioButton*> FViewRadios;
    /// The settings a widget loads and applies alone, in the pages' order.
    std::vector<TItemBinding> FBindings;

    QComboBox* FComboBoxFieldName;
    QLineEdit* FEditDescription;
    QLineEdit* FEditColumnName;
    QLineEdit* FEditDefaultText;
    QComboBox* FComboAlignment;
    QCheckBox* FCheckVisible;
    QCheckBox* FCheckReadOnly;
    QCheckBox* FCheckRequired;
    QLabel* FLabelSize;
    TIntegerEdit* FEditWidth;
    TIntegerEdit* FEditHeight;
    TIntegerEdit* FEditColWidth;
    QPlainTextEdit* FMemoValueChecked;
    QPlainTextEdit* FMemoValueUnchecked;
    QPushButton* FCheckBoxDefaultValuesBtn;
    QCheckBox* FCheckWordWrap;
    QCheckBox* FCheckHScroller;
    QCheckBox* FCheckVScroller;
    QPushButton* FButtonFontMemo;
    QCheckBox* FCheckRtfWordWrap;
    QCheckBox* FCheckRtfHScroller;
    QCheckBox* FCheckRtfVScroller;
    QCheckBox* FCheckRtfHideScrollers;
    QCheckBox* FCheckPlainText;
    QCheckBox* FCheckRtfAutoDraw;
    QPushButton* FButtonFontRichEdit;
    QCheckBox* FCheckCenterImage;
    QCheckBox* FCheckStretchImage;
    QCheckBox* FCheckAutoDrawImage;
    TInterfaceSelector* FComboListInterface;
    TDatabaseSelector* FComboListDatabase;
    TDataSetSelector* FComboListDataset;
    TDataFieldSelector* FComboListField;
    QLabel* FLabelListField;
    QPlainTextEdit* FMemoListItems;
    QLineEdit* FEditEditFormat;
    QPushButton* FButtonEditMask;
    TInterfaceSelector* FComboRadioInterface;
    TDatabaseSelector* FComboRadioDatabase;
    TDataSetSelector* FComboRadioDataset;
    TDataFieldSelector* FComboRadioItemsField;
    TDataFieldSelector* FComboRadioValuesField;
    QPlainTextEdit* FMemoRadioItems;
    QPlainTextEdit* FMemoRadioValues;
    TInterfaceSelector* FComboLookupInterface;
    TDatabaseSelector* FComboLookupDatabase;
    TDataSetSelector* FComboLookupDataset;
    TDataFieldSelector* FFieldNameLookupLink;
    TDataFieldSelector* FFieldNameComboBox;
    QPushButton* FAddFieldToList;
    QPushButton* FButtonAddAllFields;
    QPlainTextEdit* FMemoLookupVisible;
    QComboBox* FComboDropDownAlign;
    TIntegerEdit* FEditDropDownWidth;
    QPushButton* FButtonLookupParams;
    QCheckBox* FCheckIntCheckRange;
    TIntegerEdit* FIntegerEditMinValue;
    TIntegerEdit* FIntegerEditMaxValue;
    QLineEdit* FEditDisplayIntFmt;
    QCheckBox* FCheckFloatCheckRange;
    TFloatEdit* FFloatEditMinValue;
    TFloatEdit* FFloatEditMaxValue;
    QLineEdit* FEditDisplayFloatFmt;
    TIntegerEdit* FEditPrecision;
    QComboBox* FComboDateTimeStyle;
    QLabel* FLabelTimeView;
    QComboBox* FComboBoxTimeView;
    TIntegerEdit* FEditBytePerRow;
    QCheckBox* FCheckShowAddress;
    QCheckBox* FCheckShowText;
    QCheckBox* FCheckCtrlAsDot;
    QPushButton* FButtonFontBinary;
    QComboBox* FComboSubMode;
    TBrowserLinkFrame* FLinkFrame;
    QPushButton* FButtonMultiLinks;
};

/// Runs the item dialog on Item through the dialog service: DataSource and
/// LinkedDataset are what Item's browser shows (either may be nullptr),
/// Interfaces where sources are chosen, Dialogs (may be nullptr) the
/// conditional-links dialog. True after OK, Item then rewritten and its
/// browser's OnAfterEdit raised; false after cancel, Item untouched.
bool ShowBrowserItemDialog(TBrowserItem& Item, TDataSource* DataSource,
                           TLinkedDataset* LinkedDataset, TDatabaseInterfaces* Interfaces,
                           const TBrowserItemDialogs* Dialogs);

/// Makes ShowBrowserItemDialog the item dialog of Dialogs (which it also
/// hands the conditional-links dialog from).
void InstallBrowserItemDialog(TBrowserItemDialogs& Dialogs);

} // namespace ovl
