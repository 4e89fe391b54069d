// Property streams in the binary format, opened on untrusted bytes.

#include "base/streams/PropertyStreamBinary.h"

#include "fuzz/support/PropertyStreamSample.h"
#include "platform/io/StreamAdapter.h"

#include <utility>
#include <vector>

namespace ovl::fuzz {

void FuzzPropertyStreamBinary(TFuzzInput Data)
{
    FuzzPropertyStreamFormat(TPropertyStreamBinary::Class(), Data);
}

void SeedPropertyStreamBinary(TFuzzSeeds& Seeds)
{
    SeedPropertyStreamFormat(TPropertyStreamBinary::Class(), Seeds);
    // Packed blocks of zeros a thousand times their stored size: one that is
    // read whole, one beyond what is held in memory.
    for (const auto& Entry : {std::pair<const char*, int>{"packed-dense", 1 << 20},
                              std::pair<const char*, int>{"packed-beyond", 80 << 20}}) {
        const int Size = Entry.second;
        Seeds.Add(Entry.first, StreamBytes([Size](TStream& Out) {
                      TPropertyStreamBinary Stream(BorrowStream(Out), "");
                      const std::vector<std::uint8_t> Zeros(static_cast<std::size_t>(Size));
                      Stream.WriteBinary("Zeros", Zeros.data(), Size);
                      Stream.CloseAll();
                  }));
    }
}

} // namespace ovl::fuzz
