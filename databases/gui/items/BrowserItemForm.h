#pragma once
// The item dialog: every setting of one browser item on a page control
// (input view, list and lookup sources, ranges and formats, masks, fonts,
// links), with a live example browser that shows the item as it will look.
// It edits a working copy and writes the item only on OK.

#include "databases/browser/BrowserItemTypes.h"
#include "databases/gui/items/pages/BinaryItemPage.h"
#include "databases/gui/items/pages/CheckItemPage.h"
#include "databases/gui/items/pages/DateTimeItemPage.h"
#include "databases/gui/items/pages/FloatItemPage.h"
#include "databases/gui/items/pages/GeneralItemPage.h"
#include "databases/gui/items/pages/ImageItemPage.h"
#include "databases/gui/items/pages/IntegerItemPage.h"
#include "databases/gui/items/pages/ItemSettings.h"
#include "databases/gui/items/pages/ItemSheet.h"
#include "databases/gui/items/pages/LookupItemPage.h"
#include "databases/gui/items/pages/MemoItemPage.h"
#include "databases/gui/items/pages/RadioItemPage.h"
#include "databases/gui/items/pages/RichEditItemPage.h"
#include "databases/gui/items/pages/StringItemPage.h"
#include "databases/gui/items/pages/SubTableItemPage.h"
#include "databases/gui/items/pages/ViewItemPage.h"

#include <QDialog>

#include <array>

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

/// The form "Свойства элемента просмотра".
class TBrowserItemForm : public QDialog {
public:
    /// The caption of the example's separator.
    static constexpr const char* ExampleSeparator = "Представление поля ввода";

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
    bool BrowserItemVisible() const { return FSettings.Visible(); }
    /// The interface of the browsed dataset's database (nullptr: none).
    TDatabaseInterface* CurrentInterface() const { return FSettings.Sources().CurrentInterface; }
    /// The database of the browsed dataset (nullptr: none).
    TLinkedDatabase* CurrentDatabase() const { return FSettings.Sources().CurrentDatabase; }

    /// The page control of the sheets.
    QTabWidget& PageControl() const { return *FPageControl; }
    /// The page widget of Sheet.
    QWidget& Sheet(TItemSheet Sheet) const { return *FSheets[Sheet]; }
    /// Whether the tab of Sheet is shown.
    bool SheetShown(TItemSheet Sheet) const;
    /// Makes Sheet the active page, as a click on its tab does.
    void ShowSheet(TItemSheet Sheet);
    /// "Пример": the example, on the active page.
    QGroupBox& PanelExample() const { return *FPanelExample; }
    /// The example browser, whose one item is the working copy.
    TBrowser& Example() const { return *FExample; }
    /// The navigator of the example's records.
    TDBNavigator& DBNavigatorExample() const { return *FDBNavigatorExample; }
    /// "OK": the dialog accepts.
    QPushButton& ButtonOK() const { return *FButtonOK; }
    /// "Отмена": the dialog cancels.
    QPushButton& ButtonCancel() const { return *FButtonCancel; }
    /// The radio button of View (nullptr for a view without one).
    QRadioButton* ViewRadio(TFieldView View) const { return FViewPage->ViewRadio(View); }

    /// The controls of the pages by the names the dialog has always given
    /// them (each page documents its own).
    QComboBox& ComboBoxFieldName() const { return FGeneralPage->ComboBoxFieldName(); }
    QLineEdit& EditDescription() const { return FGeneralPage->EditDescription(); }
    QLineEdit& EditColumnName() const { return FGeneralPage->EditColumnName(); }
    QLineEdit& EditDefaultText() const { return FGeneralPage->EditDefaultText(); }
    QComboBox& ComboAlignment() const { return FGeneralPage->ComboAlignment(); }
    QCheckBox& CheckVisible() const { return FGeneralPage->CheckVisible(); }
    QCheckBox& CheckReadOnly() const { return FGeneralPage->CheckReadOnly(); }
    QCheckBox& CheckRequired() const { return FGeneralPage->CheckRequired(); }
    QLabel& LabelSize() const { return FGeneralPage->LabelSize(); }
    TIntegerEdit& EditWidth() const { return FGeneralPage->EditWidth(); }
    TIntegerEdit& EditHeight() const { return FGeneralPage->EditHeight(); }
    TIntegerEdit& EditColWidth() const { return FGeneralPage->EditColWidth(); }
    QPlainTextEdit& MemoValueChecked() const { return FCheckPage->MemoValueChecked(); }
    QPlainTextEdit& MemoValueUnchecked() const { return FCheckPage->MemoValueUnchecked(); }
    QPushButton& CheckBoxDefaultValuesBtn() const { return FCheckPage->CheckBoxDefaultValuesBtn(); }
    QCheckBox& CheckWordWrap() const { return FMemoPage->CheckWordWrap(); }
    QCheckBox& CheckHScroller() const { return FMemoPage->CheckHScroller(); }
    QCheckBox& CheckVScroller() const { return FMemoPage->CheckVScroller(); }
    QPushButton& ButtonFontMemo() const { return FMemoPage->ButtonFontMemo(); }
    QCheckBox& CheckRtfWordWrap() const { return FRichEditPage->CheckWordWrap(); }
    QCheckBox& CheckRtfHScroller() const { return FRichEditPage->CheckHScroller(); }
    QCheckBox& CheckRtfVScroller() const { return FRichEditPage->CheckVScroller(); }
    QCheckBox& CheckRtfHideScrollers() const { return FRichEditPage->CheckRtfHideScrollers(); }
    QCheckBox& CheckPlainText() const { return FRichEditPage->CheckPlainText(); }
    QCheckBox& CheckRtfAutoDraw() const { return FRichEditPage->CheckRtfAutoDraw(); }
    QPushButton& ButtonFontRichEdit() const { return FRichEditPage->ButtonFontRichEdit(); }
    QCheckBox& CheckCenterImage() const { return FImagePage->CheckCenterImage(); }
    QCheckBox& CheckStretchImage() const { return FImagePage->CheckStretchImage(); }
    QCheckBox& CheckAutoDrawImage() const { return FImagePage->CheckAutoDrawImage(); }
    TInterfaceSelector& ComboListInterface() const { return FStringPage->ComboListInterface(); }
    TDatabaseSelector& ComboListDatabase() const { return FStringPage->ComboListDatabase(); }
    TDataSetSelector& ComboListDataset() const { return FStringPage->ComboListDataset(); }
    TDataFieldSelector& ComboListField() const { return FStringPage->ComboListField(); }
    QPlainTextEdit& MemoListItems() const { return FStringPage->MemoListItems(); }
    QLineEdit& EditEditFormat() const { return FStringPage->EditEditFormat(); }
    QPushButton& ButtonEditMask() const { return FStringPage->ButtonEditMask(); }
    TInterfaceSelector& ComboRadioInterface() const { return FRadioPage->ComboRadioInterface(); }
    TDatabaseSelector& ComboRadioDatabase() const { return FRadioPage->ComboRadioDatabase(); }
    TDataSetSelector& ComboRadioDataset() const { return FRadioPage->ComboRadioDataset(); }
    TDataFieldSelector& ComboRadioItemsField() const { return FRadioPage->ComboRadioItemsField(); }
    TDataFieldSelector& ComboRadioValuesField() const
    {
        return FRadioPage->ComboRadioValuesField();
    }
    QPlainTextEdit& MemoRadioItems() const { return FRadioPage->MemoRadioItems(); }
    QPlainTextEdit& MemoRadioValues() const { return FRadioPage->MemoRadioValues(); }
    TInterfaceSelector& ComboLookupInterface() const { return FLookupPage->ComboLookupInterface(); }
    TDatabaseSelector& ComboLookupDatabase() const { return FLookupPage->ComboLookupDatabase(); }
    TDataSetSelector& ComboLookupDataset() const { return FLookupPage->ComboLookupDataset(); }
    TDataFieldSelector& FieldNameLookupLink() const { return FLookupPage->FieldNameLookupLink(); }
    TDataFieldSelector& FieldNameComboBox() const { return FLookupPage->FieldNameComboBox(); }
    QPushButton& AddFieldToList() const { return FLookupPage->AddFieldToList(); }
    QPushButton& ButtonAddAllFields() const { return FLookupPage->ButtonAddAllFields(); }
    QPlainTextEdit& MemoLookupVisible() const { return FLookupPage->MemoLookupVisible(); }
    QComboBox& ComboDropDownAlign() const { return FLookupPage->ComboDropDownAlign(); }
    TIntegerEdit& EditDropDownWidth() const { return FLookupPage->EditDropDownWidth(); }
    QPushButton& ButtonLookupParams() const { return FLookupPage->ButtonLookupParams(); }
    QCheckBox& CheckIntCheckRange() const { return FIntegerPage->CheckRange(); }
    TIntegerEdit& IntegerEditMinValue() const { return FIntegerPage->EditMinValue(); }
    TIntegerEdit& IntegerEditMaxValue() const { return FIntegerPage->EditMaxValue(); }
    QLineEdit& EditDisplayIntFmt() const { return FIntegerPage->EditDisplayFormat(); }
    QCheckBox& CheckFloatCheckRange() const { return FFloatPage->CheckRange(); }
    TFloatEdit& FloatEditMinValue() const { return FFloatPage->EditMinValue(); }
    TFloatEdit& FloatEditMaxValue() const { return FFloatPage->EditMaxValue(); }
    QLineEdit& EditDisplayFloatFmt() const { return FFloatPage->EditDisplayFormat(); }
    TIntegerEdit& EditPrecision() const { return FFloatPage->EditPrecision(); }
    QComboBox& ComboDateTimeStyle() const { return FDateTimePage->ComboDateTimeStyle(); }
    QLabel& LabelTimeView() const { return FDateTimePage->LabelTimeView(); }
    QComboBox& ComboBoxTimeView() const { return FDateTimePage->ComboBoxTimeView(); }
    TIntegerEdit& EditBytePerRow() const { return FBinaryPage->EditBytePerRow(); }
    QCheckBox& CheckShowAddress() const { return FBinaryPage->CheckShowAddress(); }
    QCheckBox& CheckShowText() const { return FBinaryPage->CheckShowText(); }
    QCheckBox& CheckCtrlAsDot() const { return FBinaryPage->CheckCtrlAsDot(); }
    QPushButton& ButtonFontBinary() const { return FBinaryPage->ButtonFontBinary(); }
    QComboBox& ComboSubMode() const { return FSubTablePage->ComboSubMode(); }
    TBrowserLinkFrame& LinkFrame() const { return FSubTablePage->LinkFrame(); }
    QPushButton& ButtonMultiLinks() const { return FSubTablePage->ButtonMultiLinks(); }

private:
    /// Builds the pages, each with its controls, in the order their
    /// controls take the focus, and adds them as tabs in the sheets' order.
    void BuildPages();
    /// Shows the tabs of the item's view, when it changed.
    void ShowViewSheets(bool Always);
    /// Every page shows the shared settings again; the tabs follow the view.
    void SharedChanged();
    /// Rebuilds the example, unless the form is filling.
    void Refresh();
    void PageChanged();

    const TBrowserItemDialogs* FDialogs;
    TBrowserItem* FBrowserItem = nullptr;
    TItemSettings FSettings;
    bool FLoading = false;
    /// The view whose tabs show.
    TFieldView FShownView = fvString;

    QTabWidget* FPageControl;
    /// The pages in the sheets' order.
    std::array<TItemPage*, ItemSheetCount> FSheets{};
    TGeneralItemPage* FGeneralPage;
    TViewItemPage* FViewPage;
    TCheckItemPage* FCheckPage;
    TMemoItemPage* FMemoPage;
    TRichEditItemPage* FRichEditPage;
    TImageItemPage* FImagePage;
    TBinaryItemPage* FBinaryPage;
    TStringItemPage* FStringPage;
    TRadioItemPage* FRadioPage;
    TLookupItemPage* FLookupPage;
    TIntegerItemPage* FIntegerPage;
    TFloatItemPage* FFloatPage;
    TDateTimeItemPage* FDateTimePage;
    TSubTableItemPage* FSubTablePage;
    QGroupBox* FPanelExample;
    TBrowser* FExample;
    TDBNavigator* FDBNavigatorExample;
    QPushButton* FButtonOK;
    QPushButton* FButtonCancel;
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
