// The triangulation's XML export: input, model and search cache with cross
// references by index, for other programs to read.

#include "base/Progress.h"
#include "base/streams/XMLDocument.h"
#include "geometry/NumberTexts.h"
#include "platform/rtl/NumberText.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnFlips.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"

namespace ovl {

namespace {

/// Progress captions of the export.
constexpr const char* STrnExporting = "Экспорт триангуляции...";
constexpr const char* STrnSaving = "Сохранение триангуляции...";

// A kind's number is its position here, so 3 is written as Boundary and 9 as Equal_Z. Inserting a
// name anywhere but at the end would rename the kinds after it in the exported text.
constexpr std::array<const char*, 10> AreaKindNames{
    "Region", "Region_Z", "Region_Common_Z", "Boundary", "Boundary_Z", "Boundary_Common_Z",
    "Hole",   "Hole_Z",   "Hole_Common_Z",   "Equal_Z"};
constexpr std::array<const char*, 7> NodeKindNames{"Normal",    "Structure", "Boundary", "External",
                                                   "Duplicate", "Cross",     "Thickness"};
constexpr std::array<const char*, 4> TriangleKindNames{"Normal", "External", "Internal", "Equal_Z"};
// Indexed directly by DataFormat() in WriteCommon, without the fallback of KindName, so each
// format number needs its entry here.
constexpr const char* DataFormatNames[] = {"Integer", "tfSingle", "tfDouble"};

/// The name of Value in Names; its number when it lies outside.
template <std::size_t N> std::string KindName(const std::array<const char*, N>& Names, int Value)
{
    // For the ten area kinds, 4 gives Boundary_Z, while 10 and -1 give their own digits, so an
    // unknown kind still reaches the output instead of reading past the table.
    return Value >= 0 && Value < static_cast<int>(N) ? Names[static_cast<std::size_t>(Value)]
                                                     : IntToStr(Value);
}

// Builds the XML tree by walking the figure sets. References between elements are positions:
// NumberSet stores each figure's position in its tag, and later elements write the tags of the
// figures they refer to. A set must therefore be numbered before anything pointing into it is
// written, and its order must not change during the export.
class TXmlExporter {
public:
    // The triangulation, callback and progress are kept by reference, so all three must outlive
    // the exporter.
    TXmlExporter(TTriangulation& T, TTriangulationSaveMode Mode,
                 const TTriangulation::TTriangulationExportCallback& Callback,
                 const TScopedProgress& Progress)
        : FT(T), FMode(Mode), FCallback(Callback), FProgress(Progress)
    {
    }

    void Write(IXMLNode Parent)
    {
        IXMLNode Root = Parent.AddChild("Triangulation");
        // A literal of this XML layout, not derived from the TrnFileVersion of the binary body.
        Root.SetAttribute("Version", "7");
        Root.SetAttribute("Vendor", "Trelvanex");
        WriteCommon(Root.AddChild("Common"));
        // The input goes before the model because WriteSource numbers the breaks and areas whose
        // tags the ribs and triangles of WriteModel write as indices.
        if (FMode != tsmModelOnly)
            WriteSource(Root.AddChild("Source"));
        if (FMode != tsmSourceOnly)
            WriteModel(Root.AddChild("Model"));
    }

private:
    static void SetFlags(IXMLNode N, const TFigure& F)
    {
        Yes(N, "Selected", F.Selected());
        Yes(N, "Hidden", !F.Visible());
    }
    // Writes the attribute only when the condition holds, so a reader must take a missing one as
    // no. The node is passed by value, yet it still refers to the same element of the tree.
    static void Yes(IXMLNode N, const char* Name, bool Condition)
    {
        if (Condition)
            N.SetAttribute(Name, "Yes");
    }
    static void Int(IXMLNode N, const char* Name, std::int64_t Value)
    {
        N.SetAttribute(Name, IntToStr(Value));
    }
    static void Float(IXMLNode N, const char* Name, double Value)
    {
        N.SetAttribute(Name, FloatToStrInvariant(Value));
    }
    // Zero is expressed by leaving the attribute out: an id of 0 and no id look the same in the
    // output.
    static void IntIfSet(IXMLNode N, const char* Name, std::int64_t Value)
    {
        if (Value != 0)
            Int(N, Name, Value);
    }
    // A missing Color attribute stands for clNone.
    static void ColorIfSet(IXMLNode N, TColor Color)
    {
        if (Color != clNone)
            Int(N, "Color", Color);
    }
    static void TextChild(IXMLNode N, const char* Name, const std::string& Text)
    {
        N.AddChild(Name).SetText(Text);
    }
    /// A vertex as stored: integers for tfInteger, floats otherwise.
    void StoredCoordinate(IXMLNode N, const char* Name, double Value) const
    {
        // Points arrive as doubles whatever the format. For tfInteger the value is cast back, so
        // 125.0 is written as an integer and not as a floating-point text.
        if (FT.DataFormat() == tfInteger)
            Int(N, Name, static_cast<std::int64_t>(Value));
        else
            Float(N, Name, Value);
    }
    void StoredPoint(IXMLNode Points, const TDoublePoint3D& P) const
    {
        IXMLNode N = Points.AddChild("Point");
        StoredCoordinate(N, "X", P.X);
        StoredCoordinate(N, "Y", P.Y);
        StoredCoordinate(N, "Z", P.Z);
    }
    // Points of flips and modifiers have only X and Y here and are written as floats even when the
    // data format is tfInteger, unlike StoredPoint.
    static void PlanPoint(IXMLNode Parent, const TModelPoint& P)
    {
        IXMLNode N = Parent.AddChild("Point");
        Float(N, "X", P.X);
        Float(N, "Y", P.Y);
    }
    static void Bounds(IXMLNode N, const TModelRect& R)
    {
        Float(N, "Min_X", R.Xmin);
        Float(N, "Max_X", R.Xmax);
        Float(N, "Min_Y", R.Ymin);
        Float(N, "Max_Y", R.Ymax);
    }
    // Ends each figure's element. The callback runs after the element has received its own
    // attributes and children, so it sees them complete and can add to them. The single step per
    // figure has to match the total that ExportToXmlNode computes from the set counts.
    void Done(TTrnFigure* Figure, IXMLNode N)
    {
        if (FCallback)
            FCallback(Figure, N);
        FProgress.Step();
    }
    // Replaces whatever the tags held with positions 0 to Count - 1, and nothing here puts the
    // former values back.
    static void NumberSet(TFigureSet& Set)
    {
        for (int i = 0; i < Set.Count(); ++i)
            Set.GetItem(i)->SetTag(i);
    }

    void WriteCommon(IXMLNode C) const
    {
        const TTrnGridHeader& G = FT.GridHeader();
        TextChild(C, "Data_Format", DataFormatNames[FT.DataFormat()]);
        TextChild(C, "Built", FT.Built() ? "Yes" : "No");
        TextChild(C, "Default_Color", IntToStr(FT.DefaultColor()));
        const std::pair<const char*, std::int32_t> Extent[] = {
            {"Min_X", G.MinX}, {"Max_X", G.MaxX}, {"Min_Y", G.MinY},
            {"Max_Y", G.MaxY}, {"Min_Z", G.MinZ}, {"Max_Z", G.MaxZ}};
        for (const auto& [Name, Value] : Extent)
            TextChild(C, Name, IntToStr(Value));
        // An integer body has no grid origin or mapping, the same condition TransferHeader
        // applies, so these elements are absent for tfInteger.
        if (FT.DataFormat() == tfInteger)
            return;
        TextChild(C, "Integer_Org_X", IntToStr(G.IntOrgX));
        TextChild(C, "Integer_Org_Y", IntToStr(G.IntOrgY));
        TextChild(C, "Integer_Org_Z", IntToStr(G.IntOrgZ));
        const std::pair<const char*, double> Mapping[] = {
            {"Model_Org_X", G.ModelOrgX},          {"Model_Org_Y", G.ModelOrgY},
            {"Model_Org_Z", G.ModelOrgZ},          {"Model_Max_X", G.ModelMaxX},
            {"Model_Max_Y", G.ModelMaxY},          {"Model_Max_Z", G.ModelMaxZ},
            {"Model_Integer_Scale_X", G.MIScaleX}, {"Model_Integer_Scale_Y", G.MIScaleY},
            {"Model_Integer_Scale_Z", G.MIScaleZ}, {"Integer_Model_Scale_X", G.IMScaleX},
            {"Integer_Model_Scale_Y", G.IMScaleY}, {"Integer_Model_Scale_Z", G.IMScaleZ}};
        for (const auto& [Name, Value] : Mapping)
            TextChild(C, Name, FloatToStrInvariant(Value));
    }

    void WriteSource(IXMLNode S)
    {
        IXMLNode Points = S.AddChild("Points");
        TTrnSourceSet& Sources = FT.GetSources();
        // Sources are not numbered, since no other element of the export refers to one by index.
        for (int i = 0; i < Sources.Count(); ++i) {
            TTrnSource* P = Sources.SourceAt(i);
            IXMLNode N = Points.AddChild("Point");
            IntIfSet(N, "Id", P->Id());
            Yes(N, "Without_Z", P->WithoutZ());
            SetFlags(N, *P);
            Float(N, "X", P->GetX());
            Float(N, "Y", P->GetY());
            Float(N, "Z", P->GetZ());
            Done(P, N);
        }

        IXMLNode Breaks = S.AddChild("Breaks");
        TTrnBreakSet& BreakSet = FT.GetBreaks();
        // The ribs in WriteModel refer to breaks by these numbers, which equal the order of the
        // Break elements below.
        NumberSet(BreakSet);
        for (int i = 0; i < BreakSet.Count(); ++i) {
            TTrnBreak* B = BreakSet.BreakAt(i);
            IXMLNode N = Breaks.AddChild("Break");
            IntIfSet(N, "Id", B->Id());
            SetFlags(N, *B);
            Yes(N, "Smooth", B->Smooth());
            Yes(N, "WithoutZ", B->WithoutZ());
            Yes(N, "CutTriangles", B->CutTriangles());
            // A break carries its bounds as attributes of its own element, while an area puts them
            // in a Bounds child.
            Bounds(N, B->Bounds());
            IXMLNode Vertices = N.AddChild("Points");
            for (int k = 0; k < B->GetPointCount(); ++k)
                StoredPoint(Vertices, TrnPackedPoint(B->Points(), k, FT.DataFormat()));
            Done(B, N);
        }

        IXMLNode Areas = S.AddChild("Areas");
        TTrnAreaSet& AreaSet = FT.GetAreas();
        // Both ribs and triangles refer to areas by these numbers.
        NumberSet(AreaSet);
        for (int i = 0; i < AreaSet.Count(); ++i) {
            TTrnArea* A = AreaSet.AreaAt(i);
            IXMLNode N = Areas.AddChild("Area");
            IntIfSet(N, "Id", A->Id());
            SetFlags(N, *A);
            Yes(N, "Smooth", A->Smooth());
            Yes(N, "Cut_Triangles", A->CutTriangles());
            Yes(N, "No_Isolines", A->NoIsolines());
            N.SetAttribute("Kind", KindName(AreaKindNames, A->GetKind()));
            // Written unconditionally, even for clNone, unlike the colour of modifiers and
            // triangles.
            Int(N, "Color", A->Color());
            Float(N, "Common_Z", A->CommonZ());
            Bounds(N.AddChild("Bounds"), A->Bounds());
            IXMLNode Parts = N.AddChild("Parts");
            for (const TByteDynArray& Contour : A->Points()) {
                IXMLNode C = Parts.AddChild("Contour");
                // A contour is raw packed bytes, so its number of points follows from its length:
                // with 12-byte points, 36 bytes make 3 points. The division drops an incomplete
                // tail, and an empty contour gives a Contour element without points.
                const int Count = static_cast<int>(Contour.size()) / TrnPointSize(FT.DataFormat());
                for (int k = 0; k < Count; ++k)
                    StoredPoint(C, TrnPackedPoint(Contour, k, FT.DataFormat()));
            }
            Done(A, N);
        }

        IXMLNode Flips = S.AddChild("Flips");
        TTrnFlipSet& FlipSet = FT.GetFlips();
        NumberSet(FlipSet);
        for (int i = 0; i < FlipSet.Count(); ++i) {
            TTrnFlip* F = FlipSet.FlipAt(i);
            IXMLNode N = Flips.AddChild("Flip");
            SetFlags(N, *F);
            IntIfSet(N, "Tag", F->Tag());
            Yes(N, "Applied", F->Applied());
            IXMLNode Q = N.AddChild("Quadrangle");
            for (int k = 0; k < 4; ++k)
                PlanPoint(Q, F->GetQuadranglePoint(k));
            Done(F, N);
        }

        IXMLNode Modifiers = S.AddChild("Modifiers");
        TTrnModifierSet& ModifierSet = FT.GetModifiers();
        // The modifiers are not numbered, so the Tag written below is the one each already had,
        // left out when it is 0.
        for (int i = 0; i < ModifierSet.Count(); ++i) {
            TTrnModifier* M = ModifierSet.ModifierAt(i);
            IXMLNode N = Modifiers.AddChild("Modifier");
            SetFlags(N, *M);
            IntIfSet(N, "Tag", M->Tag());
            ColorIfSet(N, M->Color());
            IXMLNode Vertices = N.AddChild("Points");
            for (int k = 0; k < M->GetPointCount(); ++k)
                PlanPoint(Vertices, M->GetPoint(k));
            Done(M, N);
        }
    }

    void WriteModel(IXMLNode M)
    {
        TTrnNodeSet& Nodes = FT.GetNodes();
        TTrnRibSet& Ribs = FT.GetRibs();
        TTriangleSet& Triangles = FT.GetTriangles();
        // All three sets are numbered before the first element is written, because references also
        // point forward: triangle 0 may name triangle 5 as a neighbour, and a node's duplicate may
        // come later in the set.
        NumberSet(Nodes);
        NumberSet(Ribs);
        NumberSet(Triangles);
        // The same condition under which Write calls WriteSource. Without the input, break and
        // area tags would not have been set by this export, and their indices would refer to
        // elements that are not in the document.
        const bool WithInput = FMode != tsmModelOnly;

        IXMLNode NodesNode = M.AddChild("Nodes");
        for (int i = 0; i < Nodes.Count(); ++i) {
            TTrnNode* P = Nodes.NodeAt(i);
            IXMLNode N = NodesNode.AddChild("Node");
            Int(N, "Index", i);
            IntIfSet(N, "Id", P->FId);
            // Node coordinates go out as integers in every data format, not through
            // StoredCoordinate as the input points do.
            Int(N, "X", P->FX);
            Int(N, "Y", P->FY);
            Int(N, "Z", P->FZ);
            SetFlags(N, *P);
            N.SetAttribute("Kind", KindName(NodeKindNames, P->FKind));
            IntIfSet(N, "ZError", P->FZError);
            // No attribute means no duplicate; otherwise the tag equals the Index attribute of the
            // other node.
            if (P->FDuplicate)
                Int(N, "Duplicate", P->FDuplicate->Tag());
            Done(P, N);
        }

        IXMLNode RibsNode = M.AddChild("Ribs");
        for (int i = 0; i < Ribs.Count(); ++i) {
            TTrnRib* R = Ribs.RibAt(i);
            IXMLNode N = RibsNode.AddChild("Rib");
            // Both ends must be present, as neither is tested for null. The tags match the Index
            // attributes of the Node elements.
            Int(N, "From_Node", R->P[0]->Tag());
            Int(N, "To_Node", R->P[1]->Tag());
            SetFlags(N, *R);
            Yes(N, "Smooth", R->Smooth());
            Yes(N, "Cutted", R->CutOff());
            // One list holds breaks and areas together, so it is walked twice, each pass picking
            // one kind. It may be null.
            if (WithInput && R->FStructs) {
                IndexList(N, "Breaks", "Break", *R->FStructs, TrnKindBreak);
                IndexList(N, "Areas", "Area", *R->FStructs, TrnKindArea);
            }
            Done(R, N);
        }

        IXMLNode TrianglesNode = M.AddChild("Triangles");
        for (int i = 0; i < Triangles.Count(); ++i) {
            TTrnTriangle* T = Triangles.TriangleAt(i);
            IXMLNode N = TrianglesNode.AddChild("Triangle");
            ColorIfSet(N, T->FColor);
            SetFlags(N, *T);
            N.SetAttribute("Kind", KindName(TriangleKindNames, T->Kind()));
            Yes(N, "NoIsolines", T->SkipIsolines());
            IXMLNode Corners = N.AddChild("Nodes");
            for (int k = 0; k < 3; ++k) {
                IXMLNode C = Corners.AddChild("Node");
                Int(C, "Number", k);
                Int(C, "Node_Index", T->P[k]->Tag());
            }
            const TTrnRibTriple R = T->R.Triple();
            // The Ribs element is created only when at least one slot is filled. Number keeps the
            // slot, so ribs in slots 0 and 2 alone give two entries numbered 0 and 2, and a reader
            // must not rely on their position.
            if (R[0] || R[1] || R[2]) {
                IXMLNode RibList = N.AddChild("Ribs");
                for (int k = 0; k < 3; ++k)
                    if (R[k]) {
                        IXMLNode C = RibList.AddChild("Rib");
                        Int(C, "Number", k);
                        Int(C, "Rib_Index", R[k]->Tag());
                    }
            }
            // Neighbours follow the same scheme as the ribs: empty slots are skipped and Number
            // tells which slot each one fills.
            if (T->T[0] || T->T[1] || T->T[2]) {
                IXMLNode Neighbours = N.AddChild("Triangles");
                for (int k = 0; k < 3; ++k)
                    if (T->T[k]) {
                        IXMLNode C = Neighbours.AddChild("Triangle");
                        Int(C, "Number", k);
                        Int(C, "Triangle_Index", T->T[k]->Tag());
                    }
            }
            // The region list may be null, and like the rib lists it is written only when the
            // areas were numbered by WriteSource.
            if (const TTrnElementList* Regions = T->RegionList(); WithInput && Regions)
                IndexList(N, "Areas", "Area", *Regions, TrnKindArea);
            Done(T, N);
        }

        IXMLNode Cache = M.AddChild("Triangle_Cache");
        // The cache is written sparsely: Size gives the side of the square grid, and only filled
        // cells follow, row by row. With Size 4 and a single triangle at ix 3, iy 1, there is one
        // Cell, and the other 15 are to be read as empty. Cells do not advance the progress.
        const int Size = FT.CacheSize();
        Int(Cache, "Size", Size);
        for (int iy = 0; iy < Size; ++iy)
            for (int ix = 0; ix < Size; ++ix)
                if (TTrnTriangle* T = FT.CacheCell(ix, iy)) {
                    IXMLNode C = Cache.AddChild("Cell");
                    Int(C, "Index_X", ix);
                    Int(C, "Index_Y", iy);
                    Int(C, "Triangle", T->Tag());
                }
    }

    /// A list element of the figures of kind Kind in List, when there is one.
    static void IndexList(IXMLNode N, const char* ListName, const char* ItemName,
                          const TTrnElementList& List, int Kind)
    {
        // Starts as a null node and is attached on the first match, so a list without figures of
        // this kind leaves no empty element behind.
        IXMLNode ListNode;
        for (TTrnFigure* F : List) {
            if (F->KindCode() != Kind)
                continue;
            if (ListNode.IsNull())
                ListNode = N.AddChild(ListName);
            Int(ListNode.AddChild(ItemName), "Index", F->Tag());
        }
    }

    TTriangulation& FT;
    TTriangulationSaveMode FMode;
    const TTriangulation::TTriangulationExportCallback& FCallback;
    const TScopedProgress& FProgress;
};

} // namespace

void TTriangulation::ExportToXmlNode(IXMLNode Node, TTriangulationSaveMode SaveMode,
                                     const TTriangulationExportCallback& ExportCallback)
{
    // The progress counts the sets: a pending file read comes first.
    EnsureDataLoaded();
    // The modes here must mirror those in Write: each set counted is one whose figures call Done.
    // A new section needs its count added here too, or the progress will not match the steps.
    int Count = 0;
    if (SaveMode != tsmModelOnly)
        Count += FSources->Count() + FBreaks->Count() + FAreas->Count() + FFlips->Count() +
                 FModifiers->Count();
    if (SaveMode != tsmSourceOnly)
        Count += FNodes->Count() + FRibs->Count() + FTriangles->Count();
    const TScopedProgress Progress(Count, STrnExporting, DefaultProgressSteps, FUseProgress);
    TXmlExporter(*this, SaveMode, ExportCallback, Progress).Write(Node);
}

void TTriangulation::ExportToXmlFile(const std::string& AFileName, TTriangulationSaveMode SaveMode,
                                     bool AFormat,
                                     const TTriangulationExportCallback& ExportCallback)
{
    // The whole document is built in memory and written out only by the last call, so an exception
    // during the export leaves this function before the target file is touched.
    auto Document = CreateXMLDocument(AFormat);
    const TScopedProgress Progress(100, STrnExporting, DefaultProgressSteps, FUseProgress);
    // The range is opened and closed under the same flag; changing one condition alone would leave
    // the two calls unpaired.
    if (FUseProgress)
        BeginProgressRange(0, 100);
    ExportToXmlNode(Document->Node(), SaveMode, ExportCallback);
    if (FUseProgress) {
        EndProgressRange();
        // The caption changes only after the range is closed, as saving is a separate stage that
        // follows the export of the figures.
        SetProgressText(STrnSaving);
    }
    SaveXMLDocumentToFile(*Document, AFileName);
}

} // namespace ovl
