#include "platform/macro/MacroStorage.h"

#include <cstring>

namespace ovl {

namespace {

void AppendText(std::vector<std::uint8_t>& out, const std::string& text)
{
    const auto size = static_cast<std::uint32_t>(text.size());
    const auto* p = reinterpret_cast<const std::uint8_t*>(&size);
    out.insert(out.end(), p, p + sizeof size);
    out.insert(out.end(), text.begin(), text.end());
}

/// Every element below `storage` with its kind, class id and contents, in
/// enumeration order: equal trees give equal images.
void AppendTree(std::vector<std::uint8_t>& out, TStgStorage& storage)
{
    const TGUID classId = storage.ClassId();
    const auto* id = reinterpret_cast<const std::uint8_t*>(&classId);
    out.insert(out.end(), id, id + sizeof classId);
    for (const TStatStg& element : storage.EnumElements()) {
        AppendText(out, element.Name);
        out.push_back(static_cast<std::uint8_t>(element.Type));
        if (element.Type == stgtyStorage) {
            AppendTree(out, *storage.OpenStorage(element.Name));
            continue;
        }
        auto stream = storage.OpenStream(element.Name);
        std::string bytes(static_cast<std::size_t>(stream->Size()), '\0');
        if (!bytes.empty())
            stream->Read(bytes.data(), static_cast<int64_t>(bytes.size()));
        AppendText(out, bytes);
    }
    out.push_back(0xFF); // end of the storage
}

} // namespace

TMacroStorage::TMacroStorage() : FFile(TCompoundFile::CreateInMemory()), FRoot(FFile->Root()) {}

TMacroStorage::TMacroStorage(std::vector<std::uint8_t> Bytes)
    : FFile(TCompoundFile::OpenInMemory(Bytes)), FRoot(FFile->Root()), FOriginal(std::move(Bytes))
{
    AppendTree(FOriginalTree, *FRoot);
}

TMacroStorage::~TMacroStorage() = default;

std::vector<std::uint8_t> TMacroStorage::Bytes()
{
    if (!FOriginal.empty()) {
        std::vector<std::uint8_t> tree;
        AppendTree(tree, *FRoot);
        if (tree == FOriginalTree)
            return FOriginal;
    }
    FFile->Commit();
    return FFile->Bytes();
}

} // namespace ovl
