// Property streams in the old format, opened on untrusted bytes.

#include "base/streams/PropertyStreamOld.h"

#include "fuzz/support/PropertyStreamSample.h"

namespace ovl::fuzz {

void FuzzPropertyStreamOld(TFuzzInput Data)
{
    FuzzPropertyStreamFormat(TPropertyStreamOld::Class(), Data);
}

void SeedPropertyStreamOld(TFuzzSeeds& Seeds)
{
    SeedPropertyStreamFormat(TPropertyStreamOld::Class(), Seeds);
}

} // namespace ovl::fuzz
