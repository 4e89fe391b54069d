#pragma once
// A link from something that is not a dataset (a layer's figures, a browser
// item, a master record) to a linked dataset, named by the ids of its
// interface, database and item, with the key fields on both sides. The ids
// are resolved afresh at every use, so a link survives the renaming,
// moving and reloading of its interface and goes unresolved (not wrong)
// when any of them is missing.

#include "platform/automation/TwinSlot.h"
#include "platform/rtl/Guid.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ovl {

class TComponent;
class TDataSet;
class TDatasetLinks;
class TLinkedDataset;
class TPropertyStream;
class TSubDatasetLinks;

/// How the dataset linking makes the detail record of a new master record.
enum TDatasetLinkAddMode : std::uint8_t {
    damNone,    ///< no detail record is made
    damMaster,  ///< the detail keys are taken from the master fields
    damAutoinc, ///< a new detail key is made and written to the master field
};

/// The name and caption of a link that does not resolve.
inline constexpr const char* SDatasetLinkDefaultName = "Набор данных";
/// The image of a link that does not resolve.
inline constexpr int DatasetLinkDefaultImageIndex = 561;

class TDatasetLink {
public:
    /// A new link appended to AOwner's list when given (which then owns
    /// it; else the caller does). ATempOwner, when given, is asked for the
    /// interfaces instead of the owner; neither is owned.
    TDatasetLink(TDatasetLinks* AOwner, TDatasetLinks* ATempOwner);
    /// Leaves the owner's list.
    ~TDatasetLink();
    TDatasetLink(const TDatasetLink&) = delete;
    TDatasetLink& operator=(const TDatasetLink&) = delete;

    /// The dataset item the ids name, or nullptr: without an owner to ask,
    /// with a null interface id, or when the interface, the database or a
    /// dataset item of that id is missing (a folder does not count).
    TLinkedDataset* FindLinkedDataset() const;
    /// The found item's dataset opened (browser items applied), owned by
    /// AOwner or, when nullptr, by the caller; nullptr when the link does
    /// not resolve or the dataset does not open. LinkedDataset gets the
    /// found item or nullptr.
    TDataSet* OpenDataset(TComponent* AOwner, TLinkedDataset*& LinkedDataset) const;
    /// OpenDataset without the found item.
    TDataSet* OpenDataset(TComponent* AOwner) const;
    /// Frees a dataset of OpenDataset that the caller owns.
    static void CloseDataset(TDataSet* Dataset);

    /// The found dataset's name; SDatasetLinkDefaultName when the link does
    /// not resolve or the name is empty.
    std::string Name() const;
    /// The user's caption; empty shows Name.
    const std::string& Description() const { return FDescription; }
    /// Stores Value, except that the current Name is stored as empty, so
    /// the caption follows later renamings of the dataset.
    void SetDescription(const std::string& Value);
    /// Description when not empty, else Name.
    std::string Caption() const;
    /// The found dataset's image; DatasetLinkDefaultImageIndex otherwise.
    int ImageIndex() const;
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value) { FShowCaption = Value; }
    /// Key fields on the owner's side, separated by ";".
    const std::string& MasterFields() const { return FMasterFields; }
    void SetMasterFields(std::string Value) { FMasterFields = std::move(Value); }
    /// The corresponding fields of the linked dataset, separated by ";".
    const std::string& DetailFields() const { return FDetailFields; }
    void SetDetailFields(std::string Value) { FDetailFields = std::move(Value); }
    TDatasetLinkAddMode AddMode() const { return FAddMode; }
    void SetAddMode(TDatasetLinkAddMode Value) { FAddMode = Value; }
    /// The list that holds the link; nullptr for none.
    TDatasetLinks* Owner() const { return FOwner; }
    /// The list asked for interfaces instead of the owner; nullptr for none.
    TDatasetLinks* TempOwner() const { return FTempOwner; }
    /// The links that hang off the linked dataset (owned).
    TSubDatasetLinks& SubLinks() const { return *FSubLinks; }
    /// Copies Value's links into the sub-links.
    void SetSubLinks(const TDatasetLinks& Value);
    /// Interface of the dataset; the null GUID when none is chosen.
    const TGUID& InterfaceID() const { return FInterfaceID; }
    void SetInterfaceID(const TGUID& Value) { FInterfaceID = Value; }
    std::int32_t DatabaseID() const { return FDatabaseID; }
    void SetDatabaseID(std::int32_t Value) { FDatabaseID = Value; }
    /// Item id of the dataset in its database.
    std::int32_t DatasetID() const { return FDatasetID; }
    void SetDatasetID(std::int32_t Value) { FDatasetID = Value; }

    /// One place toward the front / back of the owner's list; nothing at
    /// the ends or without an owner.
    void MoveUp();
    void MoveDown();

    /// Writes the link into the current directory.
    void SaveTo(TPropertyStream& Stream) const;
    /// Reads what SaveTo wrote; missing items take their defaults, the
    /// sub-links are read with no temporary owner.
    void LoadFrom(TPropertyStream& Stream);

    /// The automation twin's slot.
    TTwinSlot& ComSlot() { return FCom; }

private:
    friend class TDatasetLinks;

    TDatasetLinks* FOwner;
    TDatasetLinks* FTempOwner;
    std::unique_ptr<TSubDatasetLinks> FSubLinks;
    TGUID FInterfaceID{};
    std::int32_t FDatabaseID = 0;
    std::int32_t FDatasetID = 0;
    std::string FMasterFields;
    std::string FDetailFields;
    std::string FDescription;
    bool FShowCaption = true;
    TDatasetLinkAddMode FAddMode = damMaster;
    TTwinSlot FCom;
};

} // namespace ovl
