// The line style's kinds and permanent lines (its setters and the clamp of
// its sign size are in TopoStyleSettersTest.cpp), Assign and Convert, and
// its property-stream, legacy and compact forms.

#include "exfonts/topo/TopoLineStyle.h"

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/StreamHelpers.h"
#include "exfonts/tests/StyleListings.h"
#include "exfonts/tests/TopoFixtures.h"
#include "geometry/transforms/CoordinateConvertors.h"
#include "platform/io/MemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test::topo_line_style_test {
namespace {

class TopoLineStyleTest : public ::testing::Test {
protected:
    // googletest builds the fixture's members before it calls SetUp, so Style already exists when
    // the signs are started here.
    void SetUp() override { StartTopoSigns(); }

    // Collects the captions of the recorded steps from index 0 up, oldest first. Comparing the
    // whole list also shows that nothing else was recorded, which a look at the last caption would
    // not.
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> Result;
        for (int i = 0; i < Owner.Undo.GetUndoCount(); ++i)
            Result.push_back(Owner.Undo.GetUndoCaption(i));
        return Result;
    }

    // Declared before Style, which is given its address: members are destroyed in reverse order,
    // so the owner outlives the style.
    TStyleOwner Owner;
    TTopoLineStyle Style{&Owner, nullptr};
};

TEST_F(TopoLineStyleTest, ConstructionIsSilentAndCopiesTheDefaultLine)
{
    // One sum covers both counters: a step recorded or a change reported while the defaults are
    // filled in would make it differ from 0.
    EXPECT_EQ(Owner.Undo.GetUndoCount() + Owner.Reports, 0);
    EXPECT_EQ(Style.Kind(), tlkSolid);
    EXPECT_EQ(Style.Width(), 0.2);
    EXPECT_EQ(Style.Scale(), 100);
    EXPECT_FALSE(Style.DrawBySegments());
    EXPECT_FALSE(Style.ReverseDraw());
    EXPECT_EQ(Style.Sign(), FirstTopoSign);
    EXPECT_EQ(Style.ColorsArray(), (TColor4Array{0, 0, 0, 0}));
    EXPECT_EQ(Style.Description(), "Шоссе");
    EXPECT_TRUE(Style.EqualTo(DefaultTopoLineStyle()));
    EXPECT_EQ(EmptyTopoLineStyle().Kind(), tlkNone);
}

TEST_F(TopoLineStyleTest, UnknownKindIsIgnoredAndNoneStyleIsOneKindStep)
{
    // The value 7 names no line kind. The setter must keep the old kind without a step; the list
    // of steps below, holding the one caption from SetNoneStyle, confirms that.
    Style.SetKind(static_cast<TTopoLineKind>(7));
    EXPECT_EQ(Style.Kind(), tlkSolid);
    Style.SetNoneStyle();
    EXPECT_EQ(Style.Kind(), tlkNone);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Изменение способа отрисовки линии"}));
    EXPECT_FALSE(Style.IsColorUsed(0));
}

TEST_F(TopoLineStyleTest, PermanentLineCannotBeSwitchedOff)
{
    Style.SetNoneStyle();
    // Read after SetNoneStyle, whose own report must not count. From here the single expected
    // report is that of the kind going from tlkNone to tlkSolid.
    const int Reports = Owner.Reports;
    Style.SetPermanentLine(true);
    EXPECT_EQ(Style.Kind(), tlkSolid) << "setting it re-applies the kind";
    EXPECT_EQ(Owner.Reports, Reports + 1) << "the kind's change only";
    // On a permanent line a request for tlkNone ends as tlkSolid, while tlkSign below is still
    // accepted: permanence rules out the empty kind and does not fix the line to one kind.
    Style.SetKind(tlkNone);
    EXPECT_EQ(Style.Kind(), tlkSolid);
    Style.SetKind(tlkSign);
    EXPECT_EQ(Style.Kind(), tlkSign);
    Style.SetPermanentLine(false);
    Style.SetKind(tlkNone);
    EXPECT_EQ(Style.Kind(), tlkNone);
}

TEST_F(TopoLineStyleTest, ColoursInUseFollowTheKind)
{
    // Storing a colour does not make it used: colour 1 now holds red, but the solid kind draws
    // with colour 0 alone.
    Style.SetColors(1, clRed);
    EXPECT_TRUE(Style.IsColorUsed(0));
    EXPECT_FALSE(Style.IsColorUsed(1)) << "a pen line has one colour";
    Style.SetKind(tlkSign);
    EXPECT_FALSE(Style.IsColorUsed(0)) << "the test line types use no adjustable colour";
}

TEST_F(TopoLineStyleTest, AssignCopiesAllButTextsAndPermanence)
{
    // The source has no owner, so its setters run without an undo list. Each value set on it
    // differs from the default line, so a field that Assign missed would show up in EqualTo.
    TTopoLineStyle Source(nullptr, nullptr);
    Source.SetStyle(tlkSign, MakeTopoSignCode(1, 0), clBlue, 4, 300);
    Source.SetColors(2, clRed);
    Source.SetDrawBySegments(true);
    Source.SetReverseDraw(true);
    Source.SetPermanentLine(true);
    Style.Assign(Source);
    // The source is permanent and Style is not, as the next check shows, yet they compare equal:
    // EqualTo leaves permanence out.
    EXPECT_TRUE(Style.EqualTo(Source));
    EXPECT_FALSE(Style.PermanentLine());
    EXPECT_EQ(Steps(), (std::vector<std::string>{"Изменение параметров отрисовки линии"}));
    // Kind, sign, colours, width, scale and both flags changed together, so undoing a single step
    // must bring all of them back to the defaults.
    Owner.Undo.Undo(1);
    EXPECT_TRUE(Style.EqualTo(DefaultTopoLineStyle()));
}

TEST_F(TopoLineStyleTest, ConvertCarriesTheWidth)
{
    // The map stretches by 2 along one axis and by 3 along the other, and its shift of 100 must
    // not matter. The width grows by the mean of the two, 2.5, so 0.4 becomes 1.0. A geometric
    // mean, about 2.449, would give about 0.98 and fail.
    TAffineConvertor Stretch(2, 0, 100, 0, 3, 0);
    Style.SetWidth(0.4);
    Style.Convert(Stretch);
    EXPECT_NEAR(Style.Width(), 1.0, 1e-12);
    EXPECT_EQ(Steps().back(), "Изменение толщины линии");
}

TEST_F(TopoLineStyleTest, DefaultsWriteNoLineKeysAndAnEmptyDirectoryReadsThem)
{
    EXPECT_TRUE(StoredItemNames([&](TPropertyStream& S) { Style.SaveTo(S, ""); }).empty());
    Style.SetStyle(tlkSign, MakeTopoSignCode(0, 1), clRed, 2, 50);
    Style.SetDrawBySegments(true);
    Style.SetReverseDraw(true);
    // Names are listed alphabetically. SetStyle gave all four colours the same red, so "Color"
    // stands for them all and no numbered colour key appears.
    EXPECT_EQ(StoredItemNames([&](TPropertyStream& S) { Style.SaveTo(S, ""); }),
              (std::vector<std::string>{"Color", "DrawBySegments", "Kind", "ReverseDraw", "Scale",
                                        "Sign", "Width"}));

    // Style still holds the sign line set above. Loading from a stream without keys must reset
    // each field to its default, not leave the old value in place.
    TPropertyStreamBinary Empty("");
    Style.LoadFrom(Empty, "");
    EXPECT_TRUE(Style.EqualTo(DefaultTopoLineStyle()));
}

TEST_F(TopoLineStyleTest, PropertyStreamRoundTripInADirectory)
{
    Style.SetStyle(tlkSign, MakeTopoSignCode(1, 0), 0x00A0B0, 2.5, 150);
    Style.SetColors(3, clBlue);
    Style.SetReverseDraw(true);
    TPropertyStreamBinary Stream("");
    Style.SaveTo(Stream, "Line");
    // Goes back to the root, where "Line" was created, so that LoadFrom looks for the directory in
    // the place SaveTo put it.
    Stream.OpenRoot();
    TStyleOwner Other;
    TTopoLineStyle Loaded(&Other, nullptr);
    Loaded.LoadFrom(Stream, "Line");
    EXPECT_TRUE(Loaded.EqualTo(Style));
    EXPECT_EQ(Other.Reports + Other.Undo.GetUndoCount(), 0);
}

TEST_F(TopoLineStyleTest, LegacyKeysReadFromTheCurrentDirectory)
{
    // One old record and the result expected from it. LCode is the sign's group and LState its
    // item; -1 means there is none. HasLineByLine tells whether the "LineByLine" key is written at
    // all.
    struct TCase {
        int LCode;
        int LState;
        bool Empty;
        bool HasLineByLine;
        TTopoLineKind Kind;
        TTopoSignCode Sign;
        bool BySegments;
    };
    // State 1 of code 3 gives sign 3/1 and the sign kind. Without a state the item falls back to 0
    // and the line is solid; with "Empty" set the kind is tlkNone although the sign 1/0 is kept;
    // without a code the sign is the first one. Drawing by segments is on where "LineByLine" was
    // not written.
    for (const TCase& C : {TCase{3, 1, false, false, tlkSign, MakeTopoSignCode(3, 1), true},
                           TCase{3, -1, false, true, tlkSolid, MakeTopoSignCode(3, 0), false},
                           TCase{1, 0, true, true, tlkNone, MakeTopoSignCode(1, 0), false},
                           TCase{-1, -1, false, false, tlkSolid, FirstTopoSign, true}}) {
        SCOPED_TRACE(testing::Message() << "LCode " << C.LCode << " LState " << C.LState);
        TPropertyStreamBinary Stream("");
        Stream.WriteInteger("LCode", C.LCode, -1);
        Stream.WriteInteger("LState", C.LState, -1);
        Stream.WriteBoolean("Empty", C.Empty, false);
        Stream.WriteInteger("Color", 0x0000FF, 0);
        Stream.WriteDouble("Width", 0.35, 0);
        // The old size is an offset from 100 percent: -20 gives the scale 80 expected below.
        Stream.WriteInteger("PLine", -20, 0);
        if (C.HasLineByLine)
            Stream.WriteBoolean("LineByLine", false, true);
        Stream.WriteBoolean("Reverse", true, false);
        TTopoLineStyle Loaded(nullptr, nullptr);
        // White in all colours beforehand shows that loading replaces all four: colour 0 comes
        // from the "Color" key, the other three become 0 and do not stay white.
        Loaded.SetColor(clWhite);
        // The named directory does not exist, which sends LoadFrom to the old keys in the
        // directory where the stream stands.
        Loaded.LoadFrom(Stream, "NoSuchDir");
        EXPECT_EQ(Loaded.Kind(), C.Kind) << C.LCode << "/" << C.LState;
        EXPECT_EQ(Loaded.Sign(), C.Sign);
        EXPECT_EQ(Loaded.ColorsArray(), (TColor4Array{0x0000FF, 0, 0, 0}));
        EXPECT_DOUBLE_EQ(Loaded.Width(), 0.35);
        EXPECT_EQ(Loaded.Scale(), 80);
        EXPECT_EQ(Loaded.DrawBySegments(), C.BySegments);
        EXPECT_TRUE(Loaded.ReverseDraw());
    }
}

// The compact form of version 1, built from its table.
TEST_F(TopoLineStyleTest, CompactFormIsWrittenByteForByteAndReadBack)
{
    // The code is 0x80000000 plus the group times 0x10000 plus the item times 4, so this is group
    // 3, item 5. The width 0.5 and the scale 250 have exact binary forms, which keeps the expected
    // bytes definite.
    Style.SetStyle(tlkSign, 0x80030014u, 0x00112233, 0.5, 250);
    // Differs from the other three colours, so a wrong order of colours in the stream would be
    // seen.
    Style.SetColors(3, 0x0A0B0C);
    Style.SetReverseDraw(true);
    TBytesStream Bytes;
    Style.SaveToStream(Bytes);
    // Numbers are stored with the low byte first, 39 bytes in all. Here the width stands before
    // the sign and the colours before both; reordering fields would break reading of records
    // already stored.
    const std::vector<std::uint8_t> Expected = {
        0x01, 0x00, 0x00, 0x00,                         // version 1
        0x02,                                           // kind tlkSign
        0x33, 0x22, 0x11, 0x00, 0x33, 0x22, 0x11, 0x00, // colours 0 and 1
        0x33, 0x22, 0x11, 0x00, 0x0C, 0x0B, 0x0A, 0x00, // colours 2 and 3
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F, // width 0.5
        0x14, 0x00, 0x03, 0x80,                         // sign $80030014
        0x00, 0x00, 0x7A, 0x43,                         // scale 250
        0x00,                                           // by segments: no
        0x01,                                           // reverse: yes
    };
    EXPECT_EQ(Bytes.Bytes(), Expected);

    // Writing left the position at the end, so it is set back to the version number before
    // reading.
    Bytes.SetPosition(0);
    TStyleOwner Own;
    TTopoLineStyle Loaded(&Own, nullptr);
    Loaded.LoadFromStream(Bytes);
    EXPECT_TRUE(Loaded.EqualTo(Style));
    EXPECT_EQ(Own.Undo.GetUndoCount() + Own.Reports, 0) << "read without undo or report";
}

} // namespace
} // namespace ovl::test::topo_line_style_test
