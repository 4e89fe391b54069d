// The format detection of property streams: the registry of all formats opens
// untrusted bytes in whichever format it recognises.

#include "base/streams/PropertyStreamFormats.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamOld.h"
#include "base/streams/PropertyStreamXML.h"
#include "fuzz/support/PropertyStreamSample.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Startup.h"

namespace ovl::fuzz {

// The low bit of the first byte decides CopyToMemory; the bytes after it are the stream itself.
void FuzzPropertyStreamFormats(TFuzzInput Data)
{
    TFuzzBytes Bytes(Data);
    const bool CopyToMemory = Bytes.TakeByte() & 1;
    TPropertyStreamFormats Formats;
    // Declared after Formats, so it is destroyed before the registry its units were given.
    TStartupList Startup;
    AddPropertyStreamFormatUnits(Startup, Formats);
    // The units must be added before this call, and it must come before the opening below, which
    // relies on the registered formats.
    Startup.Initialize();
    const TFuzzInput Rest = Bytes.Rest();
    auto Stream = Formats.OpenPropertyStream(
        std::make_unique<TBytesStream>(std::vector(Rest.begin(), Rest.end())), "", CopyToMemory,
        nullptr);
    ReadAndAmend(*Stream);
}

void SeedPropertyStreamFormats(TFuzzSeeds& Seeds)
{
    const TPropertyStreamClass* Formats[] = {&TPropertyStreamOld::Class(),
                                             &TPropertyStreamBinary::Class(),
                                             &TPropertyStreamXML::Class()};
    for (const TPropertyStreamClass* Format : Formats) {
        for (const std::uint8_t CopyToMemory : {0, 1}) {
            // The braces make a vector holding this one byte, the flag that
            // FuzzPropertyStreamFormats takes off first.
            std::vector<std::uint8_t> Bytes{CopyToMemory};
            const std::vector<std::uint8_t> Sample = SampleStreamBytes(*Format, CopyToMemory);
            Bytes.insert(Bytes.end(), Sample.begin(), Sample.end());
            // The flag is promoted to int, so the name ends in a digit: three formats with -0 and
            // -1 give six seeds.
            Seeds.Add(Format->ClassName() + "-" + std::to_string(CopyToMemory), std::move(Bytes));
        }
    }
}

} // namespace ovl::fuzz
