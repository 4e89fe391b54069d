/*
 * Answers automation calls about a program's set of database interfaces by running them on the
 * attached TDatabaseInterfaces, which stays owned elsewhere. Calls go in as names, positions or
 * GUID text, and the objects found come back as twins rather than raw pointers. Members that
 * create an interface use Com directly, while searches go through a helper that lets an empty
 * result through. After the set is gone, members with a result answer an empty reference, zero or
 * false.
 */
#include "databases/automation/DatabaseInterfacesTwin.h"

#include "databases/automation/DatabaseInterfaceTwin.h"
#include "databases/automation/LinkedTwins.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatabaseInterfaces.h"
#include "platform/rtl/Guid.h"

namespace ovl {

namespace {

// Turns a search result into an answer: null becomes an empty reference, so not finding an
// interface is no error, and another pointer gives that interface's twin.
ComPtr<IDatabaseInterface> TwinOrNil(TDatabaseInterface* Interface)
{
    return Interface ? Com(*Interface) : ComPtr<IDatabaseInterface>();
}

} // namespace

TCDatabaseInterfaces::TCDatabaseInterfaces(TDatabaseInterfaces* AInterfaces)
{
    // Not owned: releasing the twin leaves the set in place.
    FDatabaseInterfaces.Attach(AInterfaces, false);
}

ComPtr<IDatabaseInterfaces> Com(TDatabaseInterfaces& Interfaces)
{
    return TwinOf<TCDatabaseInterfaces, IDatabaseInterfaces>(Interfaces);
}

// Each member forwards to the set; the first argument of Call is the answer
// once the set is gone.

ComResult<ComPtr<IDatabaseInterface>> TCDatabaseInterfaces::AddNew()
{
    // AddNew yields the interface itself and not a pointer that may be null, so Com can take it
    // without TwinOrNil; AddFromFile and PasteFromClipboard rely on the same.
    return FDatabaseInterfaces.Call(ComPtr<IDatabaseInterface>(),
                                    [](auto& s) { return Com(s.AddNew()); });
}

ComResult<ComPtr<IDatabaseInterface>> TCDatabaseInterfaces::AddFromFile(const std::string& FileName)
{
    return FDatabaseInterfaces.Call(ComPtr<IDatabaseInterface>(),
                                    [&](auto& s) { return Com(s.AddFromFile(FileName)); });
}

ComResult<void> TCDatabaseInterfaces::Delete(std::int32_t Index)
{
    return FDatabaseInterfaces.Do([&](auto& s) { s.Delete(Index); });
}

ComResult<void> TCDatabaseInterfaces::MakeInternal(std::int32_t Index)
{
    return FDatabaseInterfaces.Do([&](auto& s) { s.MakeInternal(Index); });
}

ComResult<void> TCDatabaseInterfaces::Clear()
{
    return FDatabaseInterfaces.Do([](auto& s) { s.Clear(); });
}

ComResult<ComPtr<IDatabaseInterface>>
TCDatabaseInterfaces::FindInterfaceByID(const std::string& InterfaceID)
{
    return FDatabaseInterfaces.Call(ComPtr<IDatabaseInterface>(), [&](auto& s) {
        // The text is parsed inside the lambda, so it is looked at only while the set exists: with
        // the set gone, even malformed text answers an empty reference instead of a parsing error.
        return TwinOrNil(s.FindInterface(StringToGUID(InterfaceID)));
    });
}

ComResult<ComPtr<IDatabaseInterface>>
TCDatabaseInterfaces::FindInterface(const std::string& InterfaceName)
{
    return FDatabaseInterfaces.Call(ComPtr<IDatabaseInterface>(), [&](auto& s) {
        return TwinOrNil(s.FindInterface(InterfaceName));
    });
}

ComResult<ComPtr<ILinkedDatabase>>
TCDatabaseInterfaces::FindDatabaseByID(const std::string& InterfaceID, std::int32_t DatabaseID)
{
    return FDatabaseInterfaces.Call(ComPtr<ILinkedDatabase>(), [&](auto& s) {
        return ComOrNil(s.FindDatabase(StringToGUID(InterfaceID), DatabaseID));
    });
}

ComResult<ComPtr<ILinkedDatabase>>
TCDatabaseInterfaces::FindDatabase(const std::string& InterfaceName,
                                   const std::string& DatabaseName)
{
    return FDatabaseInterfaces.Call(ComPtr<ILinkedDatabase>(), [&](auto& s) {
        return ComOrNil(s.FindDatabase(InterfaceName, DatabaseName));
    });
}

ComResult<ComPtr<ILinkedDataset>>
TCDatabaseInterfaces::FindDatasetByID(const std::string& InterfaceID, std::int32_t DatabaseID,
                                      std::int32_t DatasetID)
{
    return FDatabaseInterfaces.Call(ComPtr<ILinkedDataset>(), [&](auto& s) {
        // Only the interface is named by a GUID; the database and dataset numbers are passed on as
        // they came. An empty answer does not say which of the three was missing.
        return ComOrNil(s.FindDataset(StringToGUID(InterfaceID), DatabaseID, DatasetID));
    });
}

ComResult<ComPtr<ILinkedDataset>>
TCDatabaseInterfaces::FindDataset(const std::string& InterfaceName, const std::string& DatabaseName,
                                  const std::string& DatasetName)
{
    return FDatabaseInterfaces.Call(ComPtr<ILinkedDataset>(), [&](auto& s) {
        return ComOrNil(s.FindDataset(InterfaceName, DatabaseName, DatasetName));
    });
}

ComResult<ComPtr<IDatabaseInterface>> TCDatabaseInterfaces::PasteFromClipboard()
{
    return FDatabaseInterfaces.Call(ComPtr<IDatabaseInterface>(),
                                    [](auto& s) { return Com(s.PasteFromClipboard()); });
}

ComResult<bool> TCDatabaseInterfaces::CanPasteFromClipboard()
{
    return FDatabaseInterfaces.Call(false, [](auto& s) { return s.CanPasteFromClipboard(); });
}

ComResult<std::int32_t> TCDatabaseInterfaces::GetCount()
{
    return FDatabaseInterfaces.Call(0, [](auto& s) { return s.Count(); });
}

ComResult<ComPtr<IDatabaseInterface>> TCDatabaseInterfaces::GetInterface(std::int32_t Index)
{
    // Interfaces(Index) gives a pointer, so null is passed on as an empty reference; the range of
    // Index is left to the set.
    return FDatabaseInterfaces.Call(ComPtr<IDatabaseInterface>(),
                                    [&](auto& s) { return TwinOrNil(s.Interfaces(Index)); });
}

} // namespace ovl
