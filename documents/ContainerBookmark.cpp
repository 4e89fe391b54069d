#include "documents/ContainerBookmark.h"

#include "base/StreamHelpers.h"

namespace ovl {

namespace {

// The first version whose compact form stores the id.
constexpr int IdVersion = 16;

} // namespace

void TContainerBookmark::LoadFromStreamObsolete(TStream& stream, int version, int version1Id)
{
    FViewCenter.X = ReadStreamDouble(stream);
    FViewCenter.Y = ReadStreamDouble(stream);
    FViewScale = ReadStreamDouble(stream);
    FDescription = ReadStreamString(stream);
    FId = version >= IdVersion ? ReadStreamInteger(stream) : version1Id;
}

} // namespace ovl
