// Property streams in the XML format, opened on untrusted bytes.

#include "base/streams/PropertyStreamXML.h"

#include "fuzz/support/PropertyStreamSample.h"

namespace ovl::fuzz {

void FuzzPropertyStreamXML(TFuzzInput Data)
{
    FuzzPropertyStreamFormat(TPropertyStreamXML::Class(), Data);
}

void SeedPropertyStreamXML(TFuzzSeeds& Seeds)
{
    SeedPropertyStreamFormat(TPropertyStreamXML::Class(), Seeds);
}

} // namespace ovl::fuzz
