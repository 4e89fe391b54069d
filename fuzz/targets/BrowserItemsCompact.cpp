// Browser items of the old compact form from untrusted bytes: the item
// list with its links and list sources, then the calculated fields. What
// loads is written as a property stream and read back the same.

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/StreamHelpers.h"
#include "databases/browser/BrowserItems.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"

#include <functional>

namespace ovl::fuzz {

namespace {

// Writes Items through a binary property stream into memory and returns the bytes, so that two
// item lists can be compared as plain byte vectors.
std::vector<std::uint8_t> Stored(const TBrowserItems& Items)
{
    TBytesStream S;
    {
        // The property stream writes into S, which is declared outside this scope and so outlives
        // it. CloseAll and the end of the scope both come before TakeBytes, so nothing is still
        // writing when the bytes are taken.
        auto P = TPropertyStreamBinary::Class().Create(BorrowStream(S), "");
        Items.SaveTo(*P);
        P->CloseAll();
    }
    return S.TakeBytes();
}

// A link of version LinkVersion.
void WriteLink(TStream& S, std::int32_t LinkVersion)
{
    WriteStreamInteger(S, LinkVersion);
    WriteStreamString(S, "A > 1");
    // Version 2 puts sixteen bytes and an integer before the 5, and version 3 also puts a string
    // after "MASTER". A link of version 1 goes straight from "A > 1" to the 5.
    if (LinkVersion >= 2) {
        S.WriteBuffer(std::vector<std::uint8_t>(16, 3).data(), 16);
        WriteStreamInteger(S, 2);
    }
    WriteStreamInteger(S, 5);
    WriteStreamString(S, "MASTER");
    if (LinkVersion >= 3)
        WriteStreamString(S, "X = 1");
    WriteStreamInteger(S, 0);
    WriteStreamString(S, "");
    WriteStreamString(S, "");
}

// A list of one item of version Version and one calculated field.
std::vector<std::uint8_t> OldItems(std::int32_t Version)
{
    // The bytes carry no field names, so the order and width of these calls are the layout itself:
    // one call dropped, added or swapped shifts everything after it.
    return StreamBytes([Version](TStream& S) {
        const auto Int = [&S](std::int32_t V) { WriteStreamInteger(S, V); };
        const auto Str = [&S](std::string_view V) { WriteStreamString(S, V); };
        const auto Bool = [&S](bool V) { WriteStreamBoolean(S, V); };
        const auto Byte = [&S](std::uint8_t V) { S.WriteBuffer(&V, 1); };
        const auto Guid = [&S] { S.WriteBuffer(std::vector<std::uint8_t>(16, 0).data(), 16); };
        Int(1);
        Int(1);
        Int(Version);
        Str("NAME");
        Byte(6);
        Str("Name");
        Str("");
        Str("");
        Bool(false);
        Bool(false);
        Bool(true);
        // The version decides what stands between the three flags and the first 150: nothing for
        // 1, "Go" for 2, "Go" and then 7 for 3.
        if (Version >= 2)
            Str("Go");
        if (Version >= 3)
            Int(7);
        Int(150);
        Int(150);
        Int(80);
        // One link of version 1, then a 2 followed by two links of versions 2 and 3. The link
        // versions do not depend on Version, so each seed holds all three link layouts.
        WriteLink(S, 1);
        Int(2);
        WriteLink(S, 2);
        WriteLink(S, 3);
        Str("Arial");
        Int(9);
        Int(-1);
        Byte(1);
        Byte(1);
        Byte(0);
        Str("");
        Str("");
        Str("");
        Bool(false);
        Bool(false);
        Bool(true);
        Int(10);
        Int(1);
        Bool(false);
        const double Max = 2.5;
        const double Min = -2.5;
        S.WriteBuffer(&Max, 8);
        S.WriteBuffer(&Min, 8);
        Int(15);
        Str("");
        Byte(0);
        Str("1");
        Str("0");
        Guid();
        Int(0);
        Int(0);
        Str("");
        Int(2);
        Str("a");
        Str("b");
        Guid();
        Int(0);
        Int(0);
        Str("");
        Str("");
        Int(0);
        Int(0);
        Int(0);
        Guid();
        Int(0);
        Int(3);
        Str("ID");
        Str("TITLE");
        Str("");
        Byte(0);
        Int(0);
        for (int I = 0; I < 3; ++I)
            Bool(true);
        Byte(3);
        for (int I = 0; I < 3; ++I)
            Bool(false);
        Int(16);
        Byte(7);
        Byte(0);
        Byte(3);
        Int(1);
        Int(1);
        Int(2);
        Str("TWICE");
        Byte(3);
        Str("ID * 2");
        Int(0);
    });
}

} // namespace

void FuzzBrowserItemsCompact(TFuzzInput Data)
{
    TBrowserItems Items;
    TBytesStream S(std::vector<std::uint8_t>(Data.begin(), Data.end()));
    // Nothing is caught here: an exception from the loader leaves the function, and the round trip
    // below runs only for input that loaded.
    Items.LoadFromOldStream(S, TGUID{}, 1);

    // The first save is the yardstick, not the input: the input is in the old form and cannot be
    // compared with a property stream.
    const std::vector<std::uint8_t> Once = Stored(Items);
    TBytesStream Again(Once);
    auto P = TPropertyStreamBinary::Class().Create(BorrowStream(Again), "");
    P->OpenRoot();
    TBrowserItems Copy;
    Copy.LoadFrom(*P);
    FuzzCheck(Stored(Copy) == Once, "browser items read back differently");
}

void SeedBrowserItemsCompact(TFuzzSeeds& Seeds)
{
    // One seed for each layout of the item: without the optional fields, with the string, and with
    // the string and the integer.
    Seeds.Add("version1.bin", OldItems(1));
    Seeds.Add("version2.bin", OldItems(2));
    Seeds.Add("version3.bin", OldItems(3));
}

} // namespace ovl::fuzz
