#include "platform/macro/MacroStorage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ovl {

namespace {

/// Whether two streams hold the same bytes, compared a piece at a time.
bool SameStream(TStgStream& a, TStgStream& b)
{
    const std::int64_t size = a.Size();
    if (size != b.Size())
        return false;
    std::array<std::uint8_t, 64 * 1024> pieceA{};
    std::array<std::uint8_t, 64 * 1024> pieceB{};
    for (std::int64_t done = 0; done < size;) {
        const auto count = std::min<std::int64_t>(size - done, std::int64_t(pieceA.size()));
        if (a.Read(pieceA.data(), count) != count || b.Read(pieceB.data(), count) != count)
            return false;
        if (std::memcmp(pieceA.data(), pieceB.data(), std::size_t(count)) != 0)
            return false;
        done += count;
    }
    return true;
}

/// Whether two storages hold the same elements (names, kinds, class ids and
/// contents), without holding any stream whole.
bool SameTree(TStgStorage& a, TStgStorage& b)
{
    if (a.ClassId() != b.ClassId())
        return false;
    const std::vector<TStatStg> elementsA = a.EnumElements();
    const std::vector<TStatStg> elementsB = b.EnumElements();
    if (elementsA.size() != elementsB.size())
        return false;
    for (std::size_t i = 0; i < elementsA.size(); ++i) {
        const TStatStg& ea = elementsA[i];
        const TStatStg& eb = elementsB[i];
        if (ea.Name != eb.Name || ea.Type != eb.Type || ea.Size != eb.Size)
            return false;
        const bool same = ea.Type == stgtyStorage
                              ? SameTree(*a.OpenStorage(ea.Name), *b.OpenStorage(eb.Name))
                              : SameStream(*a.OpenStream(ea.Name), *b.OpenStream(eb.Name));
        if (!same)
            return false;
    }
    return true;
}

} // namespace

TMacroStorage::TMacroStorage() : FFile(TCompoundFile::CreateInMemory()), FRoot(FFile->Root()) {}

TMacroStorage::TMacroStorage(std::vector<std::uint8_t> Bytes)
    : FFile(TCompoundFile::OpenInMemory(Bytes)), FRoot(FFile->Root()), FOriginal(std::move(Bytes))
{
}

TMacroStorage::~TMacroStorage() = default;

std::vector<std::uint8_t> TMacroStorage::Bytes()
{
    if (!FOriginal.empty()) {
        // The bytes opened on are read again to compare with: they opened
        // once, so they open now.
        const auto original = TCompoundFile::OpenInMemory(FOriginal);
        if (SameTree(*FRoot, *original->Root()))
            return FOriginal;
    }
    FFile->Commit();
    return FFile->Bytes();
}

} // namespace ovl
