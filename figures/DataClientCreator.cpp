/*
 * Keeps the table of file types and the hook for changed data as objects of the running program,
 * reached through free functions. AddFileTypesUnit must come first, as its unit provides both
 * objects. Registering, looking up and setting the hook need them running, while a notification
 * quietly does nothing without them. The index a registration returns is the key for later lookups
 * of creator and extension.
 */
#include "figures/DataClientCreator.h"

#include "platform/rtl/ProgramUnits.h"

namespace ovl {

namespace {

constexpr const char* SFileTypesUnit = "FileTypes";

// The hook as an object of the program: a type of its own, not the bare
// function type another hook may share.
struct TDataClientChangedHookSlot {
    TDataClientChangedHook Hook;
};

} // namespace

void* TDataClientCreator::LoadClientVariantFromStream(TStream&, const std::string&) const
{
    return nullptr;
}

void* TDataClientCreator::LoadClientVariantFrom(TPropertyStream&, const std::string&) const
{
    return nullptr;
}

TFileType TFileTypeRegistry::RegisterFileType(TDataClientCreatorClass ClientCreator,
                                              const std::string& FileName,
                                              const std::string& FileNames,
                                              const std::string& DialogTitle,
                                              const std::string& FileSavePrefix,
                                              const std::string& FileExt)
{
    // The braces follow the fields of TFileTypeRegistration, where FileExt stands before
    // FileSavePrefix, the reverse of the parameters. Both are strings, so a swap would compile
    // unnoticed.
    FFileTypes.push_back(
        {ClientCreator, FileName, FileNames, DialogTitle, FileExt, FileSavePrefix});
    return Count() - 1;
}

const TFileTypeRegistration* TFileTypeRegistry::Registration(TFileType AFileType) const
{
    // The pointer leads into the vector, and a later registration may move its elements, so use it
    // at once and do not keep it.
    return AFileType >= 0 && AFileType < Count() ? &FFileTypes[AFileType] : nullptr;
}

TFileTypeRegistry& FileTypeRegistry()
{
    return TProgramUnits::Running<TFileTypeRegistry>(SFileTypesUnit);
}

TFileType RegisterFileType(TDataClientCreatorClass ClientCreator, const std::string& FileName,
                           const std::string& FileNames, const std::string& DialogTitle,
                           const std::string& FileSavePrefix, const std::string& FileExt)
{
    return FileTypeRegistry().RegisterFileType(ClientCreator, FileName, FileNames, DialogTitle,
                                               FileSavePrefix, FileExt);
}

TDataClientCreatorClass FileTypeClientCreator(TFileType AFileType)
{
    const TFileTypeRegistration* R = FileTypeRegistry().Registration(AFileType);
    // Null has two meanings here: an index out of range, or a type registered without a creator.
    return R ? R->ClientCreator : nullptr;
}

std::string FileTypeExtension(TFileType AFileType)
{
    const TFileTypeRegistration* R = FileTypeRegistry().Registration(AFileType);
    return R ? R->FileExt : std::string();
}

namespace {

TDataClientChangedHook& ChangedHook()
{
    return TProgramUnits::Running<TDataClientChangedHookSlot>(SFileTypesUnit).Hook;
}

} // namespace

void NotifyDataClientChanged(TObject* Data)
{
    // Data reloaded where no program runs have no views to tell.
    const auto* Slot = TProgramUnits::FindRunning<TDataClientChangedHookSlot>();
    // Calling an empty std::function would throw, so a slot whose hook is not set is passed over.
    if (Slot && Slot->Hook)
        Slot->Hook(Data);
}

void SetNotifyDataClientChangedHook(TDataClientChangedHook Hook)
{
    ChangedHook() = std::move(Hook);
}

void AddFileTypesUnit(TProgramUnits& Program)
{
    // The start-up code holds Program by reference, so Program must still exist when the unit
    // starts.
    Program.List().AddUnit(SFileTypesUnit, [&Program] {
        Program.Object<TFileTypeRegistry>();
        Program.Object<TDataClientChangedHookSlot>();
    });
}

} // namespace ovl
