// The font and item twins: every member through the interface and by name,
// the header's stored forms, saving, font blocks through a client's stream,
// the edit lock of a locked font, neutral answers once the font is gone, and
// drawing through device-context handles pixel for pixel as the renderer.

#include "exfonts/automation/ExFontTwin.h"

#include "exfonts/automation/ExDrawParamsTwin.h"
#include "exfonts/automation/ExFontBlockStream.h"
#include "exfonts/automation/ExSymbolTwin.h"
#include "exfonts/automation/tests/LockedFont.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/LineFigure.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/Line.h"
#include "exfonts/fonts/Polygon.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/fonts/Symbol.h"
#include "exfonts/render/FillRenderer.h"
#include "exfonts/render/ItemPreview.h"
#include "exfonts/render/LineRenderer.h"
#include "exfonts/render/SymbolRenderer.h"
#include "geometry/automation/ValueWrappers.h"
#include "platform/automation/RefCounted.h"
#include "platform/gdi/GdiHandles.h"
#include "platform/gdi/PainterDC.h"
#include "platform/io/FileStream.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/DialogService.h"
#include "shapes/automation/ShapeTwins.h"
#include "shapes/figures/ShapeMultipart.h"
#include "testsupport/TestFolder.h"
#include "typelibs/core/StreamIntf.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test::ex_font_twin_test {
namespace {

// A client's stream over bytes in memory; writes stop after WriteLimit
// bytes, as a full medium would.
class TClientStream final : public TRefCounted<IStream> {
public:
    // Without arguments the stream is empty and its limit is too high to be reached.
    explicit TClientStream(std::vector<std::uint8_t> Bytes = {},
                           std::int64_t AWriteLimit = INT64_MAX)
        : FBytes(std::move(Bytes)), FWriteLimit(AWriteLimit)
    {
    }
    const std::vector<std::uint8_t>& Bytes() const { return FBytes; }
    // The most bytes one Read asked for.
    std::int64_t LargestRead() const { return FLargestRead; }

    ComResult<std::int64_t> Read(void* Buffer, std::int64_t Count) override
    {
        // The size asked for is recorded, not the size delivered, because a test wants to know how
        // much a reader dares to request.
        FLargestRead = std::max(FLargestRead, Count);
        // Near the end a read delivers what is left and still succeeds; with 14 bytes and the
        // position at 4, a request for 64 gives 10. The reader has to notice the short count
        // itself.
        const std::int64_t N = std::min<std::int64_t>(Count, std::int64_t(FBytes.size()) - FPos);
        std::copy_n(FBytes.begin() + FPos, N, static_cast<std::uint8_t*>(Buffer));
        FPos += N;
        return N;
    }
    ComResult<std::int64_t> Write(const void* Buffer, std::int64_t Count) override
    {
        // The limit is a position counted from the start of the stream. With a limit of 10, a
        // first write of 12 bytes stores 10 and the next one 0, both reported as success.
        const std::int64_t N = std::min(Count, FWriteLimit - FPos);
        const auto* From = static_cast<const std::uint8_t*>(Buffer);
        // The buffer only grows here, so writing over earlier bytes after a Seek keeps those that
        // follow.
        FBytes.resize(std::max<std::size_t>(FBytes.size(), std::size_t(FPos + N)));
        std::copy_n(From, N, FBytes.begin() + FPos);
        FPos += N;
        return N;
    }
    ComResult<std::int64_t> Seek(std::int64_t Offset, std::int32_t Origin) override
    {
        // Origin 0 counts from the start, 1 from the current position, and other values from the
        // end.
        FPos = (Origin == 0 ? 0 : Origin == 1 ? FPos : std::int64_t(FBytes.size())) + Offset;
        return FPos;
    }

private:
    std::vector<std::uint8_t> FBytes;
    std::int64_t FWriteLimit;
    // Reads, writes and seeks share one position, so whoever has written must seek back to 0
    // before reading the same bytes.
    std::int64_t FPos = 0;
    std::int64_t FLargestRead = 0;
};

// A white image with a device context on it.
struct TPixelSheet {
    QImage Image;
    TPainterDC DC;

    // Image is declared before DC, so it is ready when the context is built on it and is destroyed
    // after it.
    TPixelSheet(int Width, int Height) : Image(White(Width, Height)), DC(Image) {}
    // Counts the pixels that are not exactly white, so a faint smoothed edge is ink too.
    int CountInk() const
    {
        int N = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                N += Image.pixel(x, y) == qRgb(255, 255, 255) ? 0 : 1;
        return N;
    }
    static QImage White(int Width, int Height)
    {
        // A new QImage has undefined pixels, so it must be filled before anything is counted or
        // compared.
        QImage Result(Width, Height, QImage::Format_RGB32);
        Result.fill(Qt::white);
        return Result;
    }
};

// The font's whole saved form, so that two calls show whether anything that gets saved has changed
// in between.
std::vector<std::uint8_t> BytesOf(TExFont& Font)
{
    TBytesStream S;
    Font.SaveToStream(S);
    return S.Bytes();
}

class ExFontTwinTest : public ::testing::Test {
protected:
    // A new font of FontType named "Шрифт" whose slots hold items named as
    // given ("" an empty slot), each with one state.
    TExFont& NewFont(std::int32_t FontType, const std::vector<std::string>& Slots)
    {
        TExFont& Font = *Manager.AddNew();
        TExFontCaps Caps;
        Caps.ExFontType = FontType;
        Caps.Flag = 1;
        Font.SetCaps(Caps);
        // The name goes in after the caps, because the caps carry a Description field of their
        // own.
        Font.SetDescription("Шрифт");
        for (const std::string& Name : Slots) {
            // Stays null for an empty name, and the null is then stored as an empty slot.
            std::unique_ptr<TExFontItem> Item;
            if (!Name.empty()) {
                Item = std::make_unique<TExFontItem>(NoExFont);
                Item->SetDescription(Name);
                Item->AddNew(FontType, "Основное", 0);
            }
            // The index equal to the count appends, so the slots take the order of the names
            // given.
            Font.SetItem(Font.Count(), std::move(Item));
        }
        Font.SetSymbolNumber();
        return Font;
    }

    ExFontManager Manager;
};

TEST_F(ExFontTwinTest, FontHeaderMembersAndTheirStoredForms)
{
    TExFont& Font = NewFont(ExFontTypeSymbols, {"Знак", ""});
    ComPtr<IExFont> F = Com(Font, Manager);
    EXPECT_EQ(Com(Font, Manager).get(), F.get()) << "the font's own twin";

    EXPECT_FALSE(F->GetRegistered().Value());
    EXPECT_FALSE(CallByName(*F, "Registered").Value().AsBoolean());
    EXPECT_EQ(F->GetFontType().Value(), ExFontTypeSymbols);
    EXPECT_EQ(CallByName(*F, "FontType").Value().AsInteger(), ExFontTypeSymbols);

    // Five Cyrillic letters are five single-byte characters, then NULs.
    F->SetName("Карта").Check();
    const auto& Stored = Font.Caps().Description;
    // The field has 128 bytes. Five letters at one byte each leave 123 NULs, while the same word
    // in UTF-8 would take ten bytes.
    EXPECT_EQ(std::count(Stored.begin(), Stored.begin() + 5, '\0'), 0);
    EXPECT_EQ(std::count(Stored.begin() + 5, Stored.end(), '\0'), 123);
    EXPECT_EQ(F->GetName().Value(), "Карта");

    // Each text field through the interface and by name, cut to its bytes.
    struct TText {
        const char* Name;
        // The size of the header field, and so the longest text that can be read back.
        std::size_t Bytes;
        std::function<ComResult<void>(const std::string&)> Put;
        std::function<std::string()> Get;
    };
    const std::vector<TText> Texts = {
        {"Name", 128, [&](const std::string& v) { return F->SetName(v); },
         [&] { return F->GetName().Value(); }},
        {"Copyright", 32, [&](const std::string& v) { return F->SetCopyright(v); },
         [&] { return F->GetCopyright().Value(); }},
        {"Author", 64, [&](const std::string& v) { return F->SetAuthor(v); },
         [&] { return F->GetAuthor().Value(); }},
    };
    for (const TText& T : Texts) {
        SCOPED_TRACE(T.Name);
        T.Put("Ф").Check();
        EXPECT_EQ(T.Get(), "Ф") << T.Name;
        // 200 letters are cut to 128, 32 or 64. The text then fills its field to the last byte, so
        // the read must stop at the field's end without finding a NUL.
        PutByName(*F, T.Name, {Variant(std::string(200, 'w'))}).Check();
        EXPECT_EQ(CallByName(*F, T.Name).Value().AsString(), std::string(T.Bytes, 'w')) << T.Name;
    }

    // An all-zero date is no date; a put date reads back.
    EXPECT_TRUE(F->GetIssueDate().Failed());
    F->SetIssueDate(EncodeDate(2024, 2, 29)).Check();
    // The date is stored as year, month and day apart; a leap day shows that the split and the
    // joining agree.
    EXPECT_EQ(Font.Caps().IssueDate.Year, 2024);
    EXPECT_EQ(Font.Caps().IssueDate.Month, 2);
    EXPECT_EQ(Font.Caps().IssueDate.Day, 29);
    PutByName(*F, "IssueDate", {Variant(EncodeDate(2003, 12, 1))}).Check();
    EXPECT_EQ(CallByName(*F, "IssueDate").Value().AsDouble(), EncodeDate(2003, 12, 1));

    EXPECT_TRUE(F->GetCanModify().Value());
    EXPECT_TRUE(CallByName(*F, "CanModify").Value().AsBoolean());
    // The font was made in memory and never saved, so it has no file name.
    EXPECT_EQ(F->GetFileName().Value(), "");
    EXPECT_EQ(CallByName(*F, "FileName").Value().AsString(), "");
}

TEST_F(ExFontTwinTest, FontSlotsAndPasswords)
{
    TExFont& Font = NewFont(ExFontTypeSymbols, {"Знак", ""});
    ComPtr<IExFont> F = Com(Font, Manager);

    EXPECT_TRUE(F->SymbolExists(0).Value());
    EXPECT_FALSE(CallByName(*F, "SymbolExists", {Variant(1)}).Value().AsBoolean());
    EXPECT_EQ(F->GetCount().Value(), 2);
    EXPECT_EQ(CallByName(*F, "Count").Value().AsInteger(), 2);

    // An empty slot and a code outside the slots: null, and success.
    for (int Code : {1, 2, -1}) {
        SCOPED_TRACE(Code);
        ComResult<ComPtr<IExSymbol>> Empty = F->GetSymbol(Code);
        EXPECT_TRUE(Empty.Succeeded()) << Code;
        EXPECT_FALSE(Empty.Value()) << Code;
    }
    ComPtr<IExSymbol> Sign = F->GetSymbol(0).Value();
    ASSERT_TRUE(Sign);
    // The pointers are compared: a call by name returns the same twin, not a second one for the
    // same item.
    EXPECT_EQ(InterfaceFromVariant<IExSymbol>(CallByName(*F, "Symbol", {Variant(0)}).Value()).get(),
              Sign.get());

    // A new item of one state, and a copy of a free item.
    ComPtr<IExSymbol> Fresh = F->AddSymbol(nullptr).Value();
    ASSERT_TRUE(Fresh);
    // New items go to the end. Slots 0 and 1 exist, so the code is 2 even though slot 1 is empty.
    EXPECT_EQ(Fresh->GetSymbolCode().Value(), 2);
    EXPECT_EQ(Font.Items(2)->GetItems(0, 0).StateDescription(), "Сост. 1");
    ComPtr<IExSymbol> Clone = Sign->GetClone().Value();
    ComPtr<IExSymbol> Placed = InterfaceFromVariant<IExSymbol>(
        CallByName(*F, "AddSymbol", {VariantFromInterface(Clone)}).Value());
    ASSERT_TRUE(Placed);
    EXPECT_EQ(Placed->GetDescription().Value(), "Знак");
    EXPECT_NE(Placed.get(), Clone.get()) << "the font holds a copy; the free one stays its twin's";
    // A free item sits in no slot, and its code is -1 even after a copy of it was added.
    EXPECT_EQ(Clone->GetSymbolCode().Value(), -1);
    EXPECT_EQ(Font.Count(), 4);
    EXPECT_EQ(Font.Caps().SymbolNumber, 3);

    // An item of another font type is refused.
    TExFont& Lines = NewFont(ExFontTypeLines, {"Линия"});
    ComPtr<IExSymbol> Line = Com(Lines, Manager)->GetSymbol(0).Value();
    // The refusal comes before a slot is made, as the unchanged count below shows.
    EXPECT_TRUE(F->AddSymbol(Line).Failed());
    EXPECT_EQ(Font.Count(), 4);

    // Deleting empties the slot but does not remove it: the count stays 4 even when the last slot
    // is emptied, so the codes of other items never shift.
    F->DeleteSymbol(3).Check();
    CallByName(*F, "DeleteSymbol", {Variant(0)}).Check();
    EXPECT_EQ(Font.Items(0), nullptr);
    EXPECT_EQ(Sign->GetDescription().Value(), "") << "its twin sees it gone";
    // Only slot 2 is still filled. The header therefore holds the code of the last filled slot; a
    // count of the items would give 1.
    EXPECT_EQ(Font.Caps().SymbolNumber, 2);
    EXPECT_TRUE(F->DeleteSymbol(4).Failed()) << "beyond the slots";
    EXPECT_EQ(Font.Count(), 4);

    // Passwords: changed only with the old one; checked without a dialog.
    auto* Dialogs = new TAnsweringDialogService;
    // Scope owns the service, and Dialogs stays usable until the end of the test.
    TScopedDialogService Scope{std::unique_ptr<TDialogService>(Dialogs)};
    EXPECT_TRUE(F->ChangePassword("", "ключ").Value());
    // A wrong old password is answered with false, not with a failure, and the stored password
    // stays.
    EXPECT_FALSE(
        CallByName(*F, "ChangePassword", {Variant("x"), Variant("y")}).Value().AsBoolean());
    EXPECT_EQ(Font.Password(), "ключ");
    EXPECT_FALSE(F->CheckPassword("x").Value());
    EXPECT_TRUE(CallByName(*F, "CheckPassword", {Variant("ключ")}).Value().AsBoolean());
    EXPECT_TRUE(F->GetCanModify().Value());
    EXPECT_EQ(Dialogs->DialogsRun(), 0);
}

// Scripts bind members by name and compiled clients by slot: every name of
// both interfaces resolves, in the slot order of the type library.
TEST_F(ExFontTwinTest, EveryMemberNameResolvesInSlotOrder)
{
    TExFont& Font = NewFont(ExFontTypeSymbols, {"Знак"});
    ComPtr<IExFont> F = Com(Font, Manager);
    ComPtr<IExSymbol> S = F->GetSymbol(0).Value();
    struct TCase {
        // A plain pointer is enough, because F and S hold both twins for the whole test.
        IDispatch* Twin;
        std::vector<const char*> Names;
    };
    const std::vector<TCase> Cases = {
        {F.get(),
         {"Registered",   "FontType",       "Name",         "Copyright",     "Author",
          "IssueDate",    "CanModify",      "FileName",     "SymbolExists",  "SaveAs",
          "Save",         "Count",          "Symbol",       "DrawPreview",   "DrawSymbol",
          "DrawLine",     "DrawBezierLine", "DrawSegment",  "DrawPolygon",   "DrawBezierPolygon",
          "FillRect",     "AddSymbol",      "DeleteSymbol", "CheckPassword", "ChangePassword",
          "SaveToStream", "Register"}},
        {S.get(), {"Radius",         "Description",   "ColorCount",
                   "ColorName",      "ContactCount",  "ContactDescription",
                   "MapScaleLinked", "MapScaleRatio", "StateCount",
                   "State",          "ContactName",   "TextCount",
                   "TextNumber",     "SymbolCode",    "Draw",
                   "AddState",       "DeleteState",   "Font",
                   "Clone",          "ScaleCount",    "AddScale",
                   "DeleteScale",    "Scale"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Names.front());
        // One below the lowest possible ID, so that a first member with ID 0 passes.
        TDispID Last = -1;
        for (const char* Name : C.Names) {
            SCOPED_TRACE(Name);
            const TDispID Id = C.Twin->GetIDOfName(Name).Value();
            // Each ID must be strictly greater than the one before, which catches both swapped
            // members and an ID given twice. Gaps between IDs are allowed.
            EXPECT_GT(Id, Last) << Name;
            Last = Id;
        }
    }
}

// The built-in sets are reached by handle and have no font object behind them, so the count works
// while the name fails.
TEST_F(ExFontTwinTest, BuiltInSetsCountTheirSigns)
{
    struct TCase {
        HExFont Set;
        std::int32_t Count;
    };
    for (const TCase& C :
         std::vector<TCase>{{BuiltInSymbols, 24}, {BuiltInLines, 23}, {BuiltInFills, 8}}) {
        SCOPED_TRACE(C.Set);
        ComPtr<IExFont> F = BuiltInCom(C.Set, Manager);
        EXPECT_EQ(F->GetCount().Value(), C.Count) << C.Set;
        EXPECT_EQ(CallByName(*F, "Count").Value().AsInteger(), C.Count) << C.Set;
        EXPECT_FALSE(F->GetRegistered().Value());
        EXPECT_TRUE(F->GetName().Failed()) << "no font object";
    }
}

TEST_F(ExFontTwinTest, GoneFontAndItemAnswerNeutrally)
{
    TExFont& Font = NewFont(ExFontTypeSymbols, {"Знак"});
    // Registered is switched on first, so the false answer after Finalize comes from the missing
    // font and not from a default.
    Font.SetRegistered(true);
    ComPtr<IExFont> F = Com(Font, Manager);
    ComPtr<IExSymbol> S = F->GetSymbol(0).Value();
    EXPECT_TRUE(F->GetRegistered().Value());
    EXPECT_EQ(S->GetFont().Value().get(), F.get());

    // The fonts go away while both twins are still held, which is the state the rest of the test
    // examines.
    Manager.Finalize();
    EXPECT_EQ(static_cast<TCExFont&>(*F).ExFontHandle(), NoExFont);
    EXPECT_FALSE(F->GetRegistered().Value());
    // A gone font answers in two ways: name and type fail, while the count, the registered flag
    // and the symbol have a neutral value and succeed.
    EXPECT_TRUE(F->GetName().Failed());
    EXPECT_TRUE(CallByName(*F, "Name").Failed());
    EXPECT_TRUE(F->GetFontType().Failed());
    EXPECT_EQ(F->GetCount().Value(), 0);
    EXPECT_FALSE(F->GetSymbol(0).Value());
    EXPECT_TRUE(F->SetName("x").Succeeded()) << "setters are ignored";
    EXPECT_FALSE(F->AddSymbol(nullptr).Value());

    EXPECT_EQ(S->GetDescription().Value(), "");
    // The ratio and the scale answer 1 and not 0, so a caller who multiplies by them leaves a size
    // as it is.
    EXPECT_EQ(S->GetMapScaleRatio().Value(), 1.0);
    EXPECT_EQ(S->GetScale(0).Value(), 1.0);
    EXPECT_EQ(S->GetSymbolCode().Value(), -1);
    EXPECT_FALSE(S->GetFont().Value());
    EXPECT_TRUE(S->AddState(nullptr).Succeeded());
}

// Goes through the life of a file name: none at first, so Save asks; then SaveAs sets one, and
// later saves are silent.
TEST_F(ExFontTwinTest, SaveWritesANamedFontWithoutADialog)
{
    TestFolder Folder;
    TExFont& Font = NewFont(ExFontTypeSymbols, {"Знак"});
    ComPtr<IExFont> F = Com(Font, Manager);
    auto* Dialogs = new TAnsweringDialogService;
    TScopedDialogService Scope{std::unique_ptr<TDialogService>(Dialogs)};

    // A new font has no file: Save asks for a name, and cancel saves nothing.
    EXPECT_FALSE(F->Save().Value());
    EXPECT_EQ(Dialogs->FileDialogsAsked().size(), 1U);

    const std::string Path = Folder / "знаки.xfs";
    EXPECT_TRUE(CallByName(*F, "SaveAs", {Variant(Path)}).Value().AsBoolean());
    EXPECT_EQ(F->GetFileName().Value(), Path);
    // The name changes after SaveAs, so finding "Новое" in the file proves that the second Save
    // really wrote.
    F->SetName("Новое").Check();
    EXPECT_TRUE(CallByName(*F, "Save").Value().AsBoolean());
    EXPECT_EQ(Dialogs->FileDialogsAsked().size(), 1U) << "a named font is saved in place";
    // The header is read from the file into a separate object, so the check does not depend on the
    // font in memory.
    std::unique_ptr<TExFont> Reread = TExFont::LoadHeaderFromFile(Path);
    EXPECT_EQ(Reread->Description(), "Новое");
}

TEST_F(ExFontTwinTest, FontBlocksThroughAClientStream)
{
    // Slot 0 is left empty to show that a block keeps empty slots, and with them the item's code
    // 1.
    TExFont& Font = NewFont(ExFontTypeLines, {"", "Линия"});
    ComPtr<IExFont> F = Com(Font, Manager);

    auto Target = ComPtr<TClientStream>(new TClientStream);
    CallByName(*F, "SaveToStream", {VariantFromInterface(Target)}).Check();
    // Writing left the stream's position at the end of the block; the reader starts wherever the
    // position is.
    Target->Seek(0, 0).Check();
    TExFont* Loaded = LoadFontFromStream(Manager, Target, true);
    ASSERT_NE(Loaded, nullptr);
    // The font it was saved from is still in the same manager under the name "Шрифт", so the
    // loaded one gets a suffix.
    EXPECT_EQ(Loaded->Description(), "Шрифт_1") << "a name no other font has";
    EXPECT_TRUE(Loaded->Hidden());
    ASSERT_EQ(Loaded->Count(), 2);
    EXPECT_EQ(Loaded->Items(1)->Description(), "Линия");

    // A full medium, a cut block and an object without a stream fail.
    const int Fonts = Manager.Count();
    // This stream takes ten bytes and goes on reporting success, so SaveToStream can fail only by
    // comparing the count written with the count asked for.
    auto Full = ComPtr<TClientStream>(new TClientStream({}, 10));
    ComResult<void> Short = F->SaveToStream(Full);
    EXPECT_TRUE(Short.Failed());
    EXPECT_EQ(Short.Message(), "Ошибка записи в поток");
    std::vector<std::uint8_t> Cut = Target->Bytes();
    // A single missing byte at the end is enough to make the block unreadable.
    Cut.resize(Cut.size() - 1);
    try {
        // Loading reports trouble by an exception and not by a ComResult, so the line after it is
        // reached only when the cut block was accepted.
        LoadFontFromStream(Manager, ComPtr<TClientStream>(new TClientStream(Cut)), false);
        ADD_FAILURE() << "a cut block was read";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "Ошибка чтения из потока");
    }
    // The font's own twin serves as an object that has no stream interface.
    EXPECT_TRUE(F->SaveToStream(ComPtr<IUnknown>(F)).Failed());
    EXPECT_EQ(Manager.Count(), Fonts);

    // A damaged length near 2 GB before ten bytes fails at their end; the
    // client is never asked for it whole.
    auto Lying = ComPtr<TClientStream>(
        new TClientStream({0xF0, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    try {
        LoadFontFromStream(Manager, Lying, false);
        ADD_FAILURE() << "a block longer than its stream was read";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "Ошибка чтения из потока");
    }
    // 64 << 20 is 67108864 bytes, and the false length is 2147483632. A reader that asked for the
    // whole block in one call would fail here.
    EXPECT_LT(Lying->LargestRead(), 64 << 20);
    EXPECT_EQ(Manager.Count(), Fonts);

    // A new font has no file to read its items from: writing it keeps it
    // readable.
    TExFont& Fresh = *Manager.AddNew();
    Com(Fresh, Manager)->SaveToStream(ComPtr<TClientStream>(new TClientStream)).Check();
    EXPECT_NE(Fresh.Caps().Flag, 2);
}

TEST_F(ExFontTwinTest, ItemMembersThroughTheInterfaceAndByName)
{
    // Slot 0 is empty so that the item's code is 1 and cannot be confused with a default of 0.
    TExFont& Font = NewFont(ExFontTypeSymbols, {"", "Знак"});
    TExFontItem& Item = *Font.Items(1);
    Item.AddNew(ExFontTypeSymbols, "Второе", 1);
    Item.AddNewScale(ExFontTypeSymbols, 2.0);
    Item.SetColorNames({"Контур", "Заливка"});
    ComPtr<IExSymbol> S = Com(Font, Manager)->GetSymbol(1).Value();
    // The twin belongs to the item: asking through the font or for the item itself gives the same
    // object.
    EXPECT_EQ(Com(Item, &Manager, ExFontTypeSymbols).get(), S.get());

    EXPECT_EQ(S->GetSymbolCode().Value(), 1);
    EXPECT_EQ(CallByName(*S, "SymbolCode").Value().AsInteger(), 1);
    EXPECT_GT(S->GetRadius().Value(), -1);
    S->SetDescription("Репер").Check();
    EXPECT_EQ(CallByName(*S, "Description").Value().AsString(), "Репер");

    EXPECT_EQ(S->GetColorCount().Value(), 2);
    PutByName(*S, "ColorName", {Variant(1), Variant("Фон")}).Check();
    EXPECT_EQ(S->GetColorName(1).Value(), "Фон");
    EXPECT_TRUE(S->GetColorName(2).Failed());
    EXPECT_TRUE(S->SetColorName(2, "x").Failed()) << "the entry must exist";
    // The failed put must not have lengthened the list of names.
    EXPECT_EQ(Item.ColorNames().size(), 2U);
    EXPECT_TRUE(S->GetContactDescription(0).Failed());
    EXPECT_TRUE(S->SetContactDescription(0, "x").Failed());
    // The letter is worked out from the index alone: 0 is A, 2 is C and 25 is Z. It needs no such
    // contact, since the description of contact 0 has just failed.
    EXPECT_EQ(S->GetContactName(0).Value(), "A");
    EXPECT_EQ(CallByName(*S, "ContactName", {Variant(2)}).Value().AsString(), "C");
    EXPECT_EQ(S->GetContactName(25).Value(), "Z");
    EXPECT_TRUE(S->GetContactName(26).Failed()) << "no letter, no name";
    EXPECT_TRUE(S->GetContactName(-1).Failed());

    S->SetMapScaleLinked(true).Check();
    PutByName(*S, "MapScaleRatio", {Variant(2.5)}).Check();
    EXPECT_TRUE(CallByName(*S, "MapScaleLinked").Value().AsBoolean());
    EXPECT_EQ(S->GetMapScaleRatio().Value(), 2.5);

    // A third state named by its number in both scales.
    EXPECT_EQ(S->GetStateCount().Value(), 2);
    // An empty Variant stands for no state, which asks for a new one. It is added to each scale,
    // because the scales hold equal numbers of states.
    CallByName(*S, "AddState", {Variant()}).Check();
    EXPECT_EQ(S->GetStateCount().Value(), 3);
    for (int Scale : {0, 1}) {
        SCOPED_TRACE(Scale);
        EXPECT_EQ(Item.GetItems(Scale, 2).StateDescription(), "2") << Scale;
    }

    // A copy of a state's clone appended, and one put in place of state 0.
    ComPtr<IExSymbolState> Second = S->GetState(1, 0).Value();
    EXPECT_TRUE(Second.As<IExPointState>());
    S->AddState(Second->GetClone().Value()).Check();
    // Added as the fourth state, index 3, and found in scale 1 too, although the clone came from
    // scale 0.
    EXPECT_EQ(Item.GetItems(1, 3).StateDescription(), "Второе");
    // The twin takes the state first and the scale second, the item takes them the other way
    // round: SetState(0, 1) changes GetItems(1, 0).
    S->SetState(0, 1, Second->GetClone().Value()).Check();
    EXPECT_EQ(Item.GetItems(1, 0).StateDescription(), "Второе");
    // The copy put in place must point to its new item as owner, while the same state in scale 0
    // keeps its old name.
    EXPECT_EQ(Item.GetItems(1, 0).ExfontItem(), &Item);
    EXPECT_EQ(Item.GetItems(0, 0).StateDescription(), "Основное");
    EXPECT_EQ(InterfaceFromVariant<IExSymbolState>(
                  CallByName(*S, "State", {Variant(3), Variant(1)}).Value())
                  ->GetDescription()
                  .Value(),
              "Второе");
    // There are four states now, 0 to 3, so 4 is the first index that fails.
    EXPECT_TRUE(S->GetState(4, 0).Failed());
    EXPECT_TRUE(S->SetState(9, 0, Second).Failed()) << "no such place";

    // A state of another font type, or no state twin at all, is refused.
    TExFont& Lines = NewFont(ExFontTypeLines, {"Линия"});
    ComPtr<IExSymbolState> LineState =
        Com(Lines, Manager)->GetSymbol(0).Value()->GetState(0, 0).Value();
    EXPECT_TRUE(S->SetState(0, 0, LineState).Failed());
    EXPECT_TRUE(S->AddState(LineState).Failed());
    // Both refusals left the four states alone.
    EXPECT_EQ(S->GetStateCount().Value(), 4);

    CallByName(*S, "DeleteState", {Variant(3)}).Check();
    // An index beyond the last state is ignored with success, while the negative one on the next
    // line fails.
    S->DeleteState(9).Check();
    EXPECT_TRUE(S->DeleteState(-1).Failed()) << "no state before the first";
    EXPECT_EQ(S->GetStateCount().Value(), 3);
    // Changing the states leaves -1 as the stored radius, a value GetRadius did not answer with
    // above.
    EXPECT_EQ(Item.Caps().Radius, -1);

    // Scales.
    EXPECT_EQ(S->GetScaleCount().Value(), 2);
    CallByName(*S, "AddScale", {Variant(5.0)}).Check();
    // Scale 0 has three states at this point, and the new scale at index 2 is filled to match.
    EXPECT_EQ(Item.GetScalesList(2).Count(), 3) << "as many states as scale 0";
    PutByName(*S, "Scale", {Variant(2), Variant(4.0)}).Check();
    EXPECT_EQ(CallByName(*S, "Scale", {Variant(2)}).Value().AsDouble(), 4.0);
    // The scales behind a deleted one move down, so index 0 is deleted twice here. The second call
    // removes the scale of 2.0, and the one of 4.0 is left.
    S->DeleteScale(0).Check();
    CallByName(*S, "DeleteScale", {Variant(0)}).Check();
    EXPECT_EQ(CallByName(*S, "ScaleCount").Value().AsInteger(), 1);
    S->DeleteScale(0).Check();
    S->DeleteScale(5).Check();
    EXPECT_EQ(S->GetScaleCount().Value(), 1) << "the last scale stays, whatever the index";
    EXPECT_EQ(S->GetScale(0).Value(), 4.0);

    EXPECT_EQ(CallByName(*S, "TextCount").Value().AsInteger(), 0);
    EXPECT_EQ(S->GetTextNumber(0).Value(), 0);
    EXPECT_EQ(InterfaceFromVariant<IExFont>(CallByName(*S, "Font").Value()).get(),
              Com(Font, Manager).get());
    ComPtr<IExSymbol> Clone = InterfaceFromVariant<IExSymbol>(CallByName(*S, "Clone").Value());
    // The clone carries the description put earlier in this test, but it belongs to no font.
    EXPECT_EQ(Clone->GetDescription().Value(), "Репер");
    EXPECT_FALSE(Clone->GetFont().Value());
}

TEST_F(ExFontTwinTest, ItemWithOneStateKeepsIt)
{
    TExFont& Font = NewFont(ExFontTypeFills, {"Заливка"});
    ComPtr<IExSymbol> S = Com(Font, Manager)->GetSymbol(0).Value();
    S->DeleteState(0).Check();
    // With a single state even -1 succeeds, though it fails when there are more: that the last
    // state must stay is decided before the index is looked at.
    S->DeleteState(-1).Check();
    EXPECT_EQ(S->GetStateCount().Value(), 1);
    EXPECT_EQ(Font.Items(0)->GetScalesList(0).Count(), 1);
}

TEST_F(ExFontTwinTest, LockedFontRefusesEveryChangeAndReadsNeverAsk)
{
    // The colour name and the second scale give the changes below something real to refuse:
    // SetColorName needs entry 0, and DeleteScale(1) needs a scale to take away.
    TExFont& Font = LoadLockedFont(Manager, ExFontTypeSymbols, [](TExFontItem& Sign) {
        Sign.SetColorNames({"Контур"});
        Sign.AddNewScale(ExFontTypeSymbols, 2.0);
    });
    auto* Dialogs = new TAnsweringDialogService;
    TScopedDialogService Scope{std::unique_ptr<TDialogService>(Dialogs)};
    ComPtr<IExFont> F = Com(Font, Manager);
    ComPtr<IExSymbol> S = F->GetSymbol(0).Value();
    ASSERT_TRUE(S);
    // The clone is made among the reads. It gives SetState and AddState a valid state, so only the
    // lock can be what stops them.
    ComPtr<IExSymbolState> Clone = S->GetState(0, 0).Value()->GetClone().Value();
    EXPECT_EQ(F->GetName().Value(), "Замок");
    EXPECT_EQ(F->GetCount().Value(), 1);
    EXPECT_EQ(S->GetDescription().Value(), "");
    EXPECT_EQ(S->GetStateCount().Value(), 1);
    EXPECT_EQ(S->GetScaleCount().Value(), 2);
    EXPECT_EQ(S->GetColorName(0).Value(), "Контур");
    EXPECT_EQ(Dialogs->DialogsRun(), 0) << "reads never ask";
    // Taken after all the reads and before the first change, for a byte by byte comparison at the
    // end.
    const std::vector<std::uint8_t> Before = BytesOf(Font);

    const std::vector<std::function<ComResult<void>()>> Changes = {
        [&] { return F->SetName("x"); },
        [&] { return F->SetCopyright("x"); },
        [&] { return F->SetAuthor("x"); },
        [&] { return F->SetIssueDate(EncodeDate(2020, 1, 1)); },
        [&] {
            // AddSymbol returns a twin, so its answer is checked here and an empty success is
            // passed on to fit the list.
            EXPECT_FALSE(F->AddSymbol(nullptr).Value()) << "no item, no twin";
            return ComResult<void>();
        },
        [&] { return F->DeleteSymbol(0); },
        [&] { return S->SetDescription("x"); },
        [&] { return S->SetColorName(0, "x"); },
        [&] { return S->SetMapScaleLinked(true); },
        [&] { return S->SetMapScaleRatio(3); },
        [&] { return S->SetState(0, 0, Clone); },
        [&] { return S->AddState(nullptr); },
        [&] { return S->AddState(Clone); },
        [&] { return S->AddScale(3); },
        [&] { return S->DeleteScale(1); },
        [&] { return S->SetScale(0, 7); },
    };
    for (std::size_t i = 0; i < Changes.size(); ++i) {
        SCOPED_TRACE(i);
        const int Asked = Dialogs->DialogsRun();
        // A refused change still returns S_OK; the caller gets no error.
        EXPECT_EQ(Changes[i]().Code(), S_OK) << i;
        // Cancelling once does not silence the next request: every change runs one dialog of its
        // own.
        EXPECT_EQ(Dialogs->DialogsRun(), Asked + 1) << i;
    }
    EXPECT_EQ(BytesOf(Font), Before) << "nothing changed";

    // The right password unlocks without a dialog.
    EXPECT_TRUE(F->CheckPassword("ключ").Value());
    // Now that the font is unlocked the change goes through: two scales become three.
    S->AddScale(3).Check();
    EXPECT_EQ(S->GetScaleCount().Value(), 3);
    // One dialog for each refused change and none since, so neither the password check nor the
    // change after it asked.
    EXPECT_EQ(Dialogs->DialogsRun(), int(Changes.size()));
}

// Fonts of the three types whose sign 0 draws ink, and a drawing through a
// device-context handle compared with the renderer called directly.
class ExFontDrawingTest : public ExFontTwinTest {
protected:
    void SetUp() override
    {
        Symbols = &NewFont(ExFontTypeSymbols, {"Квадрат"});
        auto Square = NewFigure(fkRectangle);
        // The square runs from -20 to 20 on both axes around the sign's origin, so drawn at (40,
        // 40) it fits the 80 by 80 sheet.
        static_cast<TLineFigure&>(*Square).SetPos(0, {-20, 20});
        static_cast<TLineFigure&>(*Square).SetPos(1, {20, -20});
        static_cast<TSymbol&>(Symbols->Items(0)->GetItems(0, 0))
            .Figures()
            .AddFigure(std::move(Square));

        Lines = &NewFont(ExFontTypeLines, {"Ось"});
        static_cast<TLine&>(Lines->Items(0)->GetItems(0, 0)).SetOs_line(true);

        Fills = &NewFont(ExFontTypeFills, {"Точки"});
        auto& Fill = static_cast<TPolygon&>(Fills->Items(0)->GetItems(0, 0));
        // The dot repeats every 10 units in both directions, so the shapes filled below are large
        // enough to show many of them.
        Fill.SetXPeriod(10);
        Fill.SetYPeriod(10);
        auto Dot = NewFigure(fkRectangle);
        static_cast<TLineFigure&>(*Dot).SetPos(0, {0, 0});
        static_cast<TLineFigure&>(*Dot).SetPos(1, {1, -1});
        Fill.Figures().AddFigure(std::move(Dot));
        // The origin of the fill pattern is set for both drawings at once. With a fixed origin the
        // dots of the two sheets fall on the same pixels.
        SetExFillOrigin({0, 0});

        Params = CreateComObject<TCExDrawParams>();
        // The colours go into the one record that both the twin and the direct calls read.
        Params->SetColor0(clRed).Check();
        Params->SetColor1(clBlue).Check();
    }

    // Draw through the twin on one sheet and Direct on another: the same
    // pixels, and some of them.
    void ExpectSamePixels(const char* Name,
                          const std::function<ComResult<void>(std::int32_t)>& ThroughTwin,
                          const std::function<void(TDeviceContext&)>& Direct)
    {
        TPixelSheet Twin(80, 80);
        TPixelSheet Renderer(80, 80);
        ThroughTwin(GdiHandles().HandleOf(Twin.DC)).Check();
        Direct(Renderer.DC);
        // Two blank sheets would also be equal, so the renderer must have left some ink before the
        // comparison means anything.
        EXPECT_GT(Renderer.CountInk(), 0) << Name;
        EXPECT_TRUE(Twin.Image == Renderer.Image) << Name;
    }

    static ComPtr<IDispatch> Shape(bool Polygon, const std::vector<TPoint>& Points)
    {
        // Flattens the points into x, y, x, y: three points become six numbers.
        std::vector<double> XY;
        for (const TPoint& P : Points) {
            XY.push_back(P.X);
            XY.push_back(P.Y);
        }
        return ShapeOf(Polygon, XY);
    }

    /// A shape of the coordinates x0, y0, x1, y1, ... in device pixels.
    static ComPtr<IDispatch> ShapeOf(bool Polygon, const std::vector<double>& Coordinates)
    {
        ComPtr<IShapeMultipart> Parts;
        if (Polygon)
            Parts = CreateComObject<TCShapePolygon>();
        else
            Parts = CreateComObject<TCShapePolyline>();
        // The array is indexed from 0 and its upper bound is inclusive, so six coordinates need
        // bounds 0 to 5.
        Variant XY = VarArrayCreate(0, int(Coordinates.size()) - 1, varDouble);
        for (std::size_t i = 0; i < Coordinates.size(); ++i)
            VarArrayPut(XY, Variant(Coordinates[i]), int(i));
        Parts->SetPoints(XY).Check();
        return Parts;
    }

    TExFont* Symbols = nullptr;
    TExFont* Lines = nullptr;
    TExFont* Fills = nullptr;
    // Kept as the concrete class, because the tests need both the interface and the record behind
    // it.
    ComPtr<TCExDrawParams> Params;
};

TEST_F(ExFontDrawingTest, DrawingThroughAHandleMatchesTheRenderer)
{
    // A reference into Params, so the direct calls draw with exactly the values the twin finds
    // through DP.
    const TExDrawParams& Record = Params->ExDrawParams();
    const std::vector<TPoint> Path{{10, 10}, {70, 15}, {40, 70}};
    const TRect Box{5, 5, 75, 75};
    ComPtr<IExFont> S = Com(*Symbols, Manager);
    ComPtr<IExFont> L = Com(*Lines, Manager);
    ComPtr<IExFont> P = Com(*Fills, Manager);
    ComPtr<IExDrawParams> DP = Params;

    ExpectSamePixels(
        "DrawSymbol", [&](std::int32_t DC) { return S->DrawSymbol(DC, 40, 40, DP, 1.0); },
        [&](TDeviceContext& DC) {
            DrawExSymbol(DC, Manager, Symbols->Handle(), 40, 40, Record, false, 1.0, true, 1.0,
                         false);
        });
    ExpectSamePixels(
        "DrawSymbol by name",
        [&](std::int32_t DC) {
            ComResult<Variant> R = CallByName(
                *S, "DrawSymbol",
                {Variant(DC), Variant(30), Variant(50), VariantFromInterface(DP), Variant(1.0)});
            // Turns the Variant answer into a plain result and carries the code and message over,
            // so that a failed call by name is reported and not lost.
            return R.Failed() ? ComResult<void>(TComError{R.Code(), R.Message()})
                              : ComResult<void>();
        },
        [&](TDeviceContext& DC) {
            DrawExSymbol(DC, Manager, Symbols->Handle(), 30, 50, Record, false, 1.0, true, 1.0,
                         false);
        });
    ExpectSamePixels(
        "DrawLine",
        [&](std::int32_t DC) {
            return L->DrawLine(DC, Shape(false, Path), DP, 1.0, true, nullptr);
        },
        [&](TDeviceContext& DC) {
            // One part of three points. The twin's true after the scale goes to the renderer right
            // after its 1.0; the Bezier call below passes false in the same place.
            const int Counts[] = {3};
            DrawExPolyLine(DC, Manager, Lines->Handle(), Path, Counts, Record, false, 1.0, true,
                           true, 1.0, TRect{}, elmLineType);
        });
    // Four points make one Bezier curve: the two ends and two control points between them.
    const std::vector<TPoint> Chain{{10, 10}, {70, 0}, {70, 70}, {10, 60}};
    ExpectSamePixels(
        "DrawBezierLine",
        [&](std::int32_t DC) {
            return L->DrawBezierLine(DC, Shape(false, Chain), DP, 1.0, false, nullptr);
        },
        [&](TDeviceContext& DC) {
            const int Counts[] = {4};
            DrawExPolyBezierLine(DC, Manager, Lines->Handle(), Chain, Counts, Record, false, 1.0,
                                 false, true, 1.0, TRect{}, elmLineType);
        });
    ExpectSamePixels(
        "DrawBezierPolygon",
        [&](std::int32_t DC) {
            return P->DrawBezierPolygon(DC, Shape(true, Chain), DP, 1.0, nullptr, nullptr, false);
        },
        [&](TDeviceContext& DC) {
            const int Counts[] = {4};
            DrawExBezierPolygon(DC, Manager, Fills->Handle(), Chain, Counts, Record, false, 1.0,
                                TRect{}, true, 1.0, nullptr, {});
        });
    ExpectSamePixels(
        "DrawSegment",
        [&](std::int32_t DC) { return L->DrawSegment(DC, 5, 5, 70, 60, DP, 1.0, nullptr); },
        [&](TDeviceContext& DC) {
            // A segment needs no shape object: its two ends go to the renderer as a pair of
            // points.
            const TPoint Ends[] = {{5, 5}, {70, 60}};
            DrawExLine(DC, Manager, Lines->Handle(), Ends, Record, false, 1.0, false, true, 1.0,
                       TRect{}, elmLineType);
        });
    ExpectSamePixels(
        "DrawPolygon",
        [&](std::int32_t DC) {
            return P->DrawPolygon(DC, Shape(true, Path), DP, 1.0, nullptr, nullptr, false);
        },
        [&](TDeviceContext& DC) {
            const int Counts[] = {3};
            DrawExPolygon(DC, Manager, Fills->Handle(), Path, Counts, Record, false, 1.0, TRect{},
                          true, 1.0, nullptr, {});
        });
    // A shape's pixels round halves to even, as every drawing does: 10.5 is
    // drawn at 10 and 15.5 at 16.
    ExpectSamePixels(
        "DrawPolygon at half pixels",
        [&](std::int32_t DC) {
            // ShapeOf is used because TPoint, as Shape takes it, would lose the halves.
            return P->DrawPolygon(DC, ShapeOf(true, {10.5, 10.5, 70.5, 15.5, 40.5, 70.5}), DP, 1.0,
                                  nullptr, nullptr, false);
        },
        [&](TDeviceContext& DC) {
            // The expected whole pixels: 70.5 goes down to 70 and 40.5 to 40, since both
            // neighbours are even.
            const std::vector<TPoint> Even{{10, 10}, {70, 16}, {40, 70}};
            const int Counts[] = {3};
            DrawExPolygon(DC, Manager, Fills->Handle(), Even, Counts, Record, false, 1.0, TRect{},
                          true, 1.0, nullptr, {});
        });
    ExpectSamePixels(
        "FillRect",
        [&](std::int32_t DC) { return P->FillRect(DC, DP, 1.0, MakeRectIntf(Box), true); },
        [&](TDeviceContext& DC) {
            TExFillOptions Options;
            // Stands for the true passed last to the twin's FillRect.
            Options.Transparent = true;
            DrawExFillRect(DC, Manager, Fills->Handle(), Record, Box, 1.0, true, 1.0, false,
                           Options);
        });
    ExpectSamePixels(
        "DrawPreview",
        [&](std::int32_t DC) { return S->DrawPreview(DC, MakeRectIntf(Box), 0, 0, 0); },
        [&](TDeviceContext& DC) {
            DrawExItemPreview(DC, Manager, Symbols->Handle(), 0, 0, 0, true, 7, false, Box);
        });
    ExpectSamePixels(
        "Draw of the item",
        [&](std::int32_t DC) { return S->GetSymbol(0).Value()->Draw(DC, MakeRectIntf(Box), 0, 0); },
        [&](TDeviceContext& DC) {
            // Drawing through the item twin must give the same picture as the font's preview of
            // sign 0, so the item has to find its own font and code.
            DrawExItemPreview(DC, Manager, Symbols->Handle(), 0, 0, 0, true, 7, false, Box);
        });
}

TEST_F(ExFontDrawingTest, BadHandlesFailAndForeignArgumentsDrawNothing)
{
    ComPtr<IExFont> S = Com(*Symbols, Manager);
    ComPtr<IExDrawParams> DP = Params;
    std::int32_t Dead = 0;
    {
        TPixelSheet Gone(8, 8);
        // The handle is taken inside the block and used after it, when the sheet and its context
        // are gone.
        Dead = GdiHandles().HandleOf(Gone.DC);
    }
    // Three kinds of bad handle: zero, one whose context has ended, and a number not obtained from
    // the handle table in this test. Each must fail with a message.
    for (std::int32_t Handle : {0, Dead, 987654}) {
        SCOPED_TRACE(Handle);
        ComResult<void> R = S->DrawSymbol(Handle, 1, 1, DP, 1.0);
        EXPECT_TRUE(R.Failed()) << Handle;
        EXPECT_FALSE(R.Message().empty()) << Handle;
        EXPECT_TRUE(S->FillRect(Handle, DP, 1.0, MakeRectIntf({0, 0, 4, 4}), false).Failed());
    }

    TPixelSheet Sheet(40, 40);
    const std::int32_t DC = GdiHandles().HandleOf(Sheet.DC);
    S->DrawSymbol(DC, 20, 20, nullptr, 1.0).Check();
    // The parameters object is passed where a shape belongs. It is a valid automation object but
    // no shape, so the call succeeds and draws nothing.
    S->DrawLine(DC, ComPtr<IDispatch>(Params), DP, 1.0, false, nullptr).Check();
    // A polyline is given to a member that wants a polygon.
    S->DrawPolygon(DC, Shape(false, {{1, 1}, {30, 1}, {30, 30}}), DP, 1.0, nullptr, nullptr, false)
        .Check();
    EXPECT_EQ(Sheet.CountInk(), 0) << "no parameters object, no shape of the member's kind";
    // A missing rectangle is treated more strictly than a missing parameters object: both members
    // that need one fail.
    EXPECT_TRUE(S->FillRect(DC, DP, 1.0, nullptr, false).Failed());
    EXPECT_TRUE(S->DrawPreview(DC, nullptr, 0, 0, 0).Failed());
}

} // namespace
} // namespace ovl::test::ex_font_twin_test
