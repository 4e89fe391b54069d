#pragma once
// The frame that edits one link of a link item: the detail dataset chosen
// down a chain of interface, database and dataset, its link field and
// filter, and the intermediate dataset of a many-to-many link. The item
// dialog embeds it; so may the dialogs of the default and conditional
// links.

#include "databases/browser/BrowserItemTypes.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace ovl {

class TDataFieldSelector;
class TDataSetSelector;
class TDatabaseInterface;
class TDatabaseInterfaces;
class TDatabaseSelector;
class TInterfaceSelector;
class TLinkedDatabase;
struct TDatasetLinkVariant;

/// One link record on a frame. Setup fills it from a link, Apply writes it
/// back; nothing else touches the link.
class TBrowserLinkFrame : public QWidget {
public:
    /// The none item of the dataset selectors.
    static constexpr const char* NotSetText = "(Не задан)";

    explicit TBrowserLinkFrame(QWidget* parent = nullptr);
    ~TBrowserLinkFrame() override;

    /// Shows Link. ACurrentInterface and ACurrentDatabase (not owned; may be
    /// nullptr) are those of the browsed dataset, which a link without an
    /// interface or database refers to; AInterfaces (not owned) lists the
    /// interfaces offered.
    void Setup(const TDatasetLinkVariant& Link, TDatabaseInterface* ACurrentInterface,
               TLinkedDatabase* ACurrentDatabase, TDatabaseInterfaces* AInterfaces);
    /// Writes the controls into Link (its condition is left alone).
    void Apply(TDatasetLinkVariant& Link) const;
    /// Enables the intermediate dataset and its fields only for
    /// smManyToMany.
    void CheckSubMode(TBrowserSubMode SubMode);

    /// Raised (with the frame) after every change the user makes.
    const std::function<void(QObject* Sender)>& OnChange() const { return FOnChange; }
    /// Sets what is raised (with the frame) after every change the user makes.
    void SetOnChange(std::function<void(QObject* Sender)> Handler)
    {
        FOnChange = std::move(Handler);
    }

    TInterfaceSelector& InterfaceSelector() const { return *FInterfaceSelector; }
    TDatabaseSelector& DatabaseSelector() const { return *FDatabaseSelector; }
    TDataSetSelector& ComboLinkDataset() const { return *FComboLinkDataset; }
    TDataFieldSelector& ComboLinkField() const { return *FComboLinkField; }
    QLineEdit& EditFilter() const { return *FEditFilter; }
    TDataSetSelector& ComboInterDataset() const { return *FComboInterDataset; }
    TDataFieldSelector& ComboInterMasterField() const { return *FComboInterMasterField; }
    TDataFieldSelector& ComboInterDetailField() const { return *FComboInterDetailField; }
    TDatabaseInterface* CurrentInterface() const { return FCurrentInterface; }
    TLinkedDatabase* CurrentDatabase() const { return FCurrentDatabase; }

    /// The detail dataset changed: its field and filter are enabled with
    /// it; then Modified.
    void ComboLinkDatasetChange();
    /// The intermediate dataset changed: its fields follow it and are
    /// enabled with it; then Modified.
    void ComboInterDatasetChange();
    /// Raises OnChange.
    void Modified();
    /// The database changed: without one the detail selector lists the
    /// current database; the intermediate selector follows the detail one.
    void DatabaseSelectorChange();
    /// The interface changed: without one the database selector lists the
    /// current interface.
    void InterfaceSelectorChange();

private:
    TInterfaceSelector* FInterfaceSelector;
    TDatabaseSelector* FDatabaseSelector;
    TDataSetSelector* FComboLinkDataset;
    QLabel* FLabelLinkField;
    TDataFieldSelector* FComboLinkField;
    QLabel* FLabelFilter;
    QLineEdit* FEditFilter;
    QLabel* FLabelInterDataset;
    TDataSetSelector* FComboInterDataset;
    QLabel* FLabelInterFields;
    TDataFieldSelector* FComboInterMasterField;
    TDataFieldSelector* FComboInterDetailField;
    TDatabaseInterface* FCurrentInterface = nullptr;
    TLinkedDatabase* FCurrentDatabase = nullptr;
    bool FManyToMany = false;
    bool FSettingUp = false;
    std::function<void(QObject* Sender)> FOnChange;
};

} // namespace ovl
