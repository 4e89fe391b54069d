#include "triangulation/automation/OleStream.h"

#include <atomic>

namespace ovl {

int64_t TOleStream::Read(void* buffer, int64_t count)
{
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
class TStreamIntf final : public IStream {
public:
    explicit TStreamIntf(TStream& AStream) : FStream(AStream) {}

    HRESULT QueryInterface(const TGUID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid != IUnknown::IID && iid != IStream::IID)
            return E_NOINTERFACE;
        *object = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++FRefCount; }
    std::uint32_t Release() override
    {
        const std::uint32_t Count = --FRefCount;
        if (Count == 0)
            delete this;
        return Count;
    }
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
            if (Origin < soBeginning || Origin > soEnd)
                throw EStreamError(SStreamBadOrigin);
            return FStream.Seek(Offset, static_cast<TSeekOrigin>(Origin));
        });
    }

private:
    TStream& FStream;
    std::atomic<std::uint32_t> FRefCount{0};
};

} // namespace

ComPtr<IStream> MakeStreamIntf(TStream& Stream)
{
    return ComPtr<IStream>(new TStreamIntf(Stream));
}

} // namespace ovl
