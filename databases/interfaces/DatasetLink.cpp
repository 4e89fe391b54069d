/*
 * Refers to a dataset by the ids of its interface, database and dataset, and resolves them afresh
 * at each use instead of keeping a pointer. Name, ImageIndex and OpenDataset all rely on
 * FindLinkedDataset, so a link whose target is gone falls back to a default or nullptr and
 * recovers once the target is available again. A link with an owner registers with that list for
 * its whole lifetime and is moved through it. Its nested links are saved and loaded along with its
 * own fields.
 */
#include "databases/interfaces/DatasetLink.h"

#include "base/streams/PropertyStream.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatasetLinks.h"
#include "databases/interfaces/SubDatasetLinks.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDataset.h"
#include "platform/dataset/DataSet.h"

#include <algorithm>
#include <utility>

namespace ovl {

TDatasetLink::TDatasetLink(TDatasetLinks* AOwner, TDatasetLinks* ATempOwner)
    : FOwner(AOwner), FTempOwner(ATempOwner), FSubLinks(std::make_unique<TSubDatasetLinks>(this))
{
    // Attaching is left to the body, when all members including FSubLinks exist, so the owner
    // receives a fully built link.
    if (FOwner != nullptr)
        FOwner->Attach(this);
}

TDatasetLink::~TDatasetLink()
{
    // Detaching happens while the members are still alive; FSubLinks is destroyed only after this
    // body.
    if (FOwner != nullptr)
        FOwner->Detach(this);
}

TLinkedDataset* TDatasetLink::FindLinkedDataset() const
{
    // The temporary owner takes precedence as the source of interfaces, but the link is never
    // attached to it; membership and moving concern FOwner alone.
    const TDatasetLinks* Source = FTempOwner != nullptr ? FTempOwner : FOwner;
    if (Source == nullptr || FInterfaceID == TGUID{})
        return nullptr;
    std::vector<TDatabaseInterface*> Interfaces;
    Source->GetAvailableInterfaces(Interfaces);
    // Unlike the searches in TDatabaseInterfaces, this one tolerates null entries. The first
    // interface with the id is used, even if the database is then not found in it.
    auto It = std::find_if(Interfaces.begin(), Interfaces.end(), [&](TDatabaseInterface* I) {
        return I != nullptr && I->Id() == FInterfaceID;
    });
    if (It == Interfaces.end())
        return nullptr;
    TLinkedDatabase* Database = (*It)->FindDatabase(FDatabaseID, nullptr);
    if (Database == nullptr)
        return nullptr;
    // A folder that happens to carry the id cannot be opened: the link does
    // not resolve rather than handing a folder to code expecting a dataset.
    return Database->FindDataset(FDatasetID, nullptr);
}

// LinkedDataset is set on every normal return, to nullptr when the link does not resolve, so a
// caller can tell an unresolved link from an Open that gave nothing.
TDataSet* TDatasetLink::OpenDataset(TComponent* AOwner, TLinkedDataset*& LinkedDataset) const
{
    LinkedDataset = FindLinkedDataset();
    if (LinkedDataset == nullptr)
        return nullptr;
    return LinkedDataset->Open(AOwner, true);
}

TDataSet* TDatasetLink::OpenDataset(TComponent* AOwner) const
{
    TLinkedDataset* Unused = nullptr;
    return OpenDataset(AOwner, Unused);
}

// Deleting nullptr does nothing, so the result of OpenDataset can be passed on unchecked.
void TDatasetLink::CloseDataset(TDataSet* Dataset)
{
    delete Dataset;
}

std::string TDatasetLink::Name() const
{
    const TLinkedDataset* Found = FindLinkedDataset();
    if (Found == nullptr || Found->Name().empty())
        return SDatasetLinkDefaultName;
    return Found->Name();
}

void TDatasetLink::SetDescription(const std::string& Value)
{
    // A text equal to the current name is stored as empty, so the caption goes on following the
    // dataset. With a dataset "Orders", setting "Orders" stores nothing, and after a rename to
    // "Sales" Caption returns "Sales"; setting "My orders" would stay fixed.
    FDescription = Value == Name() ? std::string() : Value;
}

std::string TDatasetLink::Caption() const
{
    return FDescription.empty() ? Name() : FDescription;
}

int TDatasetLink::ImageIndex() const
{
    const TLinkedDataset* Found = FindLinkedDataset();
    return Found == nullptr ? DatasetLinkDefaultImageIndex : Found->GetImageIndex();
}

void TDatasetLink::SetSubLinks(const TDatasetLinks& Value)
{
    FSubLinks->Assign(Value, nullptr);
}

void TDatasetLink::MoveUp()
{
    if (FOwner == nullptr)
        return;
    const int Index = FOwner->IndexOf(this);
    // Index 0 is already at the top, and a negative index means the owner does not list this link;
    // neither moves.
    if (Index > 0)
        FOwner->Move(Index, Index - 1);
}

void TDatasetLink::MoveDown()
{
    if (FOwner == nullptr)
        return;
    const int Index = FOwner->IndexOf(this);
    // The first test is needed because an index of -1 would pass the second in a non-empty list.
    // With 3 links, index 2 stops at 3 < 3.
    if (Index >= 0 && Index + 1 < FOwner->Count())
        FOwner->Move(Index, Index + 1);
}

// The defaults given here match those in LoadFrom; change them on both sides together, or a value
// missing from the stream will be read as something else.
void TDatasetLink::SaveTo(TPropertyStream& Stream) const
{
    Stream.WriteGUID("InterfaceID", FInterfaceID);
    Stream.WriteInteger("DatabaseID", FDatabaseID, 0);
    Stream.WriteInteger("DatasetID", FDatasetID, 0);
    Stream.WriteString("MasterFields", FMasterFields, "");
    Stream.WriteString("DetailFields", FDetailFields, "");
    Stream.WriteByte("AddMode", FAddMode, damMaster);
    FSubLinks->SaveTo(Stream);
    Stream.WriteString("Description", FDescription, "");
    Stream.WriteBoolean("ShowCaption", FShowCaption, true);
}

void TDatasetLink::LoadFrom(TPropertyStream& Stream)
{
    Stream.ReadGUID("InterfaceID", FInterfaceID);
    FDatabaseID = Stream.ReadInteger("DatabaseID", 0);
    FDatasetID = Stream.ReadInteger("DatasetID", 0);
    FMasterFields = Stream.ReadString("MasterFields", "");
    FDetailFields = Stream.ReadString("DetailFields", "");
    // The mode is held as a raw byte until its range is checked, so an unknown number does not
    // reach the enum.
    const std::uint8_t Mode = Stream.ReadByte("AddMode", damMaster);
    // A mode from a newer program is not guessed at: it makes no detail.
    FAddMode = Mode <= damAutoinc ? static_cast<TDatasetLinkAddMode>(Mode) : damNone;
    FSubLinks->LoadFrom(Stream, nullptr);
    // This must come after the ids are read, because SetDescription compares the text with Name,
    // which resolves through them. A stored text that equals the dataset's present name is
    // dropped.
    SetDescription(Stream.ReadString("Description", ""));
    FShowCaption = Stream.ReadBoolean("ShowCaption", true);
}

} // namespace ovl
