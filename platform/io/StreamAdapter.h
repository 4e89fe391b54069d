#pragma once
// A stream that stands for another one, owning it or only borrowing it, so
// that a holder can keep every stream the same way (a std::unique_ptr) and
// still leave a caller's stream to the caller.

#include "platform/io/Stream.h"

#include <memory>

namespace ovl {

/// Whether an adapter deletes the stream it stands for.
enum TStreamOwnership {
    soReference, ///< borrowed: the caller keeps and deletes the stream
    soOwned,     ///< owned: deleted with the adapter
};

/// Passes every call on to an inner stream.
class TStreamAdapter : public TStream {
public:
    /// Borrows `stream`, which must outlive the adapter.
    explicit TStreamAdapter(TStream& stream);
    /// Owns `stream` (not null).
    explicit TStreamAdapter(std::unique_ptr<TStream> stream);
    ~TStreamAdapter() override;

    /// The inner stream.
    TStream& Stream() const { return *FStream; }
    /// soOwned when the adapter deletes the inner stream.
    TStreamOwnership Ownership() const { return FOwned ? soOwned : soReference; }

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    void SetSize(int64_t newSize) override;
    void Flush() override;

private:
    TStream* FStream;
    std::unique_ptr<TStream> FOwned;
};

/// A stream to own that only borrows `stream` (the caller keeps it).
std::unique_ptr<TStream> BorrowStream(TStream& stream);

} // namespace ovl
