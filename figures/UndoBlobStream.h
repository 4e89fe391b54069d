#pragma once
// The stream an undo step of an element's state is written to. A history of
// thousands of such steps must not hold a file descriptor each (a process
// has about a thousand), and the states are small: the bytes stay in memory,
// where the history's budget weighs them.

#include "platform/io/FileStream.h"

#include <cstdint>
#include <vector>

namespace ovl {

/// A handle stream without a handle: its bytes live in memory. Handle()
/// answers -1. Not thread-safe.
class TUndoBlobStream : public THandleStream {
public:
    TUndoBlobStream() = default;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override;
    /// Cuts or extends the bytes (with zeros) and leaves the position at
    /// newSize.
    void SetSize(int64_t newSize) override;
    /// Bytes the stream holds in memory, for the history's budget.
    std::int64_t HeldBytes() const { return static_cast<std::int64_t>(FBytes.capacity()); }

private:
    std::vector<std::uint8_t> FBytes;
    std::int64_t FPosition = 0;
};

} // namespace ovl
