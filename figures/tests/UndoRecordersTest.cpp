/*
 * Exercises the undo manager's recorders from the outside: each test records a value, a resource
 * or a list edit, changes the original, then undoes, redoes or drops the record and checks what
 * comes back. Setters write into locals, so a restore shows up as a changed variable, while
 * counters incremented by constructors and decremented by destructors show who owns an object at
 * each point. The same three fates recur for owned resources: restored by Undo, dropped by Clear,
 * or refused under Lock. The list tests share a fixture that ends by checking that every counted
 * object was freed exactly once.
 */
#include "figures/UndoManager.h"
#include "figures/tests/UndoTestSupport.h"
#include "platform/automation/RefCounted.h"
#include "platform/io/FileStream.h"
#include "platform/io/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>

namespace ovl::test {
namespace {

// Strings and arithmetic types compare by value; other types compare byte for byte, so padding
// would count and 0.0 would differ from -0.0.
template <class T> bool SameValue(const T& A, const T& B)
{
    if constexpr (std::is_same_v<T, std::string> || std::is_arithmetic_v<T> ||
                  std::is_same_v<T, char16_t>)
        return A == B;
    else
        return std::memcmp(&A, &B, sizeof(T)) == 0;
}

// Records Value through the plain, Indexed and Indexed2 forms of one recorder
// and checks that each undo hands back the value and the indexes.
template <class T, class FPlain, class FIndexed, class FIndexed2>
void ExpectRoundTrip(const char* Name, const T& Value, FPlain Plain, FIndexed Indexed,
                     FIndexed2 Indexed2)
{
    // The assertions below are shared by every type, so the trace is what tells a failure which
    // recorder it came from.
    SCOPED_TRACE(Name);
    TUndoManager M;
    T Got{};
    std::int32_t I1 = 0, I2 = 0;

    (M.*Plain)(
        Value, [&](const T& V) { Got = V; }, "Шаг");
    M.Undo(1);
    EXPECT_TRUE(SameValue(Got, Value)) << "plain";

    // Cleared between forms so that a value left by the previous undo cannot satisfy the next
    // check.
    Got = T{};
    (M.*Indexed)(
        -7, Value, [&](std::int32_t I, const T& V) { I1 = I, Got = V; }, "Шаг");
    M.Undo(1);
    EXPECT_TRUE(SameValue(Got, Value)) << "indexed";
    EXPECT_EQ(I1, -7);

    Got = T{};
    (M.*Indexed2)(
        3, 0x7FFFFFFF, Value,
        [&](std::int32_t A, std::int32_t B, const T& V) { I1 = A, I2 = B, Got = V; }, "Шаг");
    M.Undo(1);
    EXPECT_TRUE(SameValue(Got, Value)) << "indexed2";
    EXPECT_EQ(I1, 3);
    EXPECT_EQ(I2, 0x7FFFFFFF);
}

// Pastes the recorder names from one stem: Guid gives RememberGuid, RememberGuidIndexed and
// RememberGuidIndexed2. Braced values need their own parentheses at the call, or the preprocessor
// would split them at the commas.
#define OVL_ROUND_TRIP(Name, Type, Value)                                                          \
    ExpectRoundTrip<Type>(#Name, Value, &TUndoManager::Remember##Name,                             \
                          &TUndoManager::Remember##Name##Indexed,                                  \
                          &TUndoManager::Remember##Name##Indexed2)

TEST(UndoRecorders, EveryValueRoundTrips)
{
    OVL_ROUND_TRIP(Guid, TGUID, (TGUID{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}}));
    OVL_ROUND_TRIP(Boolean, bool, true);
    OVL_ROUND_TRIP(Byte, std::uint8_t, 0xFE);
    OVL_ROUND_TRIP(Integer, std::int32_t, -123456789);
    OVL_ROUND_TRIP(Cardinal, std::uint32_t, 0xFFFFFFFEu);
    OVL_ROUND_TRIP(Color, TColor, static_cast<TColor>(0xFF00000F));
    OVL_ROUND_TRIP(Single, float, -1.5e-3f);
    OVL_ROUND_TRIP(Double, double, 1.7e308);
    // The explicit length carries the string past its embedded null, where construction from a
    // plain char pointer would stop.
    OVL_ROUND_TRIP(String, std::string, std::string("Строка\0с нулём", 24));
    OVL_ROUND_TRIP(String, std::string, std::string());
    OVL_ROUND_TRIP(Char, char16_t, u'Ж');
    // Spelled out because the plain form is RememberFontStyle while the indexed ones say
    // FontStyles, which the macro cannot paste from one stem.
    ExpectRoundTrip<std::uint8_t>("FontStyles", 0x0B, &TUndoManager::RememberFontStyle,
                                  &TUndoManager::RememberFontStylesIndexed,
                                  &TUndoManager::RememberFontStylesIndexed2);
    OVL_ROUND_TRIP(FontCharset, std::uint8_t, 204);
    OVL_ROUND_TRIP(Point, TPoint, (TPoint{-5, 7}));
    OVL_ROUND_TRIP(ModelPoint, TModelPoint, (TModelPoint{1e6, -2.25}));
    OVL_ROUND_TRIP(DoublePoint3D, TDoublePoint3D, (TDoublePoint3D{1, 2, 3}));
    OVL_ROUND_TRIP(Rect, TRect, (TRect{1, 2, 3, 4}));
    OVL_ROUND_TRIP(ModelRect, TModelRect, (TModelRect{1, 4, 3, 2}));
    OVL_ROUND_TRIP(Parallelogram, TParallelogram, (TParallelogram{{{{1, 2}, {3, 4}, {5, 6}}}}));
    OVL_ROUND_TRIP(ModelParallelogram, TModelParallelogram,
                   (TModelParallelogram{{{{1, 2}, {3, 4}, {5, 6}}}}));
}

#undef OVL_ROUND_TRIP

// Redo works only because the setter records the current value before overwriting it. Undo calls
// Set with "старое", which records "новое" and then assigns; Redo calls Set again with that
// recorded value.
TEST(UndoRecorders, RestoringRecordsTheNewValueForRedo)
{
    TUndoManager M;
    std::string Text = "новое";
    // A named std::function rather than an auto lambda, since the body passes Set itself to the
    // recorder. It is captured by reference, so it has to outlive its use by the manager.
    std::function<void(const std::string&)> Set = [&](const std::string& V) {
        M.RememberString(Text, Set, "Текст");
        Text = V;
    };
    M.RememberString("старое", Set, "Текст");
    M.Undo(1);
    EXPECT_EQ(Text, "старое");
    M.Redo(1);
    EXPECT_EQ(Text, "новое");
}

TEST(UndoRecorders, UnassignedMethodAndNilStreamRecordNothing)
{
    TUndoManager M;
    M.RememberMethod(nullptr, "Шаг");
    M.RememberStream(
        nullptr, [](TBytesStream&) {}, "Шаг");
    EXPECT_EQ(M.GetUndoCount(), 0);
}

// The free callback belongs to the record, not to the restore: Undo runs the setter alone, while
// dropping the record or refusing it under Lock runs the callback once.
TEST(UndoRecorders, BufferIsCopiedAndFreedOnlyWhenDropped)
{
    TUndoManager M;
    char Data[] = "abc";
    std::string Restored;
    int Freed = 0;
    auto Free = [&](const void* B, std::int32_t Size) {
        EXPECT_EQ(std::string(static_cast<const char*>(B), Size), "abc");
        ++Freed;
    };
    M.RememberBuffer(
        Data, 3, [&](const void* B, std::int32_t Size) { Restored.assign((const char*)B, Size); },
        Free, "Шаг");
    // Changing the caller's array after recording shows that the record holds its own bytes: the
    // undo still yields "abc", not "Xbc".
    Data[0] = 'X';
    M.Undo(1);
    EXPECT_EQ(Restored, "abc");
    EXPECT_EQ(Freed, 0);

    M.RememberBuffer(
        Data + 1, 2, [](const void*, std::int32_t) {}, [&](const void*, int) { ++Freed; }, "Шаг");
    M.Clear();
    EXPECT_EQ(Freed, 1);

    // Not recorded: the data is released at once.
    M.Lock();
    M.RememberBuffer(
        Data, 3, [](const void*, std::int32_t) {}, [&](const void*, int) { ++Freed; }, "Шаг");
    M.Unlock();
    EXPECT_EQ(Freed, 2);
}

// The whole content is recorded whatever the source position: it stands at 2 here, yet all four
// bytes return and the setter's stream starts at 0. Emptying the source afterwards proves the
// copy.
TEST(UndoRecorders, StreamIsCopiedAndHandedBackAtItsStart)
{
    TUndoManager M;
    TBytesStream Source({1, 2, 3, 4});
    Source.SetPosition(2);
    std::vector<std::uint8_t> Got;
    M.RememberStream(
        &Source,
        [&](TBytesStream& S) {
            EXPECT_EQ(S.Position(), 0);
            Got = S.Bytes();
        },
        "Шаг");
    Source.SetSize(0);
    M.Undo(1);
    EXPECT_EQ(Got, (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

// The caller fills the returned stream after recording but must not delete it. The setter reads
// Size bytes without seeking, so it relies on being handed the stream at its start. While the
// manager is locked the result is null, so callers must check before writing.
TEST(UndoRecorders, BlobStreamBelongsToTheItem)
{
    TUndoManager M;
    std::string Got;
    THandleStream* Blob = M.RememberBlob(
        [&](THandleStream& S) {
            Got.resize(static_cast<std::size_t>(S.Size()));
            S.ReadBuffer(Got.data(), S.Size());
        },
        "Шаг");
    ASSERT_NE(Blob, nullptr);
    Blob->WriteBuffer("снимок", std::strlen("снимок"));
    M.Undo(1);
    EXPECT_EQ(Got, "снимок");

    ASSERT_NE(M.RememberBlob([](THandleStream&) {}, "Шаг"), nullptr);
    M.Clear(); // dropped unrestored: the stream goes with the item
    M.Lock();
    EXPECT_EQ(M.RememberBlob([](THandleStream&) {}, "Шаг"), nullptr);
    M.Unlock();
}

// A history of thousands of element states must not hold a descriptor
// each (a process has about a thousand); what a blob holds is weighed
// against the budget instead.
TEST(UndoRecorders, BlobsHoldNoDescriptorsAndWeighTheirBytes)
{
    // Counts the entries of the Linux per-process descriptor directory. The iterator's own
    // descriptor is included in both measurements, so it cancels out.
    const auto OpenDescriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    TUndoManager M;
    const auto Before = OpenDescriptors();
    const std::string State(1000, 'x');
    for (int i = 0; i < 50; ++i) {
        // In a step of its own and alone, committed before it is written.
        if (i % 2 == 0)
            M.Start("Шаг");
        M.RememberBlob([](THandleStream&) {}, "Шаг")->WriteBuffer(State.data(), 1000);
        if (i % 2 == 0)
            M.Finish();
    }
    EXPECT_EQ(OpenDescriptors(), Before);
    // The fifty blobs hold 50,000 bytes together; the bound leaves room for one of them not being
    // counted.
    EXPECT_GE(M.GetMemoryUsage(), 49 * 1000);
}

// The file exists only while its record does, or until the setter returns, so a setter that needs
// the content later must copy it during the call.
TEST(UndoRecorders, FileIsDeletedAfterRestoreOrDrop)
{
    namespace fs = std::filesystem;
    TUndoManager M;
    std::string Seen;
    const std::string Name = M.RememberFile(
        [&](const std::string& N) {
            EXPECT_TRUE(fs::exists(N));
            Seen = N;
        },
        ".SHP", "Шаг");
    ASSERT_FALSE(Name.empty());
    EXPECT_EQ(fs::path(Name).extension(), ".SHP");
    EXPECT_EQ(fs::path(Name).filename().string().substr(0, 3), "MEM");
    M.Undo(1);
    EXPECT_EQ(Seen, Name);
    EXPECT_FALSE(fs::exists(Name));

    const std::string Dropped = M.RememberFile([](const std::string&) {}, ".tmp", "Шаг");
    ASSERT_TRUE(fs::exists(Dropped));
    M.Clear();
    EXPECT_FALSE(fs::exists(Dropped));

    M.SetEnabled(false);
    EXPECT_EQ(M.RememberFile([](const std::string&) {}, ".tmp", "Шаг"), "");
}

// AutoFree decides who deletes a recorded object. With it, the record owns the object until a
// restore passes it to the setter; without it, the caller keeps ownership and must keep the object
// alive while it is recorded.
TEST(UndoRecorders, ObjectOwnershipFollowsAutoFree)
{
    int Live = 0;
    TUndoManager M;
    TObject* Received = nullptr;
    auto Keep = [&](TObject* O) { Received = O; };

    // Locked: an owned object goes at once.
    M.Lock();
    M.RememberObject(new TCountedObject(Live), Keep, true, "Шаг");
    M.Unlock();
    EXPECT_EQ(Live, 0);

    // Restored: the setter owns it.
    M.RememberObject(new TCountedObject(Live, 5), Keep, true, "Шаг");
    M.Undo(1);
    ASSERT_NE(Received, nullptr);
    EXPECT_EQ(static_cast<TCountedObject*>(Received)->Tag, 5);
    EXPECT_EQ(Live, 1);
    // The restored object has left the manager, so Clear must not touch it and the test deletes it
    // by hand.
    M.Clear();
    EXPECT_EQ(Live, 1);
    delete Received;

    // Dropped unrestored: freed with AutoFree, left alone without.
    TCountedObject Kept(Live);
    M.RememberObject(new TCountedObject(Live), Keep, true, "Шаг");
    M.RememberObject(&Kept, Keep, false, "Шаг");
    M.Clear();
    EXPECT_EQ(Live, 1);

    // A missing setter is refused and the owned object is not leaked.
    EXPECT_THROW(M.RememberObject(new TCountedObject(Live), nullptr, true, "Шаг"), EUndoException);
    EXPECT_EQ(Live, 1);
}

TEST(UndoRecorders, IndexedObjectsHandBackTheirIndexes)
{
    int Live = 0;
    TUndoManager M;
    std::int32_t A = 0, B = 0;
    // The setter deletes what it receives, because AutoFree hands ownership over on restore; Live
    // at 0 confirms there is no second owner.
    M.RememberObjectIndexed2(
        4, 9, new TCountedObject(Live),
        [&](std::int32_t I, std::int32_t J, TObject* O) {
            A = I, B = J;
            delete O;
        },
        true, "Шаг");
    M.Undo(1);
    EXPECT_EQ(A, 4);
    EXPECT_EQ(B, 9);
    EXPECT_EQ(Live, 0);
}

// An interface that counts the live objects behind it.
class TLiveUnknown : public TRefCounted<IUnknown> {
public:
    explicit TLiveUnknown(int& ALive) : FLive(ALive) { ++FLive; }

private:
    // Private, so an instance cannot sit on the stack or be deleted directly; it ends through its
    // reference count.
    ~TLiveUnknown() override { --FLive; }
    int& FLive;
};

TEST(UndoRecorders, InterfacesAreHeldUntilRestoredOrDropped)
{
    int Live = 0;
    TUndoManager M;
    ComPtr<IUnknown> Received;
    auto Keep = [&](const ComPtr<IUnknown>& I) { Received = I; };

    // Restored: the setter gets the very interface, and the item lets go.
    ComPtr<IUnknown> Value(new TLiveUnknown(Live));
    M.RememberUnknown(Value, Keep, "Шаг");
    // Takes no reference: it is kept only to compare addresses, so after the reset below the
    // record alone keeps the object alive.
    IUnknown* const Raw = Value.get();
    Value.reset();
    EXPECT_EQ(Live, 1);
    M.Undo(1);
    EXPECT_EQ(Received.get(), Raw);
    Received.reset();
    EXPECT_EQ(Live, 0);

    // Dropped unrestored, or not recorded at all: no reference stays behind.
    M.RememberUnknown(ComPtr<IUnknown>(new TLiveUnknown(Live)), Keep, "Шаг");
    EXPECT_EQ(Live, 1);
    M.Clear();
    EXPECT_EQ(Live, 0);
    M.Lock();
    M.RememberUnknown(ComPtr<IUnknown>(new TLiveUnknown(Live)), Keep, "Шаг");
    M.Unlock();
    EXPECT_EQ(Live, 0);
    EXPECT_THROW(M.RememberUnknown(ComPtr<IUnknown>(new TLiveUnknown(Live)), nullptr, "Шаг"),
                 EUndoException);
    EXPECT_EQ(Live, 0);

    // The indexed forms hand back their indexes; a null interface is a value.
    std::int32_t A = 0, B = 0;
    M.RememberUnknownIndexed(
        -3, ComPtr<IUnknown>(new TLiveUnknown(Live)),
        [&](std::int32_t I, const ComPtr<IUnknown>& U) { A = I, Received = U; }, "Шаг");
    M.Undo(1);
    EXPECT_EQ(A, -3);
    EXPECT_NE(Received, nullptr);
    // Null is recorded like other values: the undo calls the setter with it, which replaces the
    // interface kept from the previous step and so brings Live back to 0.
    M.RememberUnknownIndexed2(
        4, 9, nullptr,
        [&](std::int32_t I, std::int32_t J, const ComPtr<IUnknown>& U) {
            A = I, B = J, Received = U;
        },
        "Шаг");
    M.Undo(1);
    EXPECT_EQ(A, 4);
    EXPECT_EQ(B, 9);
    EXPECT_EQ(Received, nullptr);
    EXPECT_EQ(Live, 0);
}

// An interface that reports Size as its undo memory, or fails to when Size
// is negative.
class TReportingUnknown : public TRefCounted<IUnknown>, public IUndoMemoryUsage {
public:
    explicit TReportingUnknown(std::int32_t ASize) : FSize(ASize) {}
    std::int32_t GetMemoryUsage() const override
    {
        // Throws from inside the manager's accounting, which is expected to absorb it and count
        // the interface as nothing.
        if (FSize < 0)
            throw Exception("no estimate");
        return FSize;
    }

private:
    std::int32_t FSize;
};

TEST(UndoRecorders, InterfacesCountWhatTheyReport)
{
    TUndoManager M;
    // Clears first so that just one record is weighed. The ComPtr takes over the raw pointer, so
    // an object passed here is gone once its record is dropped and cannot be measured twice.
    const auto Usage = [&M](IUnknown* Value) {
        M.Clear();
        M.RememberUnknown(
            ComPtr<IUnknown>(Value), [](const ComPtr<IUnknown>&) {}, "Шаг");
        return M.GetMemoryUsage();
    };
    // An interface without an estimate of its own counts 64.
    int Live = 0;
    const std::int64_t Plain = Usage(new TLiveUnknown(Live));
    // Differences from the plain interface cancel the fixed cost of a record. A report of 100000
    // replaces the default 64, giving 99936 more; a failing report or a null counts 0, giving 64
    // less.
    const struct {
        const char* Name;
        IUnknown* Value;
        std::int64_t Extra; // beyond the plain interface
    } Cases[] = {{"reported", new TReportingUnknown(100000), 100000 - 64},
                 {"a failing report", new TReportingUnknown(-1), -64},
                 {"none", nullptr, -64}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(Usage(Case.Value) - Plain, Case.Extra) << Case.Name;
    }
    M.Clear();
    EXPECT_EQ(Live, 0);
}

// -- List records ---------------------------------------------------------------

struct UndoListTest : ::testing::Test {
    // Declared first and so destroyed last, since objects still held by other members decrement
    // it.
    int Live = 0;
    TUndoManager M;
    std::vector<TCountedObject*> List;
    void SetUp() override
    {
        for (int Tag : {0, 1, 2, 3})
            List.push_back(new TCountedObject(Live, Tag));
    }
    // Entries belong either to a record or to the list. Clearing the manager frees the first kind,
    // the loop frees the second, and a leak leaves Live above 0.
    void TearDown() override
    {
        M.Clear();
        for (TCountedObject* O : List)
            delete O;
        EXPECT_EQ(Live, 0);
    }
    std::vector<int> Tags() const
    {
        std::vector<int> Result;
        for (const TCountedObject* O : List)
            Result.push_back(O->Tag);
        return Result;
    }
};

TEST_F(UndoListTest, EditsUndoAndRedo)
{
    const std::vector<int> Start = Tags();
    // Keeps the four edits below as separate steps, which the counts passed to Undo and Redo
    // depend on.
    M.SetGroupActions(false);

    List.insert(List.begin() + 1, new TCountedObject(Live, 9));
    // Insertion is recorded after the fact, with the new entry already at index 1: {0,9,1,2,3}.
    M.RememberListInserted(&List, 1, true, "Вставка");
    // Deletion is recorded before the erase, while index 0 still holds the object the record has
    // to take over. The list then becomes {9,1,2,3}, and the exchange makes it {3,1,2,9}.
    M.RememberListDeleting(&List, 0, true, "Удаление");
    List.erase(List.begin());
    std::swap(List[0], List[3]);
    M.RememberListExchanging(&List, 0, 3, "Обмен");
    TCountedObject* Moved = List[0];
    List.erase(List.begin());
    // The target index counts in the list after removal: {1,2,9} with 3 put at index 2 gives
    // {1,2,3,9}.
    List.insert(List.begin() + 2, Moved);
    M.RememberListMoving(&List, 0, 2, "Перенос");
    const std::vector<int> End = Tags();
    EXPECT_EQ(End, (std::vector<int>{1, 2, 3, 9}));

    M.Undo(4);
    EXPECT_EQ(Tags(), Start);
    M.Redo(4);
    EXPECT_EQ(Tags(), End);
    // A second undo checks that the records made by Redo are complete too, with objects 0 and 9
    // changing owner again on the way.
    M.Undo(4);
    EXPECT_EQ(Tags(), Start);
}

TEST_F(UndoListTest, ClearingIsUndoneAndRedone)
{
    const std::vector<int> Start = Tags();
    // Recorded before the clear, because the entries are read from the list itself.
    M.RememberListClearing(&List, true, "Очистка");
    List.clear();
    M.Undo(1);
    EXPECT_EQ(Tags(), Start);
    M.Redo(1);
    EXPECT_TRUE(List.empty());
    // The redo record owns the entries now; dropping it frees them.
    M.Clear();
    EXPECT_EQ(Live, 0);
}

TEST_F(UndoListTest, DroppedDeletionFreesItsObject)
{
    M.RememberListDeleting(&List, 2, true, "Удаление");
    List.erase(List.begin() + 2);
    // Still 4 after the erase: the record now owns the removed object, and only dropping it brings
    // the count to 3.
    EXPECT_EQ(Live, 4);
    M.Clear();
    EXPECT_EQ(Live, 3);
}

TEST_F(UndoListTest, NilListRecordsNothing)
{
    // The element type is given explicitly because it cannot be deduced from nullptr.
    M.RememberListClearing<TCountedObject>(nullptr, true, "Очистка");
    M.RememberListInserted<TCountedObject>(nullptr, 0, true, "Вставка");
    EXPECT_EQ(M.GetUndoCount(), 0);
}

} // namespace
} // namespace ovl::test
