#pragma once
// An ordered list of dataset links. The list's owner (a layer, a browser, a
// document) derives from it to say which database interfaces its links may
// use and which of its fields a master side offers.

#include "platform/automation/TwinSlot.h"

#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TDatabaseInterface;
class TDatasetLink;
class TPropertyStream;
class TStrings;

class TDatasetLinks {
public:
    TDatasetLinks() = default;
    /// Frees the links, last first.
    virtual ~TDatasetLinks();
    TDatasetLinks(const TDatasetLinks&) = delete;
    TDatasetLinks& operator=(const TDatasetLinks&) = delete;

    int Count() const { return static_cast<int>(FLinks.size()); }
    /// Link Index, 0 <= Index < Count.
    TDatasetLink& Links(int Index) const;
    /// Position of Link in the list; -1 when absent.
    int IndexOf(const TDatasetLink* Link) const;

    /// A new link at the end, owned by the list, with ATempOwner as its
    /// temporary owner. When exactly one interface is available its id is
    /// taken, and when that interface holds exactly one database, its id.
    TDatasetLink& Add(TDatasetLinks* ATempOwner);
    /// Frees link Index; nothing for a negative Index; raises EListError
    /// past the end.
    void Delete(int Index);
    /// Frees every link, last first.
    void Clear();
    /// Moves a link within the list; raises EListError for an index outside it.
    void Move(int FromIndex, int ToIndex);
    /// Copies Source's links through their stored form; the copies get
    /// ATempOwner as their temporary owner.
    void Assign(const TDatasetLinks& Source, TDatasetLinks* ATempOwner);

    /// The interfaces the links may use (not owned); the base offers none.
    virtual void GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) const;
    /// Clears L and adds each available interface's Location with the
    /// interface as its object.
    void GetAvailableInterfaces(TStrings& L) const;
    /// Clears S and adds the field names a master side offers for DefId;
    /// the base offers none.
    virtual void GetAvailableFields(TStrings& S, int DefId) const;

    /// Writes "Count" and a directory "Link_<i>" per link.
    void SaveTo(TPropertyStream& Stream) const;
    /// Frees the present links, then reads a link from each "Link_<i>"
    /// directory that exists, with ATempOwner as its temporary owner. A
    /// failure while reading passes on.
    void LoadFrom(TPropertyStream& Stream, TDatasetLinks* ATempOwner);

    /// The automation twin's slot.
    TTwinSlot& ComSlot() { return FCom; }

private:
    friend class TDatasetLink;

    /// Takes a new link at the end (its constructor calls it).
    void Attach(TDatasetLink* Link) { FLinks.push_back(Link); }
    /// Forgets Link (its destructor calls it).
    void Detach(const TDatasetLink* Link);

    std::vector<TDatasetLink*> FLinks; ///< owned
    TTwinSlot FCom;
};

} // namespace ovl
