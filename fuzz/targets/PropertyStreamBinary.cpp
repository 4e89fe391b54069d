// Property streams in the binary format, opened on untrusted bytes.

#include "base/PropertyStreamBinary.h"

#include "fuzz/support/PropertyStreamSample.h"

namespace ovl::fuzz {

void FuzzPropertyStreamBinary(TFuzzInput Data)
{
    FuzzPropertyStreamFormat(TPropertyStreamBinary::Class(), Data);
}

void SeedPropertyStreamBinary(TFuzzSeeds& Seeds)
{
    SeedPropertyStreamFormat(TPropertyStreamBinary::Class(), Seeds);
}

} // namespace ovl::fuzz
