#pragma once
// The record picker: a linked dataset shown in a browser, from which the
// user picks the record whose key values bind a figure or a master record.

#include "databases/browser/BrowserItemTypes.h"
#include "platform/rtl/Variant.h"

#include <QDialog>

#include <memory>
#include <string>

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QToolButton;

namespace ovl {

class TBrowser;
class TDataSet;
class TDataSource;
class TDBNavigator;
class THelpLink;
class TLinkedDataset;
class TStorage;

/// Texts of the picker.
inline constexpr const char* SLinkedDatasetCaption = "Подчиненный набор данных \"%s\"";
inline constexpr const char* SSelectRecordCaption = "Выбор записи из набора данных \"%s\"";
inline constexpr const char* SDatasetCannotOpen = "Набор данных \"%s\" не может быть открыт";

/// The form of a linked dataset in a browser, with the view styles in a
/// menu (tags 0 to 9, Ctrl+1 to Ctrl+0) and the dataset's indexes in a combo.
class TLinkedDatasetForm : public QDialog {
public:
    explicit TLinkedDatasetForm(QWidget* parent = nullptr);
    ~TLinkedDatasetForm() override;

    TBrowser& Browser() const { return *FBrowser; }
    TDBNavigator& DBNavigator() const { return *FDBNavigator; }
    TDataSource& DataSource() const { return *FDataSource; }
    /// "Стиль просмотра": drops the style menu down.
    QToolButton& StyleButton() const { return *FStyleButton; }
    /// "Связывание" (the detail mode's; hidden by the picker).
    QToolButton& BindButton() const { return *FBindButton; }
    QComboBox& ComboBoxIndex() const { return *FComboBoxIndex; }
    QPushButton& ButtonClose() const { return *FButtonClose; }
    QPushButton& ButtonOK() const { return *FButtonOK; }
    QPushButton& ButtonCancel() const { return *FButtonCancel; }
    /// The style menu.
    QMenu& PopupMenu() const { return *FPopupMenu; }
    /// The style entry of Tag (0..9), or nullptr.
    QAction* StyleEntry(int Tag) const;
    TStorage& Storage() const { return *FStorage; }
    /// The form's help topic.
    THelpLink& HelpLink() const { return *FHelpLink; }

    /// Shows Dataset, opened for this form (owned here from now on); the
    /// index combo works on Linked's indexes when its class has them.
    /// Raises SDatasetCannotOpen when Linked cannot be opened.
    void OpenDataset(TLinkedDataset& Linked);
    /// The dataset shown (nullptr before OpenDataset).
    TDataSet* Dataset() const { return FDataset.get(); }
    /// The index applied last ("" for none).
    const std::string& TmpIndex() const { return FTmpIndex; }
    /// The size the form opens with, pixels, over the placement its storage
    /// keeps (0: the stored or designed size).
    void SetOpenSize(int AW, int AH)
    {
        FW = AW;
        FH = AH;
    }
    /// Whether the index may be changed (true once opened).
    bool CanModifyIndex() const { return FCanModifyIndex; }

    /// Sets the browser's style to Tag and rebuilds it when it changed.
    void StyleEntryClick(int Tag);
    /// Checks the entry of the browser's style (as the menu pops up).
    void PopupMenuPopup();
    /// Applies the chosen index to the dataset (failures are swallowed).
    void ComboBoxIndexChange();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillIndexes();
    void ShowStyleImage();

    std::unique_ptr<THelpLink> FHelpLink;
    std::unique_ptr<TDataSource> FDataSource;
    std::unique_ptr<TDataSet> FDataset;
    TLinkedDataset* FLinked = nullptr;
    std::string FTmpIndex;
    bool FCanModifyIndex = false;
    int FW = 0;
    int FH = 0;

    TBrowser* FBrowser;
    TDBNavigator* FDBNavigator;
    QToolButton* FStyleButton;
    QToolButton* FBindButton;
    QComboBox* FComboBoxIndex;
    QPushButton* FButtonClose;
    QPushButton* FButtonOK;
    QPushButton* FButtonCancel;
    QMenu* FPopupMenu;
    QAction* FStyleEntries[10] = {};
    TStorage* FStorage;
};

/// Lets the user pick a record of Dataset. The picker starts on the record
/// whose KeyFields (names split at ";") hold KeyValues (an array gives one
/// value per field; a key not found leaves the first record), in Style
/// unless the dataset remembers its own. After OK answers true with
/// KeyValues the picked record's key: the plain value for one field, else an
/// array in the fields' order; the dataset then remembers the style and size
/// it keeps. After cancel answers false with KeyValues unassigned. False at
/// once without a dataset or key fields. Raises SDatasetCannotOpen when the
/// dataset cannot be opened.
bool SelectLinkedDatasetRecord(TLinkedDataset* Dataset, const std::string& KeyFields,
                               Variant& KeyValues, bool MultiSelect, TBrowserStyle Style);

} // namespace ovl
