// The font style's style bits (the common path of its undoable setters is in
// TopoStyleSettersTest.cpp), its description under
// a decimal-comma locale, the property-stream form with properties left out,
// the compact form, measuring, the text region and drawing (on pixels), and
// its inspector rows.

#include "exfonts/topo/TopoFontStyle.h"

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/StreamHelpers.h"
#include "controls/TextBlocks.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyFlagRows.h"
#include "controls/inspector/PropertyFontRows.h"
#include "controls/inspector/PropertyNumberRows.h"
#include "exfonts/tests/GoldenBytes.h"
#include "exfonts/tests/RenderFixtures.h"
#include "exfonts/tests/StyleListings.h"
#include "exfonts/tests/TopoFixtures.h"
#include "geometry/transforms/PaintTransformators.h"
#include "platform/gdi/Canvas.h"
#include "platform/io/MemoryStream.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>
#include <numbers>
#include <string>
#include <vector>

namespace ovl::test::topo_font_style_test {
namespace {

// Owner takes the undo records and reports of Style, and the null second argument leaves it
// without a scale provider, so sizes count unscaled. Owner is declared first so that it outlives
// the style that points to it.
class TopoFontStyleTest : public ::testing::Test {
protected:
    void SetUp() override { StartTopoSigns(); }

    TStyleOwner Owner;
    TTopoFontStyle Style{&Owner, nullptr};
};

// Runs SaveTo with an empty directory name and collects the names of the items it wrote, so a test
// can check which properties were stored without reading their values. Except is a set of property
// bits to leave out.
std::vector<std::string> StoredNames(const TTopoFontStyle& Style, TTextProperties Except)
{
    return StoredItemNames([&](TPropertyStream& Stream) { Style.SaveTo(Stream, Except, ""); });
}

TEST_F(TopoFontStyleTest, StyleBitsKeepEachOther)
{
    Style.SetFontStyle(ExtendedStyleBit(efsItalic));
    // Each setter makes its own undo record. SetBold has to merge its bit into the italic one
    // already there, and Undo(1) then takes back the bold step alone, leaving italic set.
    Style.SetBold(true);
    EXPECT_EQ(Style.FontStyle(), ExtendedStyleBit(efsBold) | ExtendedStyleBit(efsItalic));
    Owner.Undo.Undo(1);
    EXPECT_EQ(Style.FontStyle(), ExtendedStyleBit(efsItalic));
    EXPECT_FALSE(Style.Bold());
    EXPECT_TRUE(Style.Italic());
}

// The description's number is written with "." even where the locale's
// decimal separator is ",": the C++ locale is given a decimal comma, and the
// C one too when the machine has such a locale.
struct TDecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST_F(TopoFontStyleTest, DescriptionUsesAPointWhateverTheLocale)
{
    // The name is copied into a string because the pointer setlocale returns may be overwritten by
    // the next setlocale call, and the old locale is needed again at the end.
    const std::string KeptC = std::setlocale(LC_ALL, nullptr);
    // A failed setlocale returns null and changes nothing. On a machine with neither locale the C
    // locale stays as it was, and the comma then comes from the C++ locale alone.
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8"))
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    // The locale takes over the new facet and deletes it with its last user, so there is no delete
    // here. std::locale::global hands back the locale it replaces.
    const std::locale Kept =
        std::locale::global(std::locale(std::locale::classic(), new TDecimalComma));
    // The default size 1 is written with one decimal, and a style without style bits gets no third
    // part.
    EXPECT_EQ(Style.Description(), "Arial_1.0");
    TTopoFontStyle Styled(nullptr, nullptr);
    Styled.SetFontParameters("Times New Roman", 2.5, clBlack,
                             ExtendedStyleBit(efsBold) | ExtendedStyleBit(efsItalic), 204);
    EXPECT_EQ(Styled.Description(), "Times New Roman_2.5_ЖК");
    // 0x1F sets the five low bits, and the suffix grows from two letters to five. The bold and
    // italic letters stay in front, so the letters keep a fixed order.
    Styled.SetFontStyle(0x1F);
    EXPECT_EQ(Styled.Description(), "Times New Roman_2.5_ЖКПЗВ");
    // Both locales belong to the whole process, so they are put back before the test ends. The
    // checks above are EXPECTs, which carry on after a failure, so these two lines are still
    // reached.
    std::locale::global(Kept);
    std::setlocale(LC_ALL, KeptC.c_str());
}

TEST_F(TopoFontStyleTest, StoredKeysHonourWhatIsLeftOut)
{
    // A style with its default values writes no items at all. After SetFontParameters the five
    // properties all differ from their defaults, and five names appear.
    EXPECT_TRUE(StoredNames(Style, 0).empty());
    Style.SetFontParameters("Courier New", 2, clRed, 3, 204);
    EXPECT_EQ(StoredNames(Style, 0),
              (std::vector<std::string>{"FontCharset", "FontColor", "FontName", "FontSize",
                                        "FontStyle"}));
    EXPECT_EQ(StoredNames(Style, TextPropertyBit(fpFontColor)),
              (std::vector<std::string>{"FontCharset", "FontName", "FontSize", "FontStyle"}));

    // Saved under the directory "Font" and read back by the same name. The stream is taken back to
    // its root in between, because LoadFrom looks the directory up from where the stream stands.
    TPropertyStreamBinary Stream("");
    Style.SaveTo(Stream, "Font");
    Stream.OpenRoot();
    TTopoFontStyle Loaded(nullptr, nullptr);
    // Blue is neither the stored red nor the default, so finding it after the load shows that the
    // colour was skipped, not read and not reset.
    Loaded.SetFontColor(clBlue);
    Loaded.LoadFrom(Stream, TextPropertyBit(fpFontColor), "Font");
    EXPECT_EQ(Loaded.FontColor(), clBlue) << "left out: kept";
    EXPECT_EQ(Loaded.FontName(), "Courier New");
    EXPECT_EQ(Loaded.FontSize(), 2);
    EXPECT_EQ(Loaded.FontStyle(), 3);
    EXPECT_EQ(Loaded.FontCharset(), 204);

    // A directory that is not there reads nothing.
    TPropertyStreamBinary Empty("");
    // Loading from a missing directory must also not put defaults back: the name is still the one
    // from the load before, not Arial.
    Loaded.LoadFrom(Empty, 0, "NoSuchDir");
    EXPECT_EQ(Loaded.FontName(), "Courier New");
}

TEST_F(TopoFontStyleTest, LoadingRepairsAnEmptyNameAndASizeNotAboveZero)
{
    // An empty name becomes Arial, and a size of 0 or -3 becomes 1, the same values a new style
    // has. A text with no font name or with no height could not be measured or drawn.
    for (const double Size : {0.0, -3.0}) {
        SCOPED_TRACE(Size);
        TPropertyStreamBinary Stream("");
        Stream.WriteString("FontName", "", "Arial");
        Stream.WriteDouble("FontSize", Size, 1);
        Style.LoadFrom(Stream, "");
        EXPECT_EQ(Style.FontName(), "Arial");
        EXPECT_EQ(Style.FontSize(), 1.0);
    }
}

TEST_F(TopoFontStyleTest, AssignLeavesOutWhatItIsTold)
{
    TTopoFontStyle Source(nullptr, nullptr);
    Source.SetFontParameters("Courier New", 4, clRed, 2, 204);
    // The two bits name what the target keeps: Arial and size 1 stay, while colour, style bits and
    // charset come from Source. The three changes make one undo record together, so one undo step
    // takes the whole assignment back.
    Style.Assign(Source, TextPropertyBit(fpFontSize) | TextPropertyBit(fpFontName));
    EXPECT_EQ(Style.FontName(), "Arial");
    EXPECT_EQ(Style.FontSize(), 1);
    EXPECT_EQ(Style.FontColor(), clRed);
    EXPECT_EQ(Style.FontStyle(), 2);
    EXPECT_EQ(Style.FontCharset(), 204);
    EXPECT_EQ(Owner.Undo.GetUndoCount(), 1);
}

// The compact form, spelled out: the name's bytes are Windows-1251.
TEST_F(TopoFontStyleTest, CompactFormIsWrittenByteForByteAndReadBack)
{
    // The order is a version number, the name, the charset, the size, the colour and the style
    // bits. The five Cyrillic letters take one byte each in Windows-1251. 0x11 sets the lowest and
    // the fifth style bit, so a loss at either end of the range would show.
    Style.SetFontParameters("Шрифт", 2.5, 0x00112233, 0x11, 204);
    TBytesStream Bytes;
    Style.SaveToStream(Bytes);
    const std::vector<std::uint8_t> Expected = GoldenBytes()
                                                   .I32(1)
                                                   .Str({0xD8, 0xF0, 0xE8, 0xF4, 0xF2})
                                                   .U8(204)
                                                   .F64(2.5)
                                                   .I32(0x00112233)
                                                   .U8(0x11)
                                                   .Bytes();
    EXPECT_EQ(Bytes.Bytes(), Expected);
    // Writing left the position at the end of the stream, so it is wound back before the same
    // bytes are read.
    Bytes.SetPosition(0);
    TStyleOwner Own;
    TTopoFontStyle Loaded(&Own, nullptr);
    Loaded.LoadFromStream(Bytes);
    EXPECT_TRUE(Loaded.EqualTo(Style));
    // Loaded has an owner here, yet reading the compact form neither adds an undo record nor
    // reports a change, unlike the setters and Assign.
    EXPECT_EQ(Own.Undo.GetUndoCount() + Own.Reports, 0);

    std::vector<std::uint8_t> Newer = Expected;
    // The version is stored low byte first, so changing the first byte alone turns version 1 into
    // version 2.
    Newer[0] = 2;
    TBytesStream NewerStream(Newer);
    TTopoFontStyle Target(nullptr, nullptr);
    // A try block and not EXPECT_THROW, because the message is checked as well: it has to name the
    // kind of object that could not be read.
    try {
        Target.LoadFromStream(NewerStream);
        ADD_FAILURE() << "version 2 was read";
    } catch (const EVersionMismatch& E) {
        EXPECT_NE(std::string(E.what()).find("стиль шрифта"), std::string::npos) << E.what();
    }
    // Six bytes hold the version and two bytes more, so reading stops before the name is complete.
    // One byte less than the full form lacks just the style bits, after the other values have been
    // read.
    for (std::size_t Cut : {std::size_t{6}, Expected.size() - 1}) {
        SCOPED_TRACE(Cut);
        TBytesStream Short(std::vector<std::uint8_t>(Expected.begin(), Expected.begin() + Cut));
        EXPECT_THROW(Target.LoadFromStream(Short), EReadError) << Cut;
    }
    // The same Target went through the three failed loads and still equals the default style. A
    // load must therefore not leave the values it read before failing in the style.
    EXPECT_TRUE(Target.EqualTo(DefaultTopoFontStyle()));
}

TEST_F(TopoFontStyleTest, MeasuresFollowTheScaleFactor)
{
    // With a factor of 0.5, size 8 measures like size 4 without a provider, which is why the two
    // widths below have to agree.
    class THalf : public IScaleProvider {
    public:
        double ScaleFactor() override { return 0.5; }
    } Half;
    TTopoFontStyle Scaled(nullptr, &Half);
    Style.SetFontSize(4);
    Scaled.SetFontSize(8);
    EXPECT_NEAR(Scaled.TextWidth("Карта"), Style.TextWidth("Карта"), 1e-9);
    EXPECT_NEAR(Style.TextWidth("Карта"), GetTextBlockWidth("Карта", "Arial", 0, 1, 4), 1e-9);
    // The line width is one percent more than the longer word, so each word fits alone but both
    // together do not. The break replaces the space and is written as CR LF.
    const std::string Wrapped = Style.WrapText("два слова", Style.TextWidth("слова") * 1.01);
    EXPECT_EQ(Wrapped, "два\r\nслова");

    TCanvasFont Font;
    Scaled.SetFontParameters("Courier New", 9, clRed, 0x1F, 204);
    Scaled.PrepareFont(Font);
    EXPECT_EQ(Font.Name(), "Courier New");
    EXPECT_EQ(Font.Size(), 4) << "9 × 0.5 rounded half to even";
    // 0x1F without its bit 0x10 is 0x0F. The four lower bits pass to the canvas font unchanged.
    EXPECT_EQ(Font.Style(), 0x0F) << "outline is drawn, not a face";
    EXPECT_EQ(Font.Charset(), 204);
    EXPECT_EQ(Font.Color(), RGB(255, 0, 0));
}

TEST_F(TopoFontStyleTest, RegionIsTheTextsParallelogramAtTheOffsetAnchor)
{
    // The anchor (100, 200) and the offset (3, 4) add up to (103, 204). With ptpLeftBottom that is
    // corner 1, and corner 2 lies one text width further along the baseline.
    Style.SetFontSize(2);
    const TModelParallelogram R =
        Style.GetTextRegionCustom({100, 200}, "Текст", {3, 4}, ptpLeftBottom, 0, 0, 1, false);
    EXPECT_NEAR(R.Corners[1].X, 103, 1e-9) << "the base corner at the anchor";
    EXPECT_NEAR(R.Corners[1].Y, 204, 1e-9);
    EXPECT_NEAR(R.Corners[2].X - R.Corners[1].X, Style.TextWidth("Текст"), 1e-9);
    // A quarter turn swings the baseline from the X axis to the Y axis: corner 2 keeps X = 100 and
    // moves to a larger Y. The angle is in radians and turns about the anchor.
    const TModelParallelogram Turned = Style.GetTextRegionCustom(
        {100, 200}, "Текст", {0, 0}, ptpLeftBottom, std::numbers::pi / 2, 0, 1, false);
    EXPECT_NEAR(Turned.Corners[2].X, 100, 1e-9);
    EXPECT_GT(Turned.Corners[2].Y, 200);
}

// Adds a pixel sheet and a view to the base fixture. The base SetUp has to run first, since it
// starts the signs. Sheet is declared before Canvas because the canvas holds a pointer to its DC.
class TopoFontStyleDrawTest : public TopoFontStyleTest {
protected:
    void SetUp() override
    {
        TopoFontStyleTest::SetUp();
        Style.SetFontParameters("Arial", 3, clBlue, 0, 1);
    }
    TPixelSheet Sheet{200, 100};
    TCanvas Canvas{&Sheet.DC};
    // One model unit is ten pixels; model (x, y) is device (10x, 10(10 - y)).
    TPaintTransformator View{TRect{0, 0, 200, 100}, TFlatPoint{0, 10}, 10, 1, 1, nullptr};
};

TEST_F(TopoFontStyleDrawTest, TextBackgroundAndSelectedDot)
{
    // The model point (2, 2) is device (20, 80), since 10 × (10 - 2) = 80. With a left bottom
    // anchor the ink must start at that column and end at that row. The glyph is counted with a
    // tolerance, so pixels not exactly blue count too.
    Style.DrawAtPointCustom(Canvas, {2, 2}, "Ы", ptpLeftBottom, false, clGreen, {0, 0}, 0, 0, 1,
                            false, View, 0, false);
    EXPECT_GT(Sheet.CountColour(RGB(0, 128, 0)), 100) << "the background box";
    EXPECT_GT(Sheet.CountNear(RGB(0, 0, 255), 60), 50) << "the glyph";
    const TRect Ink = Sheet.InkBox();
    EXPECT_NEAR(Ink.Left, 20, 1);
    EXPECT_NEAR(Ink.Bottom, 80, 1);

    TPixelSheet Selected(200, 100);
    TCanvas SelectedCanvas(&Selected.DC);
    // This shorter overload takes no background colour, and no green box appears. dcoPaintSelected
    // adds the halo in the flash colour and the red dot at the anchor.
    Style.DrawAtPointCustom(SelectedCanvas, {2, 2}, "Ы", ptpLeftBottom, 0, View, dcoPaintSelected,
                            false);
    EXPECT_EQ(Selected.Pixel(20, 80), RGB(255, 0, 0)) << "the red dot at the point";
    EXPECT_EQ(Selected.CountColour(RGB(0, 128, 0)), 0) << "transparent";
    EXPECT_GT(Selected.CountColour(ColorToRGB(GetFlashColor())), 0) << "the selected halo";
}

// The wire form draws the glyphs' outline on a clear background, whatever
// the style says.
TEST_F(TopoFontStyleDrawTest, WireFormIsTheOutlineOnAClearBackground)
{
    // At ten pixels per unit, size 6 makes text about 60 pixels high. The strokes are then thick
    // enough for the outline to cover clearly fewer pixels than the fill.
    Style.SetFontSize(6);
    Style.DrawAtPointCustom(Canvas, {2, 2}, "Ы", ptpLeftBottom, false, clYellow, {0, 0}, 0, 0, 1,
                            false, View, 0, false);
    const int Filled = Sheet.CountNear(RGB(0, 0, 255), 60);
    TPixelSheet Wire(200, 100);
    TCanvas WireCanvas(&Wire.DC);
    // The same arguments as the filled drawing except for dcoDrawWireLine, so the missing yellow
    // and the smaller blue count come from that option alone.
    Style.DrawAtPointCustom(WireCanvas, {2, 2}, "Ы", ptpLeftBottom, false, clYellow, {0, 0}, 0, 0,
                            1, false, View, dcoDrawWireLine, false);
    EXPECT_EQ(Wire.CountColour(RGB(255, 255, 0)), 0);
    const int Outlined = Wire.CountNear(RGB(0, 0, 255), 60);
    EXPECT_GT(Outlined, 20);
    EXPECT_LT(Outlined, Filled) << "an outline covers less than the filled glyph";
}

TEST_F(TopoFontStyleTest, RowsShowAndEditTheFont)
{
    TRootProperties Rows;
    Rows.Clear(); // the default units are taken then
    Style.GetFontProperties(Rows, false, false, false, plsMain, 0);
    auto Find = [&](TTopoPropertyIdIndex Index) {
        return Rows.Find(TPropertyIds{TopoPropertyId(Index)}, nullptr, false, true);
    };
    ASSERT_NE(Find(tpiFontLabel), nullptr);
    EXPECT_EQ(Find(tpiFontLabel)->Name(), "Оформление текста");
    for (const TTopoPropertyIdIndex Index :
         {tpiFontName, tpiFontCharset, tpiFontPreview, tpiFontColor, tpiFontStyle, tpiFontSize}) {
        SCOPED_TRACE(Index);
        EXPECT_NE(Find(Index), nullptr) << Index;
    }
    EXPECT_EQ(Find(tpiFontSize)->Name(), "Размер символов, мм");

    // An edit takes two steps: the row gets the new value, then SetProperty hands the row to the
    // style, which finds its property by the row's id. The result tells whether the style took the
    // row.
    auto* Size = dynamic_cast<TPropertyDouble*>(Find(tpiFontSize));
    Size->SetValue(2.5);
    EXPECT_TRUE(Style.SetProperty(*Size, false));
    EXPECT_EQ(Style.FontSize(), 2.5);
    auto* Styles = dynamic_cast<TPropertyFontStyle*>(Find(tpiFontStyle));
    ASSERT_NE(Styles, nullptr);
    Styles->SetBold(true);
    EXPECT_TRUE(Style.SetProperty(*Styles, false));
    EXPECT_TRUE(Style.Bold());
    // The preview row belongs to the style but holds nothing to edit, so SetProperty answers false
    // for it.
    EXPECT_FALSE(Style.SetProperty(*Find(tpiFontPreview), false));

    TRootProperties Fewer;
    // With name and colour left out and the three flags set, two rows remain and the label is
    // gone, so index 0 is already an editable property, shown disabled.
    Style.GetFontProperties(Fewer, true, true, true, plsMain,
                            TextPropertyBit(fpFontName) | TextPropertyBit(fpFontColor));
    EXPECT_EQ(Fewer.Count(), 2) << "style and size";
    EXPECT_TRUE(Fewer.Properties(0)->Disabled());
}

} // namespace
} // namespace ovl::test::topo_font_style_test
