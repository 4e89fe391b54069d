/*
 * Joins the two stream models in both directions: TOleStream turns stream calls into calls on a
 * client's interface, and TStreamIntf offers a stream of the program as such an interface.
 * Failures change form on the way, from results into exceptions and back.
 */
#include "triangulation/automation/OleStream.h"

#include "platform/automation/RefCounted.h"

namespace ovl {

int64_t TOleStream::Read(void* buffer, int64_t count)
{
    // A count of zero or less is answered with 0 without calling the client.
    return count <= 0 ? 0 : FStream->Read(buffer, count).Value();
}

int64_t TOleStream::Write(const void* buffer, int64_t count)
{
    return count <= 0 ? 0 : FStream->Write(buffer, count).Value();
}

int64_t TOleStream::Seek(int64_t offset, TSeekOrigin origin)
{
    return FStream->Seek(offset, static_cast<std::int32_t>(origin)).Value();
}

namespace {

// IStream over a borrowed TStream; frees itself with its last reference.
class TStreamIntf final : public TRefCounted<IStream> {
public:
    explicit TStreamIntf(TStream& AStream) : FStream(AStream) {}

    ComResult<std::int64_t> Read(void* Buffer, std::int64_t Count) override
    {
        return SafeCall([&] { return FStream.Read(Buffer, Count); });
    }
    ComResult<std::int64_t> Write(const void* Buffer, std::int64_t Count) override
    {
        return SafeCall([&] { return FStream.Write(Buffer, Count); });
    }
    ComResult<std::int64_t> Seek(std::int64_t Offset, std::int32_t Origin) override
    {
        return SafeCall([&] {
            // Tested before the cast, so that an origin such as 3 never becomes a TSeekOrigin
            // value.
            if (Origin < soBeginning || Origin > soEnd)
                throw EStreamError(SStreamBadOrigin);
            return FStream.Seek(Offset, static_cast<TSeekOrigin>(Origin));
        });
    }

private:
    TStream& FStream;
};

} // namespace

ComPtr<IStream> MakeStreamIntf(TStream& Stream)
{
    return ComPtr<IStream>(new TStreamIntf(Stream));
}

} // namespace ovl
