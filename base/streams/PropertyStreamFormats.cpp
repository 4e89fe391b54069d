/*
 * Recognises the storage format of a property stream and opens it, by asking format descriptors in
 * a fixed order. Start-up units put the descriptors into the registry; detection walks that list
 * and takes the first one that accepts the data, and the opening routines hand the stream to its
 * Create, which owns it from then on. Registration therefore has to run before detection,
 * otherwise just the default format is asked. The registry stores bare pointers, so the
 * descriptors must outlive it.
 */
#include "base/streams/PropertyStreamFormats.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamOld.h"
#include "base/streams/PropertyStreamXML.h"
#include "base/streams/StreamHelpers.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Startup.h"

#include <algorithm>

namespace ovl {

namespace {

/// Access bits of a file mode (read, write, read-write).
constexpr std::uint16_t AccessMask = 0x000F;

} // namespace

TPropertyStreamClass::~TPropertyStreamClass() = default;

bool TPropertyStreamClass::IsValidFile(const std::string& FileName,
                                       const std::string& StreamType) const
{
    // Catches the common exception base, so a missing file, a sharing conflict and a failure
    // inside the check all answer false.
    try {
        TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
        return IsValidStream(File, StreamType);
    } catch (const Exception&) {
        return false;
    }
}

std::unique_ptr<TPropertyStream>
TPropertyStreamClass::CreateInMemory(const std::string& StreamType) const
{
    return Create(std::make_unique<TMemoryStream>(), StreamType);
}

TPropertyStreamFormats::TPropertyStreamFormats() : FDefaultClass(&TPropertyStreamOld::Class()) {}

TPropertyStreamFormats::TPropertyStreamFormats(const TPropertyStreamClass& DefaultClass)
    : FDefaultClass(&DefaultClass)
{
}

void TPropertyStreamFormats::RegisterPropertyStreamClass(const TPropertyStreamClass& Class)
{
    // Descriptors are compared by address; a second registration keeps the first place in the
    // detection order.
    if (std::find(FClasses.begin(), FClasses.end(), &Class) == FClasses.end())
        FClasses.push_back(&Class);
}

const TPropertyStreamClass*
TPropertyStreamFormats::FindPropertyStreamClass(TStream& Stream,
                                                const std::string& StreamType) const
{
    if (FClasses.empty())
        return FDefaultClass->IsValidStream(Stream, StreamType) ? FDefaultClass : nullptr;
    for (const TPropertyStreamClass* Class : FClasses)
        if (Class->IsValidStream(Stream, StreamType))
            return Class;
    return nullptr;
}

const TPropertyStreamClass*
TPropertyStreamFormats::FindPropertyStreamClassOfFile(const std::string& FileName,
                                                      const std::string& StreamType) const
{
    try {
        TFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
        // Just stream errors become nullptr here; another kind of exception from a format's check
        // passes to the caller, unlike in IsValidFile.
        return FindPropertyStreamClass(File, StreamType);
    } catch (const EStreamError&) {
        return nullptr;
    }
}

std::unique_ptr<TPropertyStream>
TPropertyStreamFormats::OpenPropertyStream(std::unique_ptr<TStream> Stream,
                                           const std::string& StreamType, bool CopyToMemory,
                                           const TPropertyStreamClass* FormatClass) const
{
    if (!Stream)
        return nullptr;
    const std::int64_t Size = Stream->Size();
    Stream->SetPosition(0);
    // An empty stream is used as it is: the format starts a new stream there, and the items
    // written must reach Stream itself, not a memory copy.
    if (CopyToMemory && Size > 0) {
        auto Memory = std::make_unique<TMemoryStream>();
        Memory->LoadFromStream(*Stream);
        Memory->SetPosition(0);
        // The assignment releases the source; from here on writes change just the copy in memory.
        Stream = std::move(Memory);
    }
    const TPropertyStreamClass* Class = FormatClass;
    if (!Class) {
        Class = FindPropertyStreamClass(*Stream, StreamType);
        // Nothing recognised means either empty data, where the default format starts anew, or
        // foreign data, which the old format, for one, refuses by raising.
        if (!Class)
            Class = FDefaultClass;
    }
    return Class->Create(std::move(Stream), StreamType);
}

std::unique_ptr<TPropertyStream>
TPropertyStreamFormats::OpenPropertyStreamOnStream(TStream& Stream, const std::string& StreamType,
                                                   bool CopyToMemory,
                                                   const TPropertyStreamClass* FormatClass) const
{
    return OpenPropertyStream(BorrowStream(Stream), StreamType, CopyToMemory, FormatClass);
}

std::unique_ptr<TPropertyStream>
TPropertyStreamFormats::OpenPropertyStreamFile(const std::string& FileName, std::uint16_t Mode,
                                               const std::string& StreamType,
                                               const TPropertyStreamClass* FormatClass) const
{
    if (Mode == fmCreate)
        return OpenPropertyStream(CreateOrTruncateFileStream(FileName, Mode), StreamType, false,
                                  FormatClass);
    // An access bit that is set asks for writing; sharing flags lie above the mask and pass.
    // fmOpenRead | fmShareDenyWrite gives 0 here, fmOpenReadWrite does not.
    if ((Mode & AccessMask) != 0)
        throw EPropertyStreamError(SPropertyStreamFileMode);
    // Opened first, so that a file that cannot be opened says why.
    auto File = std::make_unique<TFileStream>(FileName, Mode);
    const TPropertyStreamClass* Class = FormatClass;
    // A named format must accept the data itself; without one, detection fills Class inside the
    // condition. Unlike OpenPropertyStream there is no fallback to the default format, so data
    // that no format recognises are refused.
    if (Class ? !Class->IsValidStream(*File, StreamType)
              : !(Class = FindPropertyStreamClass(*File, StreamType)))
        throw EPropertyStreamError(SPropertyStreamFileFormat);
    return Class->Create(std::move(File), StreamType);
}

std::unique_ptr<TPropertyStream>
TPropertyStreamFormats::CreateMemoryPropertyStream(const std::string& StreamType,
                                                   const TPropertyStreamClass* FormatClass) const
{
    return (FormatClass ? FormatClass : FDefaultClass)->CreateInMemory(StreamType);
}

void AddPropertyStreamFormatUnit(TStartupList& List, TPropertyStreamFormats& Formats,
                                 const TPropertyStreamClass& Class)
{
    // The lambda keeps references and runs when the list is initialised, not now.
    List.AddUnit(Class.ClassName(),
                 [&Formats, &Class] { Formats.RegisterPropertyStreamClass(Class); });
}

void AddPropertyStreamFormatUnits(TStartupList& List, TPropertyStreamFormats& Formats)
{
    AddPropertyStreamFormatUnit(List, Formats, TPropertyStreamOld::Class());
    AddPropertyStreamFormatUnit(List, Formats, TPropertyStreamBinary::Class());
    AddPropertyStreamFormatUnit(List, Formats, TPropertyStreamXML::Class());
}

} // namespace ovl
