/*
 * Keeps an ordered list of links that it owns through raw pointers. Links come and go by their own
 * construction and destruction: a link made with the list as owner appears in it, and deleting the
 * link makes it leave through Detach, so the code here rarely edits the vector itself. Copying
 * runs through the stored form, with Assign writing the source to memory and LoadFrom reading it
 * back.
 */
#include "databases/interfaces/DatasetLinks.h"

#include "base/streams/PropertyDirScope.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatasetLink.h"
#include "databases/linked/LinkedDatabase.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

namespace ovl {

TDatasetLinks::~TDatasetLinks()
{
    Clear();
}

TDatasetLink& TDatasetLinks::Links(int Index) const
{
    // A negative Index becomes a huge unsigned value, so at() rejects it too, with
    // std::out_of_range rather than the EListError of Delete and Move.
    return *FLinks.at(static_cast<std::size_t>(Index));
}

int TDatasetLinks::IndexOf(const TDatasetLink* Link) const
{
    auto It = std::find(FLinks.begin(), FLinks.end(), Link);
    return It == FLinks.end() ? -1 : static_cast<int>(It - FLinks.begin());
}

TDatasetLink& TDatasetLinks::Add(TDatasetLinks* ATempOwner)
{
    // The constructor attaches the link to this list, so pushing it here as well would enter it
    // twice.
    auto* Link = new TDatasetLink(this, ATempOwner);
    std::vector<TDatabaseInterface*> Interfaces;
    GetAvailableInterfaces(Interfaces);
    if (Interfaces.size() == 1 && Interfaces.front() != nullptr) {
        TDatabaseInterface& Only = *Interfaces.front();
        Link->SetInterfaceID(Only.Id());
        if (Only.DatabaseCount() == 1)
            Link->SetDatabaseID(Only.Databases(0).Id());
    }
    return *Link;
}

void TDatasetLinks::Delete(int Index)
{
    if (Index < 0)
        return;
    if (Index >= Count())
        throw EListError(Format(SListIndexError, Index));
    // The destructor takes the pointer out of FLinks; a second erase here would hit the neighbour
    // that moved into its place.
    delete FLinks[static_cast<std::size_t>(Index)];
}

void TDatasetLinks::Clear()
{
    while (!FLinks.empty()) {
        TDatasetLink* Last = FLinks.back();
        FLinks.pop_back();
        // With the pointer already popped and the owner cleared, the destructor has no list left
        // to leave.
        Last->FOwner = nullptr;
        delete Last;
    }
}

void TDatasetLinks::Move(int FromIndex, int ToIndex)
{
    if (FromIndex < 0 || FromIndex >= Count())
        throw EListError(Format(SListIndexError, FromIndex));
    if (ToIndex < 0 || ToIndex >= Count())
        throw EListError(Format(SListIndexError, ToIndex));
    TDatasetLink* Link = FLinks[static_cast<std::size_t>(FromIndex)];
    // ToIndex counts after the removal: moving 0 to 2 in A B C D leaves B C D, then gives B C A D.
    FLinks.erase(FLinks.begin() + FromIndex);
    FLinks.insert(FLinks.begin() + ToIndex, Link);
}

void TDatasetLinks::Assign(const TDatasetLinks& Source, TDatasetLinks* ATempOwner)
{
    // Source is written out whole before anything is read, so a list given
    // itself is read back too, its links taking ATempOwner.
    TBytesStream Bytes;
    {
        auto P = TPropertyStreamBinary::Class().Create(BorrowStream(Bytes), "");
        Source.SaveTo(*P);
        P->CloseAll();
    }
    Bytes.SetPosition(0);
    auto P = TPropertyStreamBinary::Class().Create(BorrowStream(Bytes), "");
    P->OpenRoot();
    LoadFrom(*P, ATempOwner);
}

void TDatasetLinks::GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) const
{
    L.clear();
}

void TDatasetLinks::GetAvailableInterfaces(TStrings& L) const
{
    L.Clear();
    std::vector<TDatabaseInterface*> Interfaces;
    // The call is virtual, so a derived list's choice of interfaces is the one shown.
    GetAvailableInterfaces(Interfaces);
    for (TDatabaseInterface* Interface : Interfaces)
        if (Interface != nullptr)
            L.AddObject(Interface->Location(), Interface);
}

void TDatasetLinks::GetAvailableFields(TStrings& S, int /*DefId*/) const
{
    S.Clear();
}

void TDatasetLinks::SaveTo(TPropertyStream& Stream) const
{
    Stream.WriteInteger("Count", Count(), 0);
    for (int I = 0; I < Count(); ++I) {
        Stream.CreateDir("Link_%d", I);
        Links(I).SaveTo(Stream);
        Stream.Close();
    }
}

void TDatasetLinks::LoadFrom(TPropertyStream& Stream, TDatasetLinks* ATempOwner)
{
    Clear();
    // Count only bounds the directory numbers tried: with 3 stored and Link_1 missing, Link_0 and
    // Link_2 end up at positions 0 and 1.
    const int Stored = Stream.ReadInteger("Count", 0);
    for (int I = 0; I < Stored; ++I) {
        TPropertyDirScope Dir(Stream, Format("Link_%d", I));
        if (!Dir.Opened())
            continue;
        // The list owns the link before it is read, so a failing read leaks nothing and keeps the
        // links read so far.
        auto* Link = new TDatasetLink(this, ATempOwner);
        Link->LoadFrom(Stream);
    }
}

void TDatasetLinks::Detach(const TDatasetLink* Link)
{
    auto It = std::find(FLinks.begin(), FLinks.end(), Link);
    if (It != FLinks.end())
        FLinks.erase(It);
}

} // namespace ovl
