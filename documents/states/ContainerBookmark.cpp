#include "documents/states/ContainerBookmark.h"

#include "base/streams/StreamHelpers.h"

namespace ovl {

namespace {

// The first version whose compact form stores the id.
constexpr int IdVersion = 16;

} // namespace

void TContainerBookmark::LoadFromStreamObsolete(TStream& stream, int version, int version1Id)
{
    // Everything is read before anything changes: a cut record leaves the
    // bookmark as it was.
    TFlatPoint center{0, 0};
    center.X = ReadStreamDouble(stream);
    center.Y = ReadStreamDouble(stream);
    const double scale = ReadStreamDouble(stream);
    auto description = ReadStreamString(stream);
    const int id = version >= IdVersion ? ReadStreamInteger(stream) : version1Id;
    FViewCenter = center;
    FViewScale = scale;
    FDescription = std::move(description);
    FId = id;
}

} // namespace ovl
