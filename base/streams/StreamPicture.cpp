/*
 * Keeps a picture as the raw bytes of its stream form and copies them between memory and a stream
 * without looking inside.
 */
#include "base/streams/StreamPicture.h"

#include "platform/io/Stream.h"

namespace ovl {

TStreamPicture::~TStreamPicture() = default;

TPictureBytes::TPictureBytes(std::string AClassName, int AWidth, int AHeight)
    : FClassName(std::move(AClassName)), FWidth(AWidth), FHeight(AHeight)
{
}

void TPictureBytes::SaveToStream(TStream& Stream) const
{
    Stream.WriteBuffer(FBytes.data(), static_cast<std::int64_t>(FBytes.size()));
}

void TPictureBytes::LoadFromStream(TStream& Stream)
{
    const std::int64_t Rest = Stream.Size() - Stream.Position();
    // Filled as a local first, so a read that raises leaves the old bytes in place.
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Rest > 0 ? Rest : 0));
    Stream.ReadBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    FBytes = std::move(Bytes);
}

} // namespace ovl
