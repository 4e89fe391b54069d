/*
 * Answers automation calls about one database interface by running them on the TDatabaseInterface
 * that the constructor attaches without owning. The members share that one twin reference: Do runs
 * an action, while Call also takes the value to return once the interface is gone, so a caller may
 * hold the twin longer than the object lives. Databases and the containing set are handed out as
 * twins in turn, and loading, saving and the clipboard use the formats held by the interface
 * itself.
 */
#include "databases/automation/DatabaseInterfaceTwin.h"

#include "databases/automation/DatabaseInterfacesTwin.h"
#include "databases/automation/LinkedTwins.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatabaseInterfaces.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Guid.h"

namespace ovl {

TCDatabaseInterface::TCDatabaseInterface(TDatabaseInterface* AInterface)
{
    // The second argument is the ownership flag: with false, the last release of the twin leaves
    // the interface alive for its real owner.
    FDatabaseInterface.Attach(AInterface, false);
}

ComPtr<IDatabaseInterface> Com(TDatabaseInterface& Interface)
{
    // Asking again for the same interface gives the twin already made for it, so callers must not
    // expect a fresh object with a state of its own.
    return TwinOf<TCDatabaseInterface, IDatabaseInterface>(Interface);
}

// Each member forwards to the interface; the first argument of Call is the
// answer once the interface is gone.

ComResult<void> TCDatabaseInterface::SaveCopyTo(const std::string& FileName)
{
    // The formats are read inside the lambda because they belong to the interface and can be
    // reached only while it exists; the other loading, saving, copying and pasting members do the
    // same.
    return FDatabaseInterface.Do([&](auto& i) { i.SaveCopyTo(FileName, i.StorageFormats()); });
}

ComResult<void> TCDatabaseInterface::LoadFromFile(const std::string& FileName)
{
    return FDatabaseInterface.Do([&](auto& i) { i.LoadFromFile(FileName, i.StorageFormats()); });
}

ComResult<void> TCDatabaseInterface::Save()
{
    return FDatabaseInterface.Do([](auto& i) { i.Save(i.StorageFormats()); });
}

ComResult<void> TCDatabaseInterface::SaveAsToFile(const std::string& FileName)
{
    return FDatabaseInterface.Do([&](auto& i) { i.SaveAsToFile(FileName, i.StorageFormats()); });
}

ComResult<void> TCDatabaseInterface::LoadFromAs(const std::string& FileName)
{
    // Reading a file makes it the interface's file.
    return FDatabaseInterface.Do([&](auto& i) { i.LoadFromFile(FileName, i.StorageFormats()); });
}

ComResult<void> TCDatabaseInterface::CopyToClipboard()
{
    return FDatabaseInterface.Do([](auto& i) { i.CopyToClipboard(i.StorageFormats()); });
}

ComResult<void> TCDatabaseInterface::PasteFromClipboard()
{
    return FDatabaseInterface.Do([](auto& i) { i.PasteFromClipboard(i.StorageFormats()); });
}

ComResult<bool> TCDatabaseInterface::CanPasteFromClipboard()
{
    return FDatabaseInterface.Call(false, [](auto& i) { return i.CanPasteFromClipboard(); });
}

ComResult<ComPtr<ILinkedDatabase>>
TCDatabaseInterface::FindDatabase(const std::string& DatabaseName)
{
    return FDatabaseInterface.Call(ComPtr<ILinkedDatabase>(), [&](auto& i) {
        // A search may find nothing. ComOrNil takes that pointer as it is, whereas Com needs a
        // reference, so a plain Com here would have to dereference null.
        return ComOrNil(i.FindDatabase(DatabaseName, nullptr));
    });
}

ComResult<ComPtr<ILinkedDatabase>> TCDatabaseInterface::FindDatabaseByID(std::int32_t DatabaseID)
{
    return FDatabaseInterface.Call(ComPtr<ILinkedDatabase>(), [&](auto& i) {
        return ComOrNil(i.FindDatabase(DatabaseID, nullptr));
    });
}

ComResult<void> TCDatabaseInterface::Clear()
{
    return FDatabaseInterface.Do([](auto& i) { i.Clear(); });
}

ComResult<std::int32_t> TCDatabaseInterface::GetDatabaseCount()
{
    return FDatabaseInterface.Call(0, [](auto& i) { return i.DatabaseCount(); });
}

ComResult<ComPtr<ILinkedDatabase>> TCDatabaseInterface::GetDatabase(std::int32_t Index)
{
    // Index reaches the interface unchecked, and Com takes a reference, so what an index out of
    // range does is decided by Databases and not here.
    return FDatabaseInterface.Call(ComPtr<ILinkedDatabase>(),
                                   [&](auto& i) { return Com(i.Databases(Index)); });
}

ComResult<std::string> TCDatabaseInterface::GetFileName()
{
    return FDatabaseInterface.Call(std::string(), [](auto& i) { return i.FileName(); });
}

ComResult<std::string> TCDatabaseInterface::GetName()
{
    return FDatabaseInterface.Call(std::string(), [](auto& i) { return i.Name(); });
}

ComResult<void> TCDatabaseInterface::SetName(const std::string& Value)
{
    return FDatabaseInterface.Do([&](auto& i) { i.SetName(Value); });
}

ComResult<std::string> TCDatabaseInterface::GetPassword()
{
    return FDatabaseInterface.Call(std::string(), [](auto& i) { return i.Password(); });
}

ComResult<void> TCDatabaseInterface::SetPassword(const std::string& Value)
{
    return FDatabaseInterface.Do([&](auto& i) { i.SetPassword(Value); });
}

ComResult<std::string> TCDatabaseInterface::GetCopyright()
{
    return FDatabaseInterface.Call(std::string(), [](auto& i) { return i.Copyright(); });
}

ComResult<void> TCDatabaseInterface::SetCopyright(const std::string& Value)
{
    return FDatabaseInterface.Do([&](auto& i) { i.SetCopyright(Value); });
}

ComResult<std::string> TCDatabaseInterface::GetLocation()
{
    return FDatabaseInterface.Call(std::string(), [](auto& i) { return i.Location(); });
}

ComResult<bool> TCDatabaseInterface::GetProtected()
{
    // A vanished interface reports itself as protected, the restrictive answer; GetInternal
    // likewise falls back to true, while GetModified falls back to false.
    return FDatabaseInterface.Call(true, [](auto& i) { return i.Protected(); });
}

ComResult<bool> TCDatabaseInterface::GetModified()
{
    return FDatabaseInterface.Call(false, [](auto& i) { return i.Modified(); });
}

ComResult<void> TCDatabaseInterface::SetModified(bool Value)
{
    return FDatabaseInterface.Do([&](auto& i) { i.SetModified(Value); });
}

ComResult<std::string> TCDatabaseInterface::GetAuthor()
{
    return FDatabaseInterface.Call(std::string(), [](auto& i) { return i.Author(); });
}

ComResult<void> TCDatabaseInterface::SetAuthor(const std::string& Value)
{
    return FDatabaseInterface.Do([&](auto& i) { i.SetAuthor(Value); });
}

ComResult<std::string> TCDatabaseInterface::GetNotes()
{
    return FDatabaseInterface.Call(std::string(), [](auto& i) { return i.Notes(); });
}

ComResult<void> TCDatabaseInterface::SetNotes(const std::string& Value)
{
    return FDatabaseInterface.Do([&](auto& i) { i.SetNotes(Value); });
}

ComResult<bool> TCDatabaseInterface::GetInternal()
{
    return FDatabaseInterface.Call(true, [](auto& i) { return i.Internal(); });
}

ComResult<ComPtr<IDatabaseInterfaces>> TCDatabaseInterface::GetInterfaces()
{
    return FDatabaseInterface.Call(ComPtr<IDatabaseInterfaces>(), [](auto& i) {
        // Two absences differ here: a twin whose interface is gone answers an empty reference, but
        // a live interface outside a set raises SInterfaceInNoSet. The test must come before the
        // dereference below, which would otherwise go through a null pointer.
        if (!i.Interfaces())
            throw Exception(SInterfaceInNoSet);
        return Com(*i.Interfaces());
    });
}

ComResult<std::string> TCDatabaseInterface::GetID()
{
    // The identifier leaves as text, the form that FindInterfaceByID of the set's twin turns back
    // with StringToGUID.
    return FDatabaseInterface.Call(std::string(), [](auto& i) { return GUIDToString(i.Id()); });
}

} // namespace ovl
