/*
 * Pins down the XML that a triangulation is exported to. The fixture assembles a tiny model by
 * hand instead of building it, so that each index, link and cache cell in the text is known
 * beforehand. The expected text is held in pieces, which the first test joins differently for each
 * save mode. The other tests look at number formatting, at the callback with its order of
 * elements, and at writing to a file.
 */
#include "base/streams/XMLDocument.h"
#include "testsupport/TestFolder.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnFlips.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/tests/TrnBuildSupport.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

/// Every element kind once or twice over a hand-made model of two triangles:
/// T0 = (0,0) (0,10) (10,0) with a smooth rib on its left side, T1 =
/// (0,10) (10,10) (10,0), and a node without triangle duplicating (0,10).
class TrnXmlExportTest : public BuildTest {
protected:
    void SetUp() override
    {
        BuildTest::SetUp();
        Source(1, 2, 3);
        TTrnSource& S = Source(4, 5, 6, true);
        S.SetId(3);
        S.SetSelected(true);
        S.SetVisible(false);
        TTrnBreak& B = Line({{0, 0, 1}, {10, 0, 2}});
        B.SetSmooth(true);
        B.SetCutTriangles(true);
        TTrnArea& A = Area(takHole, {{{1, 1}, {4, 1}, {1, 4}}}, 2.5);
        A.SetNoIsolines(true);
        A.SetColor(255);
        A.SetId(9);
        // Both flips have the same quadrangle, so their elements differ just in the attributes:
        // Applied is written for the second one alone.
        for (int i = 0; i < 2; ++i) {
            auto& F = *static_cast<TTrnFlip*>(Trn.GetFlips().Add());
            F.SetQuadrangle({TModelPoint{0, 0}, {0, 10}, {10, 10}, {10, 0}});
            F.SetApplied(i == 1);
        }
        auto& M = *static_cast<TTrnModifier*>(Trn.GetModifiers().Add());
        const TModelPoint MP[] = {{1, 1}, {2, 2}};
        M.SetModelPoints(2, MP);
        // With clNone the modifier's element has no Color attribute, unlike the area above with
        // its 255.
        M.SetColor(clNone);

        TTrnNode* N[5];
        const std::int32_t Pos[5][3] = {{0, 0, 5}, {0, 10, 6}, {10, 0, 7}, {10, 10, 5}, {0, 10, 6}};
        // The nodes are made but not inserted, so the fifth can share the position of the second.
        // The order of creation gives the indexes 0 to 4 that the text refers to.
        for (int i = 0; i < 5; ++i) {
            N[i] = &Trn.NewNode();
            N[i]->FX = Pos[i][0];
            N[i]->FY = Pos[i][1];
            N[i]->FZ = Pos[i][2];
        }
        N[0]->FId = 7;
        N[1]->FKind = tpkStructure;
        // Written as Duplicate="4", the index of the node pointed to.
        N[1]->FDuplicate = N[4];
        N[2]->FZError = 2;
        N[2]->SetSelected(true);
        N[4]->FKind = tpkDuplicate;
        TTrnTriangle& T0 = Trn.NewTriangle();
        TTrnTriangle& T1 = Trn.NewTriangle();
        T0.P = {N[0], N[1], N[2]};
        T1.P = {N[1], N[3], N[2]};
        // Links are numbered by the opposite corner. The shared edge joins N[1] and N[2]; it faces
        // corner 0 in T0 and corner 1, which is N[3], in T1. Both directions must be set by hand
        // because nothing is built here.
        T0.T[0] = &T1;
        T1.T[1] = &T0;
        // The region appears under the triangle as Index 0, the place of the area in its own list
        // and not its Id of 9.
        T0.AddRegion(&A);
        T1.FColor = 255;
        T1.SetKind(trkExternal);
        TTrnRib& R = Trn.NewRib();
        R.P = {N[0], N[1]};
        R.SetSmooth(true);
        // The list mixes kinds. The export sorts them into Breaks and Areas, and each index counts
        // within its own kind, so both are 0.
        R.NeedStructs().push_back(&B);
        R.NeedStructs().push_back(&A);
        // The edge from N[0] to N[1] faces corner 2. It lies on the outline, so no second triangle
        // needs the rib.
        T0.R[2] = &R;
        // These are the limits expected in the Common element. They are set and not measured: the
        // lowest node has Z = 5, yet Min_Z is 0.
        Trn.SetGridExtent(0, 10, 0, 10, 0, 7);
        // No build has run, so the flag has to be set for the text to say Yes.
        Trn.SetBuilt(true);
        Trn.StartCache(&T0);
        // This search is part of the setup as well as a check. The point lies past the diagonal,
        // as 2 + 9 is more than 10, so T1 is found and remembered for its cell; the other three
        // cells keep T0 from StartCache. Without it the text would not show triangle 1 in the
        // cache.
        ASSERT_EQ(Trn.FindTriangleInt(2, 9), &T1); // cache cell (0, 1)
    }

    // A fresh document for each call keeps one export out of the text of the next, while the model
    // is shared between them.
    std::string Export(TTriangulationSaveMode Mode)
    {
        auto Doc = CreateXMLDocument(true);
        Trn.ExportToXmlNode(Doc->Node(), Mode, {});
        return Doc->XML();
    }
};

// Common to the three save modes. The root element is left open here and closed by the test's
// Tail.
const std::string Head = R"(<?xml version="1.0" encoding="UTF-8"?>
<Triangulation Version="7" Vendor="Trelvanex">
  <Common>
    <Data_Format>Integer</Data_Format>
    <Built>Yes</Built>
    <Default_Color>536870911</Default_Color>
    <Min_X>0</Min_X>
    <Max_X>10</Max_X>
    <Min_Y>0</Min_Y>
    <Max_Y>10</Max_Y>
    <Min_Z>0</Min_Z>
    <Max_Z>7</Max_Z>
  </Common>
)";
// Attributes at their defaults are left out: the first point has bare coordinates, and the second
// shows the Id and the flags set in SetUp. The limits of the break and of the area follow from
// their own points.
const std::string SourceText = R"(  <Source>
    <Points>
      <Point X="1" Y="2" Z="3"/>
      <Point Id="3" Without_Z="Yes" Selected="Yes" Hidden="Yes" X="4" Y="5" Z="6"/>
    </Points>
    <Breaks>
      <Break Smooth="Yes" CutTriangles="Yes" Min_X="0" Max_X="10" Min_Y="0" Max_Y="0">
        <Points>
          <Point X="0" Y="0" Z="1"/>
          <Point X="10" Y="0" Z="2"/>
        </Points>
      </Break>
    </Breaks>
    <Areas>
      <Area Id="9" No_Isolines="Yes" Kind="Hole" Color="255" Common_Z="2.5">
        <Bounds Min_X="1" Max_X="4" Min_Y="1" Max_Y="4"/>
        <Parts>
          <Contour>
            <Point X="1" Y="1" Z="0"/>
            <Point X="4" Y="1" Z="0"/>
            <Point X="1" Y="4" Z="0"/>
          </Contour>
        </Parts>
      </Area>
    </Areas>
    <Flips>
      <Flip>
        <Quadrangle>
          <Point X="0" Y="0"/>
          <Point X="0" Y="10"/>
          <Point X="10" Y="10"/>
          <Point X="10" Y="0"/>
        </Quadrangle>
      </Flip>
      <Flip Tag="1" Applied="Yes">
        <Quadrangle>
          <Point X="0" Y="0"/>
          <Point X="0" Y="10"/>
          <Point X="10" Y="10"/>
          <Point X="10" Y="0"/>
        </Quadrangle>
      </Flip>
    </Flips>
    <Modifiers>
      <Modifier>
        <Points>
          <Point X="1" Y="1"/>
          <Point X="2" Y="2"/>
        </Points>
      </Modifier>
    </Modifiers>
  </Source>
)";
// Starts with a line break because ModelStart stops right after the opening Rib tag, and it closes
// that tag itself. Leaving this piece out therefore means the tag must be closed in another way.
const std::string RibStructs = R"(
        <Breaks>
          <Break Index="0"/>
        </Breaks>
        <Areas>
          <Area Index="0"/>
        </Areas>
      </Rib>)";
// Kept apart from the pieces around it so that the model-only text can go without it.
const std::string TriangleAreas = R"(
        <Areas>
          <Area Index="0"/>
        </Areas>)";
// Ends at the bracket of the open Rib tag with no line break, which the model-only test relies on
// when it replaces that last character.
const std::string ModelStart = R"(  <Model>
    <Nodes>
      <Node Index="0" Id="7" X="0" Y="0" Z="5" Kind="Normal"/>
      <Node Index="1" X="0" Y="10" Z="6" Kind="Structure" Duplicate="4"/>
      <Node Index="2" X="10" Y="0" Z="7" Selected="Yes" Kind="Normal" ZError="2"/>
      <Node Index="3" X="10" Y="10" Z="5" Kind="Normal"/>
      <Node Index="4" X="0" Y="10" Z="6" Kind="Duplicate"/>
    </Nodes>
    <Ribs>
      <Rib From_Node="0" To_Node="1" Smooth="Yes">)";
// Covers the first triangle up to its areas. Number is the place within the triangle, Node_Index
// the place in the list of nodes.
const std::string ModelMiddle = R"(
    </Ribs>
    <Triangles>
      <Triangle Kind="Normal">
        <Nodes>
          <Node Number="0" Node_Index="0"/>
          <Node Number="1" Node_Index="1"/>
          <Node Number="2" Node_Index="2"/>
        </Nodes>
        <Ribs>
          <Rib Number="2" Rib_Index="0"/>
        </Ribs>
        <Triangles>
          <Triangle Number="0" Triangle_Index="1"/>
        </Triangles>)";
// The second triangle has no ribs and no areas, so those elements are missing altogether. Size 2
// means two cells each way, listed with X running fastest.
const std::string ModelEnd = R"(
      </Triangle>
      <Triangle Color="255" Kind="External">
        <Nodes>
          <Node Number="0" Node_Index="1"/>
          <Node Number="1" Node_Index="3"/>
          <Node Number="2" Node_Index="2"/>
        </Nodes>
        <Triangles>
          <Triangle Number="1" Triangle_Index="0"/>
        </Triangles>
      </Triangle>
    </Triangles>
    <Triangle_Cache Size="2">
      <Cell Index_X="0" Index_Y="0" Triangle="0"/>
      <Cell Index_X="1" Index_Y="0" Triangle="0"/>
      <Cell Index_X="0" Index_Y="1" Triangle="1"/>
      <Cell Index_X="1" Index_Y="1" Triangle="0"/>
    </Triangle_Cache>
  </Model>
)";

TEST_F(TrnXmlExportTest, CanonicalTextOfEachSaveMode)
{
    const std::string Tail = "</Triangulation>\n";
    // The three exports run one after another on the same model, so they also show that an export
    // does not disturb the next.
    EXPECT_EQ(Export(tsmNormal), Head + SourceText + ModelStart + RibStructs + ModelMiddle +
                                     TriangleAreas + ModelEnd + Tail);
    EXPECT_EQ(Export(tsmSourceOnly), Head + SourceText + Tail);
    // Without the input, ribs and triangles name no structural elements.
    EXPECT_EQ(Export(tsmModelOnly), Head + ModelStart.substr(0, ModelStart.size() - 1) + "/>" +
                                        ModelMiddle + ModelEnd + Tail);
}

TEST_F(TrnXmlExportTest, FloatingFormatsWriteTheMappingAndFloats)
{
    TTriangulation D(nullptr);
    D.SetOwnUndoManager(true);
    auto& S = *static_cast<TTrnSource*>(D.GetSources().Add());
    S.SetPosition3D({0.1, 1e-7, -2.5});
    // The header is read, changed in one field and written back, so the rest of the mapping keeps
    // its values.
    TTrnGridHeader G = D.GridHeader();
    G.ModelOrgX = 1.0 / 3;
    D.SetGridHeader(G);
    auto Doc = CreateXMLDocument(false);
    D.ExportToXmlNode(Doc->Node(), tsmNormal, {});
    const IXMLNode Common = Doc->DocumentElement().ChildNode("Common");
    // The integer model writes 9 elements here, as Head shows; the floating format adds 15 more.
    EXPECT_EQ(Common.ChildNodes().size(), 24u);
    EXPECT_EQ(Common.ChildNode("Data_Format").Text(), "tfDouble");
    EXPECT_EQ(Common.ChildNode("Built").Text(), "No");
    // A third has no finite decimal form, so this fixes how many digits are written.
    EXPECT_EQ(Common.ChildNode("Model_Org_X").Text(), "0.3333333333333");
    const IXMLNode P =
        Doc->DocumentElement().ChildNode("Source").ChildNode("Points").ChildNode("Point");
    // The names are compared as a list, which checks their order and that no default attribute
    // slips in.
    EXPECT_EQ(P.AttributeNames(), (std::vector<std::string>{"X", "Y", "Z"}));
    EXPECT_EQ(P.GetAttribute("X"), "0.1");
    // Small values are written out in full, without an exponent.
    EXPECT_EQ(P.GetAttribute("Y"), "0.0000001");
    EXPECT_EQ(P.GetAttribute("Z"), "-2.5");
}

TEST_F(TrnXmlExportTest, CallbackOncePerElementUnderACallersElement)
{
    auto Doc = CreateXMLDocument(false);
    // The export goes under an element that already has a child, as when a caller embeds the model
    // in a larger document.
    IXMLNode Host = Doc->Node().AddChild("Host");
    Host.AddChild("Before");
    std::vector<std::pair<int, std::string>> Calls;
    Trn.ExportToXmlNode(Host, tsmNormal, [&](TTrnFigure* F, IXMLNode N) {
        Calls.emplace_back(F->KindCode(), N.NodeName());
        N.SetAttribute("Mine", "1");
    });
    // The order is that of the document: the input first by kind, then nodes, ribs and triangles.
    // Points inside breaks, areas and modifiers, and references by index, cause no calls, which
    // leaves 15.
    const std::vector<std::pair<int, std::string>> Expected{
        {TrnKindSource, "Point"},      {TrnKindSource, "Point"},
        {TrnKindBreak, "Break"},       {TrnKindArea, "Area"},
        {TrnKindFlip, "Flip"},         {TrnKindFlip, "Flip"},
        {TrnKindModifier, "Modifier"}, {TrnKindNode, "Node"},
        {TrnKindNode, "Node"},         {TrnKindNode, "Node"},
        {TrnKindNode, "Node"},         {TrnKindNode, "Node"},
        {TrnKindRib, "Rib"},           {TrnKindTriangle, "Triangle"},
        {TrnKindTriangle, "Triangle"}};
    EXPECT_EQ(Calls, Expected);
    const auto Children = Host.ChildNodes();
    // The caller's earlier child stays first and the export adds a single element after it.
    ASSERT_EQ(Children.size(), 2u);
    EXPECT_EQ(Children[1].NodeName(), "Triangulation");
    EXPECT_EQ(Trn.GetTriangles().TriangleAt(1)->Tag(), 1); // tags stay set

    TestFolder Dir;
    Trn.ExportToXmlFile(Dir / "t.xml", tsmSourceOnly, false, {});
    const std::string Text = ReadText(Dir / "t.xml");
    EXPECT_NE(Text.find("<Triangulation Version=\"7\""), std::string::npos);
    EXPECT_EQ(Text.find("<Model>"), std::string::npos);
    // The folder "none" was never made, so the file cannot be created, and the failure must reach
    // the caller as an exception.
    EXPECT_THROW(Trn.ExportToXmlFile(Dir / "none/t.xml", tsmNormal, true, {}), Exception);
}

} // namespace
} // namespace ovl::test
