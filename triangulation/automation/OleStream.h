#pragma once
// The bridges between the automation byte stream (IStream) and TStream.

#include "platform/io/Stream.h"
#include "typelibs/core/StreamIntf.h"

namespace ovl {

/// Message of a seek origin outside 0..2.
inline constexpr const char* SStreamBadOrigin = "Недопустимое начало отсчёта смещения в потоке";

/// A TStream over a client's IStream; a failing member raises EOleException
/// with its code and message.
class TOleStream final : public TStream {
public:
    explicit TOleStream(ComPtr<IStream> AStream) : FStream(std::move(AStream)) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;

private:
    ComPtr<IStream> FStream;
};

/// An IStream over a TStream that the caller keeps alive while the
/// interface is in use.
ComPtr<IStream> MakeStreamIntf(TStream& Stream);

} // namespace ovl
