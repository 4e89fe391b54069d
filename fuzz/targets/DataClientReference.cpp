// Data-client references in the compact form of older documents: a version,
// a flag, the creator's parameter and a file name or the document's own
// bytes behind a byte count that may announce anything.

#include "base/streams/StreamHelpers.h"
#include "datafiles/FileManager.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Exception.h"

#include <memory>
#include <string>

namespace ovl::fuzz {

namespace {

/// The bytes a client was loaded with; files are never read.
class TBytesData : public TObject {
public:
    explicit TBytesData(std::vector<std::uint8_t> bytes) : FBytes(std::move(bytes)) {}
    const std::vector<std::uint8_t>& Bytes() const { return FBytes; }

private:
    std::vector<std::uint8_t> FBytes;
};

// Keeps a document's bytes just as they were read, so that the target can compare what the creator
// was given with what the client stores.
class TBytesCreator : public TDataClientCreator {
public:
    std::unique_ptr<TObject> CreateFromFile(const std::string&, const std::string&) const override
    {
        // Every file reference fails here, whatever its path. The target relies on this when it
        // expects a client without data but with a message.
        throw Exception("files are not read here");
    }
    std::unique_ptr<TObject> CreateFromStream(TStream& Stream, const std::string&) const override
    {
        // The buffer is sized by the whole stream but filled from the current position, so the
        // stream has to stand at its start.
        std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Stream.Size()));
        Stream.ReadBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
        return std::make_unique<TBytesData>(std::move(Bytes));
    }
    std::unique_ptr<TObject> CreateNewFile(const std::string&, void*) const override
    {
        return std::make_unique<TBytesData>(std::vector<std::uint8_t>());
    }
    std::unique_ptr<TObject> CreateInMemory(void*) const override
    {
        return std::make_unique<TBytesData>(std::vector<std::uint8_t>());
    }
    std::unique_ptr<TObject> CreateCopy(TObject* Data, const std::string&) const override
    {
        // Data must point to a TBytesData: an object of another type makes the reference cast
        // throw std::bad_cast.
        return std::make_unique<TBytesData>(dynamic_cast<TBytesData&>(*Data).Bytes());
    }
    void* LoadClientVariantFromStream(TStream& Stream, const std::string&) const override
    {
        // The value is dropped, but the integer must still be consumed: Reference writes it as 7
        // in front of the file name or byte count, and leaving it would shift the reading of what
        // follows.
        ReadStreamInteger(Stream);
        return nullptr;
    }
};

// Builds a reference in the compact form. Version 1 has an extra integer between the version and
// the flag. Internal selects the tail: a byte count with raw bytes, or a file name written as a
// string.
std::vector<std::uint8_t> Reference(std::int32_t Version, bool Internal, std::string_view Tail)
{
    TBytesStream S;
    WriteStreamVersion(S, Version);
    if (Version == 1)
        WriteStreamInteger(S, 0);
    WriteStreamBoolean(S, Internal);
    WriteStreamInteger(S, 7);
    if (Internal) {
        WriteStreamInteger(S, static_cast<std::int32_t>(Tail.size()));
        S.WriteBuffer(Tail.data(), static_cast<std::int64_t>(Tail.size()));
    } else {
        WriteStreamString(S, Tail);
    }
    return S.TakeBytes();
}

} // namespace

void FuzzDataClientReference(TFuzzInput Data)
{
    TFileTypeRegistry Types;
    TFileManager Manager(Types);
    const TBytesCreator Creator;
    const TFileType Type = Manager.RegisterFileType(&Creator, "f", "fs", "t", "F", ".f");
    TBytesStream S(std::vector<std::uint8_t>(Data.begin(), Data.end()));
    TDataClient* Client = nullptr;
    try {
        Client = Manager.LoadClient(S, Type, nullptr, "/nonexistent-root", true);
    } catch (const Exception&) {
        // A reference refused midway must not leave a half-loaded client in the manager's list.
        FuzzCheck(Manager.Clients().empty(), "a refused reference leaves no client");
        return;
    }
    if (Client->IsInternal()) {
        // The cast gives null both for missing data and for data of another type, so the check
        // below catches either before it compares the bytes.
        const auto* Loaded = dynamic_cast<const TBytesData*>(Client->Data());
        const std::vector<std::uint8_t>& Stored = Client->Internal()->Bytes();
        FuzzCheck(Loaded && Loaded->Bytes() == Stored, "internal data are the stored bytes");
    } else {
        // The creator's exception does not come out of LoadClient for a file reference: the client
        // is returned with null data, and the failure shows only in its message.
        FuzzCheck(Client->Data() == nullptr && !Client->ErrorMessage().empty(),
                  "a file reference that cannot load keeps its message");
    }
    // The client was loaded once, so this one close is also the last. Client must not be used
    // after it.
    TDataClient::CloseClient(Client, true);
    FuzzCheck(Manager.Clients().empty(), "the last close frees the client");
}

void SeedDataClientReference(TFuzzSeeds& Seeds)
{
    Seeds.Add("v1-file", Reference(1, false, "..\\maps\\roads.shp"));
    Seeds.Add("v2-file", Reference(2, false, "C:\\data\\roads.shp"));
    Seeds.Add("v1-internal", Reference(1, true, "abcd"));
    Seeds.Add("v2-internal", Reference(2, true, std::string(300, 'q')));
    Seeds.Add("v2-internal-empty", Reference(2, true, ""));
    // The count still announces four bytes, but cutting two off the end leaves only "ab" behind
    // it.
    std::vector<std::uint8_t> PastEnd = Reference(2, true, "abcd");
    PastEnd.resize(PastEnd.size() - 2);
    Seeds.Add("v2-count-past-end", PastEnd);
}

} // namespace ovl::fuzz
