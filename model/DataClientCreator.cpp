/*
 * Keeps one process-wide table of file types, in which a type is simply the index of its entry,
 * and one process-wide hook that hears of changed data. Both live in function-local statics built
 * on first use, so code that registers during program start finds them ready. The free functions
 * at namespace level go through that table and answer an unknown type with null or an empty
 * string.
 */
#include "model/DataClientCreator.h"

namespace ovl {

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
    // The values are matched to the record's fields by position, so their order here must follow
    // the record's and not the parameter list.
    FFileTypes.push_back(
        {ClientCreator, FileName, FileNames, DialogTitle, FileExt, FileSavePrefix});
    // The first registration gets 0, the second 1. Equal registrations are not merged: each call
    // makes a new type.
    return Count() - 1;
}

// The pointer aims into the table, which a later registration may rearrange; the lookups below
// copy what they need at once.
const TFileTypeRegistration* TFileTypeRegistry::Registration(TFileType AFileType) const
{
    return AFileType >= 0 && AFileType < Count() ? &FFileTypes[AFileType] : nullptr;
}

TFileTypeRegistry& FileTypeRegistry()
{
    static TFileTypeRegistry Registry;
    return Registry;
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
    static TDataClientChangedHook Hook;
    return Hook;
}

} // namespace

void NotifyDataClientChanged(TObject* Data)
{
    // Without a hook the notice is dropped.
    if (ChangedHook())
        ChangedHook()(Data);
}

void SetNotifyDataClientChangedHook(TDataClientChangedHook Hook)
{
    // Replaces the previous hook; an empty one turns the notices off.
    ChangedHook() = std::move(Hook);
}

} // namespace ovl
