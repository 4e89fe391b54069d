/*
 * Hands each call unchanged to the inner stream and returns its result, keeping no position or
 * buffer of its own.
 */
#include "platform/io/StreamAdapter.h"

namespace ovl {

TStreamAdapter::TStreamAdapter(TStream& stream) : FStream(&stream) {}

// FStream is declared before FOwned, so get() runs before the move empties `stream`. A null
// pointer is refused here because the forwarding methods dereference FStream unchecked.
TStreamAdapter::TStreamAdapter(std::unique_ptr<TStream> stream)
    : FStream(stream.get()), FOwned(std::move(stream))
{
    if (!FStream)
        throw EStreamError("No stream to adapt");
}

TStreamAdapter::~TStreamAdapter() = default;

int64_t TStreamAdapter::Read(void* buffer, int64_t count)
{
    return FStream->Read(buffer, count);
}

int64_t TStreamAdapter::Write(const void* buffer, int64_t count)
{
    return FStream->Write(buffer, count);
}

int64_t TStreamAdapter::Seek(int64_t offset, TSeekOrigin origin)
{
    return FStream->Seek(offset, origin);
}

int64_t TStreamAdapter::Size()
{
    return FStream->Size();
}

void TStreamAdapter::SetSize(int64_t newSize)
{
    FStream->SetSize(newSize);
}

void TStreamAdapter::Flush()
{
    FStream->Flush();
}

std::unique_ptr<TStream> BorrowStream(TStream& stream)
{
    return std::make_unique<TStreamAdapter>(stream);
}

} // namespace ovl
