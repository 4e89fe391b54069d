#pragma once
// The storage of a macro project: a compound file in memory that holds the
// project beside whatever its owner keeps there (the depository). Bytes it
// was opened on come back unchanged as long as nothing in it changed.

#include "platform/storage/CompoundFile.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ovl {

/// A compound file in memory with the bytes it was opened on.
class TMacroStorage {
public:
    /// A new empty storage.
    TMacroStorage();
    /// A storage over `Bytes`; raises EStgError when they are no compound
    /// file.
    explicit TMacroStorage(std::vector<std::uint8_t> Bytes);
    ~TMacroStorage();
    TMacroStorage(const TMacroStorage&) = delete;
    TMacroStorage& operator=(const TMacroStorage&) = delete;

    /// The root storage.
    TStgStorage& Root() { return *FRoot; }
    /// The bytes of the storage: those it was opened on when no element or
    /// stream differs from them, else the committed image.
    std::vector<std::uint8_t> Bytes();

private:
    std::unique_ptr<TCompoundFile> FFile;
    std::unique_ptr<TStgStorage> FRoot;
    /// The bytes opened on (empty for a new storage).
    std::vector<std::uint8_t> FOriginal;
};

} // namespace ovl
