#pragma once
// Streams over bytes held in memory.

#include "platform/io/Stream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ovl {

/// A stream over a growable block of memory. The block always holds exactly
/// Size() bytes; bytes added by SetSize or by writing beyond the end are zero.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(FData.size()); }
    /// Resizes the block; a position beyond the new end moves to the end.
    /// Raises EStreamError when the memory cannot be had.
    void SetSize(int64_t newSize) override;

    /// The first byte of the block (Size() bytes), valid until the next
    /// call that changes the size; nullptr may be returned for an empty one.
    uint8_t* Memory() { return FData.data(); }
    const uint8_t* Memory() const { return FData.data(); }
    /// Reserves room for `capacity` bytes so that writing up to there does
    /// not reallocate; never shrinks. Raises EStreamError when the memory
    /// cannot be had.
    void SetCapacity(int64_t capacity);
    /// The bytes the stream holds room for.
    int64_t Capacity() const { return static_cast<int64_t>(FData.capacity()); }
    /// Empties the stream and sets the position to 0.
    void Clear();

    /// Replaces the contents with the whole of `stream` (from its start);
    /// the position becomes 0. When reading fails the contents stay as they
    /// were.
    void LoadFromStream(TStream& stream);
    /// Writes the whole contents to `stream` at its position.
    void SaveToStream(TStream& stream);
    /// Replaces the contents with the bytes of the file; raises EFOpenError.
    void LoadFromFile(const std::string& fileName);
    /// Writes the contents to the file, creating or emptying it first;
    /// raises EFCreateError or EWriteError.
    void SaveToFile(const std::string& fileName);

protected:
    /// Takes `data` as the contents; the position becomes 0.
    explicit TMemoryStream(std::vector<uint8_t> data);

    std::vector<uint8_t> FData;
    int64_t FPosition = 0;
};

/// A memory stream whose contents are handed over as a byte vector.
class TBytesStream : public TMemoryStream {
public:
    /// A stream over `bytes` (Size() = bytes.size(), position 0).
    explicit TBytesStream(std::vector<uint8_t> bytes = {});

    /// The contents, exactly Size() bytes.
    const std::vector<uint8_t>& Bytes() const { return FData; }
    /// Moves the contents out; the stream is left empty at position 0.
    std::vector<uint8_t> TakeBytes();
};

/// A memory stream that carries a name along with its bytes, for the item a
/// writer is building until it is stored.
class TMemoryStream2 : public TMemoryStream {
public:
    /// The name of the item the bytes belong to (UTF-8, may be empty).
    const std::string& Name() const { return FName; }
    void SetName(std::string name) { FName = std::move(name); }

private:
    std::string FName;
};

} // namespace ovl
