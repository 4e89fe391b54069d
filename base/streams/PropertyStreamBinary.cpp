/*
 * Stores named values in a tree of directories inside one seekable binary stream and reads them
 * back. Each directory starts with a four-byte pointer, followed by its data area and then its
 * table of entries. Small values sit in the table itself, while images, binary blocks and
 * subdirectories sit in the data area and are referenced by 32-bit stream positions. The open
 * directory is FCurrentStackElement and its ancestors wait in FStack. Tables being written stay in
 * memory until Close saves them, so a directory can be read only after it has been closed.
 */
#include "base/streams/PropertyStreamBinary.h"

#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamTable.h"
#include "base/streams/PropertyStreamText.h"
#include "base/streams/PropertyStreamValues.h"
#include "base/streams/StreamPicture.h"
#include "base/streams/UnknownStreamData.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ovl {

namespace {

constexpr const char* SBeyond4GiB =
    "Данные потока свойств не должны выходить за первые 4 ГБ потока";
// Entries keep positions as unsigned 32-bit numbers, so this is the last byte offset an entry can
// refer to.
constexpr std::int64_t MaxStoredPosition = 0xFFFFFFFFll;

// Stateless adapter that lets code choosing between stream formats probe a stream and create this
// one. The StreamType argument plays no part in the probe; only the signature decides.
class TBinaryFormat final : public TPropertyStreamClass {
public:
    std::string ClassName() const override { return "TPropertyStreamBinary"; }
    bool IsValidStream(TStream& Stream, const std::string&) const override
    {
        return TPropertyStreamBinary::IsValidStream(Stream);
    }
    std::unique_ptr<TPropertyStream> Create(std::unique_ptr<TStream> Stream,
                                            const std::string& StreamType) const override
    {
        return std::make_unique<TPropertyStreamBinary>(std::move(Stream), StreamType);
    }
};

} // namespace

const TPropertyStreamClass& TPropertyStreamBinary::Class()
{
    static const TBinaryFormat Format;
    return Format;
}

TPropertyStreamBinary::TPropertyStreamBinary(std::unique_ptr<TStream> Stream,
                                             std::string StreamType)
    : TRecordPropertyStream(std::move(StreamType)), FBaseStream(std::move(Stream))
{
    Open();
}

// A fresh memory stream is empty, so Open takes its new-stream branch and the object starts in
// writing mode.
TPropertyStreamBinary::TPropertyStreamBinary(std::string StreamType)
    : TRecordPropertyStream(std::move(StreamType)), FBaseStream(std::make_unique<TMemoryStream>())
{
    Open();
}

TPropertyStreamBinary::~TPropertyStreamBinary()
{
    try {
        // Has to happen while FBaseStream is still alive, because Close writes pending tables into
        // it.
        CloseAll();
    } catch (...) {
        // Swallowed: a destructor cannot report; callers that care call CloseAll first.
    }
}

// Chooses the mode from the content at the current position: a signature opens the stream for
// reading, nothing after the position starts a new one for writing, and anything else is refused.
// The property stream therefore need not begin at offset 0 of the base stream.
void TPropertyStreamBinary::Open()
{
    if (!FBaseStream)
        throw EPropertyStreamError(SPropertyStreamEmptyStream);
    TStream& S = *FBaseStream;
    if (IsValidStream(S)) {
        // IsValidStream put the position back, so the signature still has to be skipped here.
        S.Seek(16, soCurrent);
        // The value is ignored, but it must be read as a packed number to find where the root
        // directory begins.
        ReadPackedNumber(S);
        FPositionOfRootDirectory = S.Position();
        OpenRoot();
        return;
    }
    // Never start a new stream over data of another kind.
    if (S.Size() > S.Position())
        ThrowUnknownStreamData();
    std::int64_t Written = 0;
    try {
        Written = S.Write(PropertyStreamBinarySignature, 16);
    } catch (const EStreamError&) {
        // Swallowed: reported below, in this format's words
    }
    // Catches both a short write and an exception, which leaves Written at 0.
    if (Written != 16)
        throw EPropertyStreamError(SPropertyStreamWriteError);
    std::vector<std::uint8_t> Reserved;
    AppendPackedNumber(Reserved, 0);
    S.WriteBuffer(Reserved.data(), static_cast<std::int64_t>(Reserved.size()));
    // Must be set before Clear, which truncates the stream to this position and puts the root
    // pointer there.
    FPositionOfRootDirectory = S.Position();
    Clear();
}

// Looks ahead 16 bytes and restores the position, so the caller can go on reading from the
// signature. Fewer than 16 bytes, or an Exception while probing, counts as not this format.
bool TPropertyStreamBinary::IsValidStream(TStream& Stream)
{
    try {
        const std::int64_t Position = Stream.Position();
        char Bytes[16] = {};
        const std::int64_t Read = Stream.Read(Bytes, 16);
        Stream.SetPosition(Position);
        return Read == 16 && std::memcmp(Bytes, PropertyStreamBinarySignature, 16) == 0;
    } catch (const Exception&) {
        return false;
    }
}

bool TPropertyStreamBinary::Writing() const
{
    return CurrentTable() && CurrentTable()->WritingMode();
}

void TPropertyStreamBinary::CheckStoredPosition(std::int64_t Position)
{
    if (Position < 0 || Position > MaxStoredPosition)
        throw EPropertyStreamError(SBeyond4GiB);
}

// Gate for the writing methods: throws when no directory is open or when the current one was
// loaded for reading.
TPropertyStreamTable& TPropertyStreamBinary::WritingTable()
{
    TPropertyStreamTable* T = CurrentTable();
    if (!T || !T->WritingMode())
        throw EPropertyStreamError(SPropertyStreamMode);
    return *T;
}

// Drops everything from the root directory on and starts an empty root in writing mode. The
// signature and the packed number before it are kept.
void TPropertyStreamBinary::Clear()
{
    // Comes before the truncation, so that whatever closing writes is cut off by SetSize rather
    // than landing in the new content.
    CloseAll();
    TStream& S = *FBaseStream;
    S.SetSize(FPositionOfRootDirectory);
    S.SetPosition(FPositionOfRootDirectory);
    FStack.clear();
    FLevel = 0;
    // Placeholder that Close overwrites once the table position is known. It reserves the four
    // bytes in front of the data area.
    const std::int32_t Pointer = 0;
    S.WriteBuffer(&Pointer, 4);
    FCurrentStackElement = {};
    FCurrentStackElement.Table = std::make_unique<TPropertyStreamTable>(true);
    FCurrentStackElement.OffsetOfPointerToCurrentTable = FPositionOfRootDirectory;
}

// Loads the table of the directory whose pointer is at D and fills Element, requiring both the
// pointer and the start of the table to lie between Low and High. With D = 120, a stored pointer
// of 30 puts the table at 120 + 4 + 30 = 154; if High is 200, a pointer of 76 gives 200 and is
// refused. The stream position is moved and not restored, which is left to the caller.
void TPropertyStreamBinary::LoadDirectory(std::int64_t D, std::int64_t Low, std::int64_t High,
                                          TPropertyStreamStackElement& Element)
{
    TStream& S = *FBaseStream;
    if (D < Low || D + 4 > High)
        ThrowUnknownStreamData();
    S.SetPosition(D);
    std::int32_t Pointer = 0;
    if (S.Read(&Pointer, 4) != 4 || Pointer < 0)
        ThrowUnknownStreamData();
    const std::int64_t TablePosition = D + 4 + Pointer;
    if (TablePosition >= High)
        ThrowUnknownStreamData();
    S.SetPosition(TablePosition);
    auto Table = std::make_unique<TPropertyStreamTable>(false);
    Table->Load(S);
    // Element is filled only after Load has succeeded, so a failure leaves its table unset.
    Element.Table = std::move(Table);
    Element.OffsetOfPointerToCurrentTable = D;
    Element.TablePosition = TablePosition;
}

void TPropertyStreamBinary::OpenRoot()
{
    CloseAll();
    FStack.clear();
    FLevel = 0;
    TStream& S = *FBaseStream;
    TPropertyStreamStackElement Root;
    // Closing a root opened for reading returns the stream to the start of the root directory.
    Root.ResumePosition = FPositionOfRootDirectory;
    LoadDirectory(FPositionOfRootDirectory, FPositionOfRootDirectory, S.Size(), Root);
    FCurrentStackElement = std::move(Root);
}

// Starts a subdirectory at the current end of the data and makes it current. The parent's entry
// holds the position of the child's pointer, not of its table, which does not exist yet.
void TPropertyStreamBinary::CreateDir(const std::string& Name)
{
    TPropertyStreamTable& T = WritingTable();
    TStream& S = *FBaseStream;
    const std::int64_t D = S.Position();
    CheckStoredPosition(D);
    // Checked before the stream is touched, so a refused name leaves no stray bytes in the data
    // area.
    T.CheckEntry(Name, 4);
    const std::int32_t Pointer = 0;
    S.WriteBuffer(&Pointer, 4);
    const auto Position = static_cast<std::uint32_t>(D);
    try {
        T.AddEntry(Name, pitDirectory, &Position, 4);
    } catch (...) {
        // Takes back the placeholder, so the parent's next value is written at D again.
        S.SetPosition(D);
        throw;
    }
    FStack.push_back(std::move(FCurrentStackElement));
    FCurrentStackElement = {};
    FCurrentStackElement.Table = std::make_unique<TPropertyStreamTable>(true);
    FCurrentStackElement.OffsetOfPointerToCurrentTable = D;
    ++FLevel;
}

// Returns false when there is no such directory entry, but throws when the entry leads to damaged
// data. It also works while the parent is being written, for a subdirectory that is already
// closed.
bool TPropertyStreamBinary::OpenDir(const std::string& Name)
{
    TPropertyStreamTable* T = CurrentTable();
    TPropertyItemType Found = pitUnknown;
    std::uint32_t Position = 0;
    if (!T || !T->FindEntry(Name, pitDirectory, Found) || !T->ReadValue(&Position, 4))
        return false;
    TStream& S = *FBaseStream;
    TPropertyStreamStackElement Child;
    // Close moves the stream back here, so a parent in writing mode goes on appending where it
    // stopped.
    Child.ResumePosition = S.Position();
    // A subdirectory lies whole within its parent's data area; anything
    // else is damage (and could make a walk of the tree endless).
    const std::int64_t Low = FCurrentStackElement.OffsetOfPointerToCurrentTable + 4;
    // A parent still being written has no table position yet, so its data area ends at the current
    // write position.
    const std::int64_t High =
        T->WritingMode() ? Child.ResumePosition : FCurrentStackElement.TablePosition;
    try {
        LoadDirectory(Position, Low, High, Child);
    } catch (...) {
        S.SetPosition(Child.ResumePosition);
        throw;
    }
    // The stack changes only after the child has loaded, so after a failure the parent is still
    // the current directory.
    FStack.push_back(std::move(FCurrentStackElement));
    FCurrentStackElement = std::move(Child);
    ++FLevel;
    return true;
}

// Closes the current directory and makes its parent current. The result tells whether there was a
// parent, so false for the root does not mean that saving failed.
bool TPropertyStreamBinary::Close()
{
    TPropertyStreamTable* T = CurrentTable();
    if (!T)
        return false;
    const bool HadParent = FLevel > 0;
    // Runs on success and on failure alike, so a directory whose table cannot be saved does not
    // stay open and repeated calls still come to an end. It destroys the closed table, so T must
    // not be used afterwards.
    const auto Pop = [this, HadParent] {
        FCurrentStackElement = {};
        if (HadParent) {
            FCurrentStackElement = std::move(FStack.back());
            FStack.pop_back();
            --FLevel;
        }
    };
    TStream& S = *FBaseStream;
    try {
        if (T->WritingMode()) {
            const std::int64_t E = S.Position();
            const std::int64_t D = FCurrentStackElement.OffsetOfPointerToCurrentTable;
            // Distance from the end of the pointer field to the table, the inverse of the sum in
            // LoadDirectory. With D = 100 and E = 150 it is 46, and reading gives 100 + 4 + 46 =
            // 150. An empty directory stores 0.
            const std::int64_t Pointer = E - D - 4;
            if (Pointer > std::numeric_limits<std::int32_t>::max())
                throw EPropertyStreamError(SBeyond4GiB);
            const auto Stored = static_cast<std::int32_t>(Pointer);
            S.SetPosition(D);
            S.WriteBuffer(&Stored, 4);
            // The table goes right after the data. The stream then stands behind the table, which
            // is where the parent continues its own data area.
            S.SetPosition(E);
            T->Save(S);
            // Only closing the root completes the tree, so flushing waits until then.
            if (!HadParent)
                S.Flush();
        } else {
            S.SetPosition(FCurrentStackElement.ResumePosition);
        }
    } catch (...) {
        Pop();
        throw;
    }
    Pop();
    return HadParent;
}

int TPropertyStreamBinary::GetCount()
{
    return CurrentTable() ? CurrentTable()->Count() : 0;
}

bool TPropertyStreamBinary::GetItem(int Index, TPropertyItemType& ItemType, std::string& Name)
{
    return CurrentTable() && CurrentTable()->GetItem(Index, ItemType, Name);
}

bool TPropertyStreamBinary::ItemExistsDirect(const std::string& Name)
{
    return CurrentTable() && CurrentTable()->Exists(Name);
}

// The unit depends on the type: entries for a directory, bytes for the others. A missing entry
// gives 0, while a block reaching past the end of the stream throws.
int TPropertyStreamBinary::GetItemSizeDirect(const std::string& Name)
{
    TPropertyStreamTable* T = CurrentTable();
    TPropertyItemType Found = pitUnknown;
    if (!T || !T->FindEntry(Name, pitUnknown, Found))
        return 0;
    std::uint32_t Position = 0;
    std::uint32_t Packed = 0;
    std::int32_t Count = 0;
    switch (Found) {
    case pitDirectory: {
        if (!T->ReadValue(&Position, 4))
            return 0;
        TStream& S = *FBaseStream;
        const std::int64_t Resume = S.Position();
        const std::int64_t Low = FCurrentStackElement.OffsetOfPointerToCurrentTable + 4;
        const std::int64_t High = T->WritingMode() ? Resume : FCurrentStackElement.TablePosition;
        // Temporary element: the child is loaded only to count its entries and never becomes the
        // current directory.
        TPropertyStreamStackElement Child;
        try {
            LoadDirectory(Position, Low, High, Child);
        } catch (...) {
            S.SetPosition(Resume);
            throw;
        }
        S.SetPosition(Resume);
        return Child.Table->Count();
    }
    case pitBinary:
        if (!T->ReadValue(&Position, 4) || !T->ReadValue(&Count, 4))
            return 0;
        // Callers allocate this many bytes: never trust more than is there.
        if (Count > 0 && std::int64_t{Position} + Count > FBaseStream->Size())
            ThrowUnknownStreamData();
        return Count > 0 ? Count : 0;
    case pitString:
        // Callers allocate this many bytes: a length whose text the table
        // does not hold is no string, as ReadString finds.
        return T->ReadPacked(Packed) && T->ReadSpan(Packed) ? static_cast<int>(Packed) : 0;
    case pitImage:
        // The first packed number is the reserved one; the second call overwrites it with the byte
        // size.
        if (!T->ReadValue(&Position, 4) || !T->ReadPacked(Packed) || !T->ReadPacked(Packed))
            return 0;
        if (std::int64_t{Position} + Packed > FBaseStream->Size())
            ThrowUnknownStreamData();
        return static_cast<int>(Packed);
    default:
        // The values of a fixed size (a 64-bit integer too), else none.
        return std::max(FixedValueSize(Found), 0);
    }
}

void TPropertyStreamBinary::AddValue(const std::string& Name, TPropertyItemType Type,
                                     const void* Value, std::size_t Size)
{
    WritingTable().AddEntry(Name, Type, Value, Size);
}

// Reads a block from anywhere in the stream and restores the position, so reading does not disturb
// the place where the next data will be written. A range outside the stream, or a short read,
// throws.
void TPropertyStreamBinary::ReadAt(std::int64_t Position, void* Data, std::int64_t Size)
{
    TStream& S = *FBaseStream;
    if (Position < 0 || Size < 0 || Position + Size > S.Size())
        ThrowUnknownStreamData();
    const std::int64_t Resume = S.Position();
    S.SetPosition(Position);
    const std::int64_t Read = S.Read(Data, Size);
    S.SetPosition(Resume);
    if (Read != Size)
        ThrowUnknownStreamData();
}

// Appends the bytes to the data area and adds an entry made of the 32-bit position followed by
// Tail, which holds the fields specific to the type.
void TPropertyStreamBinary::AddBlock(const std::string& Name, TPropertyItemType Type,
                                     const void* Data, std::size_t Size,
                                     const std::vector<std::uint8_t>& Tail)
{
    TPropertyStreamTable& T = WritingTable();
    TStream& S = *FBaseStream;
    const std::int64_t Position = S.Position();
    CheckStoredPosition(Position);
    // The block may end exactly at the 4 GiB mark: 16 bytes at 0xFFFFFFF0 pass, 17 do not.
    if (Position + static_cast<std::int64_t>(Size) > MaxStoredPosition + 1)
        throw EPropertyStreamError(SBeyond4GiB);
    T.CheckEntry(Name, 4 + Tail.size());
    S.WriteBuffer(Data, static_cast<std::int64_t>(Size));
    std::vector<std::uint8_t> Entry = Pack(static_cast<std::uint32_t>(Position));
    Entry.insert(Entry.end(), Tail.begin(), Tail.end());
    try {
        T.AddEntry(Name, Type, Entry.data(), Entry.size());
    } catch (...) {
        // Without its entry the block is unreachable, so the next data overwrites it.
        S.SetPosition(Position);
        throw;
    }
}

void TPropertyStreamBinary::WriteImage(const std::string& Name, const TStreamPicture* GR)
{
    if (!GR)
        return;
    TMemoryStream Bytes;
    GR->SaveToStream(Bytes);
    std::vector<std::uint8_t> Tail;
    // The order of the tail is reserved zero, byte size, width, height. ReadImage and
    // GetItemSizeDirect rely on it.
    AppendPackedNumber(Tail, 0);
    AppendPackedNumber(Tail, static_cast<std::uint32_t>(Bytes.Size()));
    // A negative dimension is stored as 0, since the cast would turn it into a huge unsigned
    // number.
    AppendPackedNumber(Tail, static_cast<std::uint32_t>(std::max(GR->Width(), 0)));
    AppendPackedNumber(Tail, static_cast<std::uint32_t>(std::max(GR->Height(), 0)));
    AddBlock(Name, pitImage, Bytes.Memory(), static_cast<std::size_t>(Bytes.Size()), Tail);
}

bool TPropertyStreamBinary::ReadImage(const std::string& Name, TStreamPicture* GR)
{
    TPropertyStreamTable* T = CurrentTable();
    TPropertyItemType Found = pitUnknown;
    if (!GR || !T || !T->FindEntry(Name, pitImage, Found))
        return false;
    std::uint32_t Position = 0, Reserved = 0, Size = 0, Width = 0, Height = 0;
    if (!T->ReadValue(&Position, 4) || !T->ReadPacked(Reserved) || !T->ReadPacked(Size) ||
        !T->ReadPacked(Width) || !T->ReadPacked(Height))
        return false;
    // Checked before the buffer is allocated, so a damaged size cannot ask for up to 4 GB of
    // memory.
    if (std::int64_t{Position} + Size > FBaseStream->Size())
        ThrowUnknownStreamData();
    TMemoryStream Bytes;
    Bytes.SetSize(Size);
    ReadAt(Position, Bytes.Memory(), Size);
    Bytes.SetPosition(0);
    GR->LoadFromStream(Bytes);
    // Only a TPictureBytes is given the stored dimensions; for other pictures they are read and
    // dropped.
    if (auto* Raw = dynamic_cast<TPictureBytes*>(GR))
        Raw->SetDimensions(static_cast<int>(Width), static_cast<int>(Height));
    return true;
}

void TPropertyStreamBinary::WriteBinaryDirect(const std::string& Name, const void* Data, int Size)
{
    // An empty block leaves no entry, so reading it back gives false, the same as a name that was
    // never written.
    if (Size <= 0)
        return;
    AddBlock(Name, pitBinary, Data, static_cast<std::size_t>(Size), Pack(std::int32_t{Size}));
}

// Size must equal the stored count exactly; a larger buffer is refused too. Callers can get the
// count from GetItemSizeDirect.
bool TPropertyStreamBinary::ReadBinaryDirect(const std::string& Name, void* Data, int Size)
{
    TPropertyStreamTable* T = CurrentTable();
    TPropertyItemType Found = pitUnknown;
    if (!T || !T->FindEntry(Name, pitBinary, Found))
        return false;
    std::uint32_t Position = 0;
    std::int32_t Count = 0;
    if (!T->ReadValue(&Position, 4) || !T->ReadValue(&Count, 4) || Count != Size || Size <= 0)
        return false;
    ReadAt(Position, Data, Size);
    return true;
}

// A value equal to the default is not stored, so the reader must pass the same default to get it
// back. The other writers that take a default work the same way.
void TPropertyStreamBinary::WriteInteger(const std::string& Name, std::int32_t Value,
                                         std::int32_t DefaultValue)
{
    if (Value != DefaultValue)
        AddValue(Name, pitInteger, &Value, sizeof(Value));
}

// Accepts whatever type the entry has and converts it. Passing pitUnknown to FindEntry matches an
// entry of any type and reports the real one in Found.
std::int32_t TPropertyStreamBinary::ReadInteger(const std::string& Name, std::int32_t DefaultValue)
{
    TPropertyStreamTable* T = CurrentTable();
    TPropertyItemType Found = pitUnknown;
    if (!T || !T->FindEntry(Name, pitUnknown, Found))
        return DefaultValue;
    switch (Found) {
    case pitInteger: {
        std::int32_t V = 0;
        return T->ReadValue(&V, 4) ? V : DefaultValue;
    }
    case pitInt64: {
        std::int64_t V = 0;
        // Keeps the low 32 bits instead of failing: 0x100000005 reads as 5, and 0xFFFFFFFF as -1.
        return T->ReadValue(&V, 8) ? static_cast<std::int32_t>(static_cast<std::uint32_t>(V))
                                   : DefaultValue;
    }
    case pitDouble: {
        double V = 0;
        if (!T->ReadValue(&V, 8))
            return DefaultValue;
        try {
            // Rounds to 64 bits first and then keeps the low 32, so 4294967301.0 reads as 5. A
            // number that Round rejects gives the default.
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(Round(V)));
        } catch (const EInvalidOp&) {
            return DefaultValue;
        }
    }
    default: {
        std::string Text;
        int V = 0;
        // Only string entries are parsed here. For other types, such as a boolean, ReadItemText
        // returns false and the default is used.
        return ReadItemText(Name, Found, Text) && TryStrToInt(Text, V) ? V : DefaultValue;
    }
    }
}

void TPropertyStreamBinary::WriteInt64(const std::string& Name, std::int64_t Value,
                                       std::int64_t DefaultValue)
{
    if (Value != DefaultValue)
        AddValue(Name, pitInt64, &Value, sizeof(Value));
}

std::int64_t TPropertyStreamBinary::ReadInt64(const std::string& Name, std::int64_t DefaultValue)
{
    TPropertyStreamTable* T = CurrentTable();
    TPropertyItemType Found = pitUnknown;
    if (!T || !T->FindEntry(Name, pitUnknown, Found))
        return DefaultValue;
    switch (Found) {
    case pitInt64: {
        std::int64_t V = 0;
        return T->ReadValue(&V, 8) ? V : DefaultValue;
    }
    case pitInteger: {
        std::int32_t V = 0;
        return T->ReadValue(&V, 4) ? V : DefaultValue;
    }
    case pitDouble: {
        double V = 0;
        if (!T->ReadValue(&V, 8))
            return DefaultValue;
        try {
            return Round(V);
        } catch (const EInvalidOp&) {
            return DefaultValue;
        }
    }
    default: {
        std::string Text;
        std::int64_t V = 0;
        return ReadItemText(Name, Found, Text) && TryStrToInt64(Text, V) ? V : DefaultValue;
    }
    }
}

void TPropertyStreamBinary::WriteBoolean(const std::string& Name, bool Value, bool DefaultValue)
{
    if (Value != DefaultValue) {
        const std::uint8_t B = Value ? 1 : 0;
        AddValue(Name, pitBoolean, &B, 1);
    }
}

// Numeric entries are not converted: an integer 1 gives the default, while a string is parsed as a
// boolean.
bool TPropertyStreamBinary::ReadBoolean(const std::string& Name, bool DefaultValue)
{
    TPropertyStreamTable* T = CurrentTable();
    TPropertyItemType Found = pitUnknown;
    std::uint8_t B = 0;
    if (!T || !T->FindEntry(Name, pitUnknown, Found))
        return DefaultValue;
    if (Found == pitBoolean)
        return T->ReadValue(&B, 1) ? B != 0 : DefaultValue;
    std::string Text;
    bool V = false;
    return ReadItemText(Name, Found, Text) && TryReadPropertyBoolean(Text, V) ? V : DefaultValue;
}

void TPropertyStreamBinary::WriteString(const std::string& Name, const std::string& Value,
                                        const std::string& DefaultValue)
{
    if (Value == DefaultValue)
        return;
    // The length prefix counts the converted bytes, not the UTF-8 ones: a six-letter Cyrillic word
    // takes 12 bytes in UTF-8 and 6 here.
    const std::string Bytes = Utf8ToCp1251(Value);
    if (Bytes.size() > MaxPackedNumber)
        throw Exception(SPackedNumberTooLarge);
    std::vector<std::uint8_t> Entry;
    AppendPackedNumber(Entry, static_cast<std::uint32_t>(Bytes.size()));
    Entry.insert(Entry.end(), Bytes.begin(), Bytes.end());
    AddValue(Name, pitString, Entry.data(), Entry.size());
}

// Converts only between text encodings. A number or date stored under the name gives the default
// and is not formatted as text.
std::string TPropertyStreamBinary::ReadString(const std::string& Name,
                                              const std::string& DefaultValue)
{
    TPropertyStreamTable* T = CurrentTable();
    TPropertyItemType Found = pitUnknown;
    std::uint32_t N = 0;
    if (!T || !T->FindEntry(Name, pitUnknown, Found))
        return DefaultValue;
    if (Found == pitString) {
        const std::uint8_t* P = T->ReadPacked(N) ? T->ReadSpan(N) : nullptr;
        if (!P)
            return DefaultValue;
        return Cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(P), N));
    }
    if (Found == pitWideString) {
        // N counts UTF-16 units, two bytes each. It is widened before doubling because in 32 bits
        // 0x80000000 * 2 would wrap to 0.
        const std::uint8_t* P = T->ReadPacked(N) ? T->ReadSpan(std::size_t{N} * 2) : nullptr;
        if (!P)
            return DefaultValue;
        std::u16string Text(N, u'\0');
        // Copied bytewise because the text may start at an odd address inside the table.
        std::memcpy(Text.data(), P, std::size_t{N} * 2);
        return Utf16ToUtf8(Text);
    }
    return DefaultValue;
}

// Shared fallback of the typed readers. ReadString looks the entry up again by name, so it does
// not matter how far the caller has read into it.
bool TPropertyStreamBinary::ReadItemText(const std::string& Name, TPropertyItemType Type,
                                         std::string& Text)
{
    if (Type != pitString && Type != pitWideString)
        return false;
    Text = ReadString(Name, "");
    return true;
}

// Makes no comparison with a default, so each call adds an entry.
void TPropertyStreamBinary::WriteDoubleDirect(const std::string& Name, double Value)
{
    AddValue(Name, pitDouble, &Value, sizeof(Value));
}

double TPropertyStreamBinary::ReadDouble(const std::string& Name, double DefaultValue)
{
    TPropertyStreamTable* T = CurrentTable();
    TPropertyItemType Found = pitUnknown;
    if (!T || !T->FindEntry(Name, pitUnknown, Found))
        return DefaultValue;
    switch (Found) {
    case pitDouble: {
        double V = 0;
        return T->ReadValue(&V, 8) ? V : DefaultValue;
    }
    case pitInteger: {
        std::int32_t V = 0;
        return T->ReadValue(&V, 4) ? static_cast<double>(V) : DefaultValue;
    }
    case pitInt64: {
        std::int64_t V = 0;
        return T->ReadValue(&V, 8) ? static_cast<double>(V) : DefaultValue;
    }
    default: {
        std::string Text;
        double V = 0;
        return ReadItemText(Name, Found, Text) && TryReadPropertyNumber(Text, V) ? V : DefaultValue;
    }
    }
}

void TPropertyStreamBinary::WriteDate(const std::string& Name, TDateTime Value,
                                      TDateTime DefaultValue)
{
    if (!SameAsDefault(Value, DefaultValue))
        AddValue(Name, pitDate, &Value, sizeof(Value));
}

// Accepts a date entry or text holding a number. A pitDouble entry gives the default, although it
// is also read as eight bytes elsewhere.
TDateTime TPropertyStreamBinary::ReadDate(const std::string& Name, TDateTime DefaultValue)
{
    TPropertyStreamTable* T = CurrentTable();
    TPropertyItemType Found = pitUnknown;
    double V = 0;
    if (!T || !T->FindEntry(Name, pitUnknown, Found))
        return DefaultValue;
    if (Found == pitDate)
        return T->ReadValue(&V, 8) ? V : DefaultValue;
    std::string Text;
    return ReadItemText(Name, Found, Text) && TryReadPropertyNumber(Text, V) ? V : DefaultValue;
}

// A null GUID is not stored. ReadGUID then returns false but still sets Value to GUID_NULL, so the
// value survives the round trip.
void TPropertyStreamBinary::WriteGUID(const std::string& Name, const TGUID& Value)
{
    if (Value == GUID_NULL)
        return;
    const auto Bytes = Value.ToBytes();
    AddValue(Name, pitGUID, Bytes.data(), Bytes.size());
}

bool TPropertyStreamBinary::ReadGUID(const std::string& Name, TGUID& Value)
{
    Value = GUID_NULL;
    TPropertyStreamTable* T = CurrentTable();
    TPropertyItemType Found = pitUnknown;
    const std::uint8_t* P = nullptr;
    if (!T || !T->FindEntry(Name, pitUnknown, Found))
        return false;
    if (Found == pitGUID) {
        if (!(P = T->ReadSpan(16)))
            return false;
        Value = TGUID::FromBytes(std::span<const std::uint8_t, 16>(P, 16));
        return true;
    }
    std::string Text;
    // Parsed separately so that text which is no GUID leaves Value at GUID_NULL.
    TGUID Parsed;
    if (!ReadItemText(Name, Found, Text) || !TryStringToGUID(Text, Parsed))
        return false;
    Value = Parsed;
    return true;
}

void TPropertyStreamBinary::WriteRecord(const std::string& Name, TPropertyItemType Type,
                                        const void* Data, std::size_t Size)
{
    AddValue(Name, Type, Data, Size);
}

// Unlike the converting readers, this asks for exactly the given Type and copies the raw bytes, so
// Type and Size must match those used in WriteRecord.
bool TPropertyStreamBinary::ReadRecord(const std::string& Name, TPropertyItemType Type, void* Data,
                                       std::size_t Size)
{
    TPropertyStreamTable* T = CurrentTable();
    TPropertyItemType Found = pitUnknown;
    return T && T->FindEntry(Name, Type, Found) && T->ReadValue(Data, Size);
}

} // namespace ovl
