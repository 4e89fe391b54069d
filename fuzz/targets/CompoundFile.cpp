// Compound files opened on untrusted bytes: the whole tree is walked and read,
// changed, committed, and the committed image must open again holding the
// same tree.

#include "platform/storage/CompoundFile.h"

#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/SharedChains.h"

#include <memory>
#include <string>

namespace ovl::fuzz {

namespace {

/// Deeper trees are not walked: the reader's stack is not what is tested.
constexpr int MaxDepth = 32;

/// A text of everything the tree holds: paths, kinds, class ids and bytes.
void List(TStgStorage& Storage, const std::string& Path, int Depth, std::string& Out)
{
    Out += Path + " {" + GUIDToString(Storage.ClassId()) + "}\n";
    const auto Elements = Storage.EnumElements();
    for (std::size_t I = 0; I < Elements.size(); ++I)
        Storage.ElementName(I);
    for (const TStatStg& Element : Elements) {
        const std::string ElementPath = Path + "/" + Element.Name;
        if (Element.Type == stgtyStorage) {
            if (Depth < MaxDepth)
                List(*Storage.OpenStorage(Element.Name), ElementPath, Depth + 1, Out);
            continue;
        }
        auto Stream = Storage.OpenStream(Element.Name);
        std::string Bytes(static_cast<std::size_t>(Stream->Size()), '\0');
        Stream->ReadBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
        Out += ElementPath + " " + std::to_string(Element.Size) + " " + Bytes + "\n";
    }
}

std::string ListFile(TCompoundFile& File)
{
    std::string Out;
    List(*File.Root(), "", 0, Out);
    return Out;
}

void WriteText(TStgStream& Stream, const std::string& Text)
{
    Stream.WriteBuffer(Text.data(), static_cast<std::int64_t>(Text.size()));
}

} // namespace

void FuzzCompoundFile(TFuzzInput Data)
{
    auto File = TCompoundFile::OpenInMemory(std::vector(Data.begin(), Data.end()));
    ListFile(*File);
    WriteText(*File->Root()->CreateStream("Added"), "added by the fuzz target");
    File->Commit();
    const std::string Committed = ListFile(*File);

    std::unique_ptr<TCompoundFile> Again;
    try {
        Again = TCompoundFile::OpenInMemory(File->Bytes());
    } catch (const EStgError&) {
        FuzzCheck(false, "a committed compound file does not open again");
    }
    FuzzCheck(ListFile(*Again) == Committed, "a committed compound file reads back otherwise");
}

void SeedCompoundFile(TFuzzSeeds& Seeds)
{
    Seeds.Add("empty", TCompoundFile::CreateInMemory()->Bytes());

    auto File = TCompoundFile::CreateInMemory();
    auto Root = File->Root();
    // Streams on both sides of the mini-stream cutoff and the sector size.
    for (const std::size_t Size : {0, 1, 100, 4095, 4096, 5000}) {
        std::string Text(Size, '\0');
        for (std::size_t I = 0; I < Size; ++I)
            Text[I] = static_cast<char>(I * 7 + Size);
        WriteText(*Root->CreateStream("S" + std::to_string(Size)), Text);
    }
    auto Folder = Root->CreateStorage("Папка");
    Folder->SetClassId(StringToGUID("{01234567-89AB-CDEF-0123-456789ABCDEF}"));
    WriteText(*Folder->CreateStream("Inner"), "внутри");
    Folder->CreateStorage("Deeper")->CreateStream("Leaf");
    File->Commit();
    Seeds.Add("tree", File->Bytes());

    // Storages as deep as files may nest them.
    auto Deep = TCompoundFile::CreateInMemory();
    std::unique_ptr<TStgStorage> At = Deep->Root();
    for (int Level = 0; Level < MaxStorageDepth; ++Level)
        At = At->CreateStorage("S");
    WriteText(*At->CreateStream("Leaf"), "deepest");
    Deep->Commit();
    Seeds.Add("deepest", Deep->Bytes());

    // Streams whose chains share sectors, large and in the mini stream.
    auto Shared = TCompoundFile::CreateInMemory();
    std::vector<std::string> Large, Small;
    for (int I = 0; I < 6; ++I) {
        Large.push_back("L" + std::to_string(I));
        Small.push_back("M" + std::to_string(I));
        WriteText(*Shared->Root()->CreateStream(Large.back()), std::string(5000, char('a' + I)));
        WriteText(*Shared->Root()->CreateStream(Small.back()), std::string(300, char('A' + I)));
    }
    Shared->Commit();
    Seeds.Add("shared-large",
              SharedChains(Shared->Bytes(), {Large.begin() + 1, Large.end()}, "L0"));
    Seeds.Add("shared-mini", SharedChains(Shared->Bytes(), {Small.begin() + 1, Small.end()}, "M0"));
}

} // namespace ovl::fuzz
