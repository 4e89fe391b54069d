/*
 * Offers a triangulation to automation clients. A member enters through On or With, which supply a
 * neutral answer once the triangulation is gone and carry errors back as results. Inside, client
 * objects are turned into model points, shapes, levels and checked enumerations, the kernel, edit
 * or analysis function runs, and its results are wrapped as twins or added to collections. Output
 * values are set before the guarded call, so that they are defined when its body does not run.
 * Shapes and triangulations created here belong to their new twins, while element twins refer to
 * parts of the living triangulation.
 */
#include "triangulation/automation/TriangulationTwin.h"

#include "base/automation/CollectionTwins.h"
#include "figures/FigurePack.h"
#include "figures/FigureSet.h"
#include "figures/automation/FigureSetTwin.h"
#include "figures/automation/FigureSetTwinImpl.h"
#include "figures/automation/FigureTwinImpl.h"
#include "geometry/automation/ValueWrappers.h"
#include "platform/rtl/Guid.h"
#include "shapes/automation/ShapeTwins.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/analyses/TrnIsolines.h"
#include "triangulation/analyses/TrnOutlines.h"
#include "triangulation/analyses/TrnPicking.h"
#include "triangulation/analyses/TrnProfiles.h"
#include "triangulation/analyses/TrnSurfaceQueries.h"
#include "triangulation/analyses/TrnVolumes.h"
#include "triangulation/analyses/TrnZones.h"
#include "triangulation/automation/OleStream.h"
#include "triangulation/automation/TrnElementTwins.h"
#include "triangulation/automation/XmlNodeIntf.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnCutting.h"
#include "triangulation/edits/TrnFlips.h"
#include "triangulation/edits/TrnForcedFlips.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnHashes.h"
#include "triangulation/kernel/TrnModel.h"

#include <vector>

namespace ovl {

namespace {

// The items of an object collection; none for null or another collection.
std::vector<ComPtr<IDispatch>> ItemsOf(const ComPtr<ICollection>& Collection)
{
    // The count is read once and the items are fetched by index from 0. A failing call on the
    // client's collection raises through Value(), so callers get either the complete list or an
    // exception, not a part of it.
    std::vector<ComPtr<IDispatch>> Items;
    ComPtr<IObjectCollection> Objects = Collection.As<IObjectCollection>();
    if (!Objects)
        return Items;
    const std::int32_t Count = Objects->Count().Value();
    for (std::int32_t i = 0; i < Count; ++i)
        Items.push_back(Objects->GetItem(i).Value());
    return Items;
}

// The model points among the items of Collection, in order.
std::vector<TModelPoint> PointsOf(const ComPtr<ICollection>& Collection)
{
    // Items that are not model points are skipped, so the result can be shorter than the
    // collection: of five items with one foreign object, four points remain and close up. Callers
    // must not match positions in the result with positions in the collection.
    std::vector<TModelPoint> Points;
    for (const ComPtr<IDispatch>& Item : ItemsOf(Collection))
        if (ComPtr<IModelPoint> Point = Item.As<IModelPoint>())
            Points.push_back(IntfToModelPoint(Point));
    return Points;
}

// The client's Object as T: null for null; an object without T raises.
template <class T, class U> ComPtr<T> RequiredAs(const ComPtr<U>& Object)
{
    // Null and a wrong object are kept apart: null is a permitted omission that callers such as
    // LoadFromStream treat as nothing to do, while an object of another kind is a client error and
    // fails with E_NOINTERFACE.
    if (!Object)
        return nullptr;
    ComPtr<T> Result = Object.template As<T>();
    if (!Result)
        throw EOleException(SInterfaceNotSupported, E_NOINTERFACE);
    return Result;
}

// The collection that receives results: Items itself, made first when null.
ComPtr<IObjectCollection> ResultCollection(ComPtr<ICollection>& Items)
{
    // Items is the client's own in-out parameter, so a collection made here reaches the client
    // through the reference. A collection the client passed in keeps its items, and the results
    // are added after them.
    if (!Items)
        Items = ComPtr<ICollection>(CreateComObject<TCCollection>());
    return RequiredAs<IObjectCollection>(Items);
}

ComPtr<IIntegerCollection> ResultIntegers(ComPtr<IIntegerCollection>& Items)
{
    // The counterpart of ResultCollection for tags and identifiers; the type is already the one
    // needed, so no interface request can fail here.
    if (!Items)
        Items = ComPtr<IIntegerCollection>(CreateComObject<TCIntegerCollection>());
    return Items;
}

// The figure of a shape twin of class TTwin, as a TShape; nullptr for any
// other interface.
template <class TTwin, class TShape = TShapeMultipart>
TShape* WrappedShape(const ComPtr<IDispatch>& Shape)
{
    // Two tests must pass: the object must be this program's own twin class, and the figure behind
    // it must be a TShape. A null interface fails the first one. The pointer returned is borrowed
    // from the twin, so the caller has to hold the interface for as long as it uses the shape.
    auto* Twin = dynamic_cast<TTwin*>(Shape.get());
    return Twin ? dynamic_cast<TShape*>(Twin->Figure()) : nullptr;
}

// A new shape handed to the client, owned by its twin.
template <class TIntf, class TShape> ComPtr<TIntf> NewShape(std::unique_ptr<TShape> Shape)
{
    // Ownership moves from the typed pointer to one of the base class and from there to the twin,
    // so that the shape lives as long as the client holds the interface.
    return OwningTwin(std::unique_ptr<TFigure>(Shape.release())).template As<TIntf>();
}

// Hands the shapes of List to Items (made first when null) as new shapes.
void HandOutShapes(TOutlinePolygonList& List, ComPtr<ICollection>& Items)
{
    // The target is made before the loop, so a null Items becomes an empty collection even when
    // List is empty. Callers that want to leave Items null in that case test the list first, as
    // ExtractPolygons does. The shapes are moved out, so List holds null pointers afterwards and
    // must not be used again.
    ComPtr<IObjectCollection> Target = ResultCollection(Items);
    for (auto& Shape : List)
        Target->Add(NewShape<IShapeFigure>(std::move(Shape))).Check();
}

// A client's filter: its first member hears (Figure, out Accept).
bool FilterByClient(TFigure* Figure, void* Data)
{
    // A missing figure, or one whose twin is not an ITrnFigure, is rejected without asking the
    // client.
    ComPtr<ITrnFigure> Candidate = Figure ? Com(*Figure).As<ITrnFigure>() : nullptr;
    if (!Candidate)
        return false;
    // Accept starts as false and the result of Invoke is dropped. A handler that fails or does not
    // write its second argument therefore rejects the figure. Data is the plain pointer from
    // Filter.get(), which stays valid because the picking members hold the filter throughout the
    // search.
    TDispArgs Args{VariantFromInterface(Candidate), Variant(false)};
    (void)static_cast<IDispatch*>(Data)->Invoke(1, DISPATCH_METHOD, Args);
    return Args[1].AsBoolean();
}

TTrnPickKinds PickKinds(bool Sources, bool Breaks, bool Areas, bool Flips, bool Modifiers,
                        bool Nodes, bool Ribs, bool Triangles, bool Cutted)
{
    // The flags fill the fields of TTrnPickKinds by position. They are all bool, so a changed
    // order in either place would still compile and would pick the wrong kinds of element.
    return {Sources, Breaks, Areas, Flips, Modifiers, Nodes, Ribs, Triangles, Cutted};
}

void CheckSlopeMode(std::int32_t Mode)
{
    // Has to run before a client's number is cast to TSlopeMode, since the cast itself accepts a
    // number that names no mode. Both ends of the range are allowed.
    if (Mode < smRadians || Mode > smPermiles)
        throw EListError(STrnBadSlopeMode);
}

// The polygons among the items of Polygons: shape twins of polygons.
std::vector<TShapeMultipart*> PolygonsOf(const ComPtr<ICollection>& Polygons)
{
    // The temporary references to the items are released when the loop ends, so the pointers
    // returned rely on the client's collection to keep the twins and their polygons alive. Items
    // of other kinds are skipped, and the list may come back empty.
    std::vector<TShapeMultipart*> List;
    for (const ComPtr<IDispatch>& Item : ItemsOf(Polygons))
        if (TShapeMultipart* Shape = WrappedShape<TCShapePolygon>(Item))
            List.push_back(Shape);
    return List;
}

// The values of a level collection, in order.
TDoubleDynArray LevelsOf(const ComPtr<IDoubleCollection>& Levels)
{
    // Levels must not be null; the callers test that first. The values are copied, so an analysis
    // may sort or change them without touching the client's collection.
    TDoubleDynArray Values(static_cast<std::size_t>(Levels->Count().Value()));
    for (std::size_t i = 0; i < Values.size(); ++i)
        Values[i] = Levels->GetItem(static_cast<std::int32_t>(i)).Value();
    return Values;
}

// The smoothing of contours from the low bytes of the arguments; values
// outside the enumerations fail.
TIsolineCurve CurveOf(std::int32_t CurveKind, std::int32_t Curvature, double Tension,
                      std::int32_t BSplineEdge)
{
    // Taking the low byte makes 257 the same as 1 and leaves no negative numbers, so testing the
    // upper bounds is enough. The bound for the kind comes from the table of curve names, so a
    // kind without a name there is refused. Tension is handed on as given.
    const int Kind = CurveKind & 0xFF, Edge = Curvature & 0xFF, End = BSplineEdge & 0xFF;
    if (Kind >= static_cast<int>(SCurveKindNames.size()) || Edge > ecConstant || End > bePoint)
        throw EListError(STrnBadCurve);
    return {static_cast<TCurveKind>(Kind), static_cast<TEdgeCurvature>(Edge), Tension,
            static_cast<TBSplineEdge>(End)};
}

// The result class of the cuts: a plain triangulation.
std::unique_ptr<TTriangulation> NewTriangulation()
{
    // Given by address to CutByPolygon and CutByPolygons as the way to create their result.
    return std::make_unique<TTriangulation>(nullptr);
}

TTriangulationSaveMode SaveModeOf(std::int32_t Value)
{
    // Keeps the low byte, so 257 and 1 choose the same mode; the number is not compared with the
    // enumeration here.
    return static_cast<TTriangulationSaveMode>(Value & 0xFF);
}

// The temporary input elements of builds from collections: the model may
// refer to them, so they live as long as the triangulation and go with it.
// A linked twin is kept alive with them, so that it stays the
// triangulation's own twin.
class TTrnTemporaries final : public TTwinLink {
public:
    // From this registration on, the triangulation's slot ends the object's life through
    // ObjectGone. It must therefore be created with new, and the code that creates it must not
    // delete it or hold it in a smart pointer.
    TTrnTemporaries(TTriangulation& Triangulation, ComPtr<IUnknown> KeepTwin)
        : FKeepTwin(std::move(KeepTwin))
    {
        Triangulation.ComSlot().Add(this);
    }
    // The link takes part for its lifetime alone and has no twin to offer.
    IUnknown* Twin() override { return nullptr; }
    // Deleting the link frees the copied elements together with the reference to the twin.
    void ObjectGone() noexcept override { delete this; }

    // Owns the copies. The lists handed to the build hold plain pointers to these same objects.
    std::vector<std::unique_ptr<TFigure>> Elements;

private:
    // Null when the twin owns its triangulation, because such a reference would form a circle that
    // nobody releases.
    ComPtr<IUnknown> FKeepTwin;
};

// A new element of Set's class that reports to the set but is not listed.
template <class T> std::unique_ptr<T> NewUnlisted(TEditableFigureSet& Set)
{
    // T must be the class that the set creates, as the static_cast does not test it. The set is
    // passed to Create as the owner but its list is not extended, so the counts a client reads do
    // not change.
    return std::unique_ptr<T>(static_cast<T*>(Set.FigureClass()->Create(&Set).release()));
}

// Copies of the collection's items that answer TIntf, made by Copy; the
// copies go to Keep.
template <class TIntf, class F>
std::vector<TFigure*> CopiesOf(const ComPtr<ICollection>& Collection, TTrnTemporaries& Keep,
                               F&& Copy)
{
    // The two lists grow in step: List receives the plain pointer before the owner moves into
    // Keep, and moving a unique_ptr does not move the element it points to. Items without TIntf
    // are left out. If a copy fails, the earlier ones remain in Keep until the triangulation goes.
    std::vector<TFigure*> List;
    for (const ComPtr<IDispatch>& Item : ItemsOf(Collection))
        if (ComPtr<TIntf> Element = Item.As<TIntf>()) {
            std::unique_ptr<TFigure> New = Copy(*Element);
            List.push_back(New.get());
            Keep.Elements.push_back(std::move(New));
        }
    return List;
}

// Copies the points of From, a structural line or a modifier, into To: the
// count, then each point converted by Convert and stored by Set.
template <class TTo, class TFrom, class TPoint, class TConvert>
void CopyPoints(TTo& To, TFrom& From, void (TTo::*Set)(int, const TPoint&), TConvert Convert)
{
    // The count comes first so that the indexes exist when the points are stored. The loop then
    // asks To for its count rather than From, and so follows the size To really has. Lines pass a
    // 3D setter and converter, modifiers a pair without Z.
    To.SetPointCount(From.GetPointCount().Value());
    for (int i = 0; i < To.GetPointCount(); ++i)
        (To.*Set)(i, Convert(From.GetPoint(i).Value()));
}

// What structural lines and regions share: the identifier, smoothness and
// the cutting of triangles.
template <class TTo, class TFrom> void CopyStructOptions(TTo& To, TFrom& From)
{
    // Works on interfaces that merely share these getter names, which is why From is a template
    // parameter and not a common base.
    To.SetId(From.GetId().Value());
    To.SetSmooth(From.GetSmooth().Value());
    To.SetCutTriangles(From.GetCutTriangles().Value());
}

std::unique_ptr<TFigure> CopySource(TTriangulation& Trn, ITrnSource& From)
{
    // As in the other copying functions, a getter that fails raises through Value(), and the
    // unique_ptr then frees the half-filled element before it can reach a list.
    auto S = NewUnlisted<TTrnSource>(Trn.GetSources());
    S->SetId(From.GetId().Value());
    S->SetWithoutZ(From.GetWithoutZ().Value());
    S->SetVisible(From.GetVisible().Value());
    S->SetPosition3D({From.GetX().Value(), From.GetY().Value(), From.GetZ().Value()});
    return S;
}

std::unique_ptr<TFigure> CopyBreak(TTriangulation& Trn, ITrnBreak& From)
{
    // The points go in as 3D points together with the WithoutZ mark, so the copy has the heights
    // as well as the statement about their use.
    auto L = NewUnlisted<TTrnBreak>(Trn.GetBreaks());
    CopyStructOptions(*L, From);
    L->SetWithoutZ(From.GetWithoutZ().Value());
    CopyPoints(*L, From, &TTrnBreak::SetPoint3D, IntfToPoint3D);
    return L;
}

std::unique_ptr<TFigure> CopyArea(TTriangulation& Trn, ITrnArea& From)
{
    // A region has several parts, so the simple point copying of lines does not fit and the points
    // are addressed by part and index.
    auto A = NewUnlisted<TTrnArea>(Trn.GetAreas());
    CopyStructOptions(*A, From);
    A->SetCommonZ(From.GetCommonZ().Value());
    A->SetColor(From.GetColor().Value());
    A->SetNoIsolines(From.GetNoIsolines().Value());
    A->SetKind(From.GetKind().Value());
    // Sizes are set from the outside in: the number of parts, then the points of a part, then the
    // points themselves. Two parts of 4 and 3 points lead to two calls of SetPartPointCount and
    // seven of SetPoint3D.
    A->SetPartNumber(From.GetPartCount().Value());
    for (int p = 0; p < A->GetPartNumber(); ++p) {
        A->SetPartPointCount(p, From.GetPartPointCount(p).Value());
        for (int i = 0; i < A->GetPartPointCount(p); ++i)
            A->SetPoint3D(p, i, IntfToPoint3D(From.GetPoint(p, i).Value()));
    }
    return A;
}

std::unique_ptr<TFigure> CopyFlip(TTriangulation& Trn, ITrnFlip& From)
{
    auto F = NewUnlisted<TTrnFlip>(Trn.GetFlips());
    F->SetVisible(From.GetVisible().Value());
    // A flip is described by the four corners of its quadrangle, copied in the order the client's
    // object gives them.
    for (int i = 0; i < 4; ++i)
        F->SetQuadranglePoint(i, IntfToModelPoint(From.GetPoint(i).Value()));
    return F;
}

std::unique_ptr<TFigure> CopyModifier(TTriangulation& Trn, ITrnModifier& From)
{
    // The points of a modifier are plain model points, so the copy takes no heights from the
    // client.
    auto M = NewUnlisted<TTrnModifier>(Trn.GetModifiers());
    M->SetKind(From.GetKind().Value());
    M->SetColor(From.GetColor().Value());
    M->SetVisible(From.GetVisible().Value());
    CopyPoints(*M, From, &TTrnModifier::SetPoint, IntfToModelPoint);
    return M;
}

// The list for the build: nullptr when no item was taken.
std::vector<TFigure*>* ListOrNull(std::vector<TFigure*>& List)
{
    // A null collection, an empty one and one without suitable items all end as nullptr. The
    // pointer refers to the caller's own vector and is good just for the duration of the build
    // call.
    return List.empty() ? nullptr : &List;
}

} // namespace

// Instantiates the shared base implementation for this interface in this translation unit.
template class TCFigureBaseImpl<ITriangulation>;

// FLinked becomes true only when there is a triangulation and the twin is merely linked to it.
// CustomBuild relies on this to decide whether its temporaries may hold a reference to the twin.
TCTriangulation::TCTriangulation(TTriangulation* ATriangulation, bool Link)
    : TCFigureBaseImpl<ITriangulation>(ATriangulation, Link), FLinked(ATriangulation && Link)
{
}

// Gives the base class the means to create the object for this kind of twin: a plain triangulation
// without an owner, returned as the common figure base.
TCTriangulation::TFigureBaseFactory TCTriangulation::TwinObjectClass() const
{
    return [] { return std::unique_ptr<TFigureBase>(new TTriangulation(nullptr)); };
}

TTriangulation* TCTriangulation::Triangulation() const
{
    // The cast is unchecked and rests on the constructor and the factory above supplying nothing
    // but triangulations. A null pointer passes through unchanged, which is what On and With test
    // for.
    return static_cast<TTriangulation*>(FigureBase());
}

// Runs Fn on the living triangulation and converts its result to R. Neutral is the answer when the
// triangulation is gone; Fn is not called then, so any argument checks inside it are skipped too.
// Code that can raise belongs inside Fn, where SafeCall surrounds it.
template <class R, class F> ComResult<R> TCTriangulation::On(R Neutral, F&& Fn)
{
    return SafeCall([&]() -> R {
        TTriangulation* Trn = Triangulation();
        return Trn ? R(Fn(*Trn)) : std::move(Neutral);
    });
}

// The counterpart of On for members without a result: a missing triangulation counts as success
// with nothing done.
template <class F> ComResult<void> TCTriangulation::With(F&& Fn)
{
    return SafeCall([&] {
        if (TTriangulation* Trn = Triangulation())
            Fn(*Trn);
    });
}

// -- Element lists ---------------------------------------------------------------------------

namespace {

// One of the triangulation's sets, chosen by its accessor.
template <class TSet> using TSetAccessor = TSet& (TTriangulation::*)() const;

} // namespace

// Set is a pointer to one of the accessors, such as &TTriangulation::GetNodes, and is applied to
// the triangulation at hand. One body thus serves input lists and model lists alike.
template <class TSet> ComResult<std::int32_t> TCTriangulation::CountOf(TSetAccessor<TSet> Set)
{
    return On(0, [&](auto& t) { return (t.*Set)().Count(); });
}

template <class TSet>
ComResult<void> TCTriangulation::SetCountOf(TSetAccessor<TSet> Set, std::int32_t Value)
{
    // The value goes to the set as the client gave it; the set decides how it grows, shrinks or
    // refuses.
    return With([&](auto& t) { (t.*Set)().SetCount(Value); });
}

// TIntf has to be named by the caller because it appears just in the result, while TSet follows
// from the accessor. The index is not tested here but by the set's GetItem.
template <class TIntf, class TSet>
ComResult<ComPtr<TIntf>> TCTriangulation::ItemOf(TSetAccessor<TSet> Set, std::int32_t Index)
{
    return On(ComPtr<TIntf>(),
              [&](auto& t) { return ElementCom<TIntf>((t.*Set)().GetItem(Index)); });
}

template <class TSet>
ComResult<void> TCTriangulation::DeleteOf(TSetAccessor<TSet> Set, std::int32_t Index)
{
    // Index is handed on untested, as in ItemOf.
    return With([&](auto& t) { (t.*Set)().Delete(Index); });
}

// -- Input element lists ---------------------------------------------------------------------

// Each list's four members forward to the templates above with the list's
// accessor (TTriangulation::Get<Kind>s).
#define OVL_TRN_DEFINE_ELEMENT_LIST(Kind)                                                          \
    ComResult<std::int32_t> TCTriangulation::Get##Kind##Count()                                    \
    {                                                                                              \
        return CountOf(&TTriangulation::Get##Kind##s);                                             \
    }                                                                                              \
    ComResult<void> TCTriangulation::Set##Kind##Count(std::int32_t Value)                          \
    {                                                                                              \
        return SetCountOf(&TTriangulation::Get##Kind##s, Value);                                   \
    }                                                                                              \
    ComResult<ComPtr<ITrn##Kind>> TCTriangulation::Get##Kind(std::int32_t Index)                   \
    {                                                                                              \
        return ItemOf<ITrn##Kind>(&TTriangulation::Get##Kind##s, Index);                           \
    }                                                                                              \
    ComResult<void> TCTriangulation::Delete##Kind(std::int32_t Index)                              \
    {                                                                                              \
        return DeleteOf(&TTriangulation::Get##Kind##s, Index);                                     \
    }

// Expands the macro once for each kind in the header's list. The kind Source, for example, gives
// GetSourceCount, SetSourceCount, GetSource and DeleteSource, working on GetSources and
// ITrnSource. A new kind must follow this naming in the triangulation, the interface and the
// class.
OVL_TRN_ELEMENT_LISTS(OVL_TRN_DEFINE_ELEMENT_LIST)
#undef OVL_TRN_DEFINE_ELEMENT_LIST

// -- Defaults and forced flips ---------------------------------------------------------------

ComResult<std::int32_t> TCTriangulation::GetDefaultColor()
{
    // Stored with the content: a triangulation waiting for its file reads it.
    return On(0, [](auto& t) { return t.EnsureDataLoaded(), t.DefaultColor(); });
}

ComResult<void> TCTriangulation::SetDefaultColor(std::int32_t Color)
{
    return With([&](auto& t) { t.SetDefaultColor(Color); });
}

ComResult<bool> TCTriangulation::OptimizeFlips()
{
    // The prefix ovl:: is needed because the plain name would find this member itself. The same
    // holds for the other ovl:: calls below that share their name with a member.
    return On(false, [](auto& t) { return ovl::OptimizeFlips(t); });
}

ComResult<ComPtr<ITrnFlip>> TCTriangulation::FlipAtPoint(double X, double Y, double Precision,
                                                         bool Immediately)
{
    // The flip returned by the edit is wrapped as an element twin. Precision and Immediately are
    // passed on unchanged.
    return On(ComPtr<ITrnFlip>(), [&](auto& t) {
        return ElementCom<ITrnFlip>(ovl::FlipAtPoint(t, {X, Y}, Precision, Immediately));
    });
}

ComResult<std::int32_t> TCTriangulation::CanFlipAtPoint(double X, double Y, double Precision)
{
    // Without a triangulation the answer is the code for no rib at the point, so a client sees an
    // ordinary refusal and not an error.
    return On(std::int32_t{tfaNoRib}, [&](auto& t) {
        return std::int32_t{ovl::CanFlipAtPoint(t, {X, Y}, Precision)};
    });
}

// -- Model element lists ---------------------------------------------------------------------

ComResult<std::int32_t> TCTriangulation::GetNodeCount()
{
    // Nodes, triangles and ribs come from the build, so these lists offer a count and an item but,
    // unlike the input lists, no setting of the count and no deletion.
    return CountOf(&TTriangulation::GetNodes);
}

ComResult<ComPtr<ITrnNode>> TCTriangulation::GetNode(std::int32_t Index)
{
    return ItemOf<ITrnNode>(&TTriangulation::GetNodes, Index);
}

ComResult<std::int32_t> TCTriangulation::GetTriangleCount()
{
    return CountOf(&TTriangulation::GetTriangles);
}

ComResult<ComPtr<ITrnTriangle>> TCTriangulation::GetTriangle(std::int32_t Index)
{
    return ItemOf<ITrnTriangle>(&TTriangulation::GetTriangles, Index);
}

ComResult<std::int32_t> TCTriangulation::GetRibCount()
{
    return CountOf(&TTriangulation::GetRibs);
}

ComResult<ComPtr<ITrnRib>> TCTriangulation::GetRib(std::int32_t Index)
{
    return ItemOf<ITrnRib>(&TTriangulation::GetRibs, Index);
}

// -- Settings --------------------------------------------------------------------------------

ComResult<std::int32_t> TCTriangulation::GetDataFormat()
{
    // Stored with the content: a triangulation waiting for its file reads it.
    return On(0, [](auto& t) { return t.EnsureDataLoaded(), std::int32_t{t.DataFormat()}; });
}

ComResult<void> TCTriangulation::SetDataFormat(std::int32_t Value)
{
    return With([&](auto& t) {
        // A number outside the range from tfInteger to tfDouble is ignored and the old format
        // stays, without an error. SetCompressionLevel below answers a bad number with a failure
        // instead.
        if (Value >= tfInteger && Value <= tfDouble)
            t.SetDataFormat(static_cast<TTriangulationFormat>(Value));
    });
}

ComResult<bool> TCTriangulation::GetUseProgress()
{
    return On(false, [](auto& t) { return t.UseProgress(); });
}

ComResult<void> TCTriangulation::SetUseProgress(bool Value)
{
    return With([&](auto& t) { t.SetUseProgress(Value); });
}

ComResult<std::int32_t> TCTriangulation::GetCompressionLevel()
{
    return On(0, [](auto& t) { return static_cast<std::int32_t>(t.CompressionLevel()); });
}

ComResult<void> TCTriangulation::SetCompressionLevel(std::int32_t Value)
{
    // A level the file writer does not know would only fail at the next save.
    return With([&](auto& t) {
        // The low byte alone counts, so 256 means level 0. As it cannot be negative, the upper
        // bound is the one test needed before the cast.
        const int Level = Value & 0xFF;
        if (Level > static_cast<int>(TTrnCompressionLevel::Max))
            throw EListError(STrnBadCompressionLevel);
        t.SetCompressionLevel(static_cast<TTrnCompressionLevel>(Level));
    });
}

ComResult<bool> TCTriangulation::GetAllowNodeDuplicates()
{
    return On(false, [](auto& t) { return t.AllowNodeDuplicates(); });
}

ComResult<void> TCTriangulation::SetAllowNodeDuplicates(bool Value)
{
    return With([&](auto& t) { t.SetAllowNodeDuplicates(Value); });
}

ComResult<bool> TCTriangulation::GetIgnoreRibSourceLines()
{
    return On(false, [](auto& t) { return t.IgnoreRibSourceLines(); });
}

ComResult<void> TCTriangulation::SetIgnoreRibSourceLines(bool Value)
{
    return With([&](auto& t) { t.SetIgnoreRibSourceLines(Value); });
}

ComResult<bool> TCTriangulation::GetBuilt()
{
    return On(false, [](auto& t) { return t.Built(); });
}

// -- Maintenance and building ----------------------------------------------------------------

ComResult<void> TCTriangulation::Verify()
{
    return With([](auto& t) { ovl::Verify(t, true); });
}

ComResult<void> TCTriangulation::RemoveSources()
{
    return With([](auto& t) { t.RemoveSources(); });
}

ComResult<void> TCTriangulation::Invalidate()
{
    return With([](auto& t) { t.Invalidate(); });
}

ComResult<void> TCTriangulation::Reset()
{
    return With([](auto& t) { t.Reset(); });
}

ComResult<void> TCTriangulation::Clear()
{
    return With([](auto& t) { t.Clear(); });
}

ComResult<void> TCTriangulation::Build()
{
    return With([](auto& t) { t.Build(false); });
}

ComResult<void> TCTriangulation::BuildNoAreaClassify()
{
    return With([](auto& t) { t.BuildNoAreaClassify(); });
}

ComResult<void>
TCTriangulation::CustomBuild(bool New, bool NoDeloneTest, bool NeedProgress, bool AllRibHard,
                             bool NoAreaClassify, const ComPtr<ICollection>& Sources,
                             const ComPtr<ICollection>& Lines, const ComPtr<ICollection>& Areas,
                             const ComPtr<ICollection>& Flips, const ComPtr<ICollection>& Modifiers)
{
    // The client's elements are not used directly: each suitable item is copied into an element of
    // this triangulation, and the build works on the copies. Every call makes its own holder for
    // them, freed with the triangulation and not at the end of the build, since the built model
    // may still point to them.
    return With([&](TTriangulation& t) {
        // A linked twin stays the triangulation's own twin while the
        // temporaries live; an owning one would keep itself alive.
        auto* Keep =
            new TTrnTemporaries(t, FLinked ? ComPtr<IUnknown>(Unknown()) : ComPtr<IUnknown>());
        // The five groups are copied before the build starts, so a client object that fails while
        // being read ends the call with the model not yet touched by it.
        auto WorkSources =
            CopiesOf<ITrnSource>(Sources, *Keep, [&](ITrnSource& e) { return CopySource(t, e); });
        auto WorkLines =
            CopiesOf<ITrnBreak>(Lines, *Keep, [&](ITrnBreak& e) { return CopyBreak(t, e); });
        auto WorkAreas =
            CopiesOf<ITrnArea>(Areas, *Keep, [&](ITrnArea& e) { return CopyArea(t, e); });
        auto WorkFlips =
            CopiesOf<ITrnFlip>(Flips, *Keep, [&](ITrnFlip& e) { return CopyFlip(t, e); });
        auto WorkModifiers = CopiesOf<ITrnModifier>(
            Modifiers, *Keep, [&](ITrnModifier& e) { return CopyModifier(t, e); });
        // Groups without elements are passed as nullptr, not as empty lists. The vectors are
        // local, but the elements they point to stay alive in Keep.
        t.CustomBuild(New, NoDeloneTest, NeedProgress, AllRibHard, NoAreaClassify,
                      ListOrNull(WorkSources), ListOrNull(WorkLines), ListOrNull(WorkAreas),
                      ListOrNull(WorkFlips), ListOrNull(WorkModifiers));
    });
}

ComResult<void> TCTriangulation::ReservedOperation(const Variant&, const Variant&, const Variant&,
                                                   const Variant&, const Variant&, const Variant&,
                                                   const Variant&, const Variant&, const Variant&,
                                                   ComPtr<IUnknown>& Value)
{
    // The arguments are ignored; the output is cleared so that the client does not receive a stale
    // reference, and the call succeeds.
    Value = nullptr;
    return {};
}

// -- Profiles --------------------------------------------------------------------------------

ComResult<bool> TCTriangulation::EnumerateProfile(const ComPtr<IModelPoint>& P1,
                                                  const ComPtr<IModelPoint>& P2,
                                                  const ComPtr<IDispatch>& Callback)
{
    return On(false, [&](auto& t) {
        // False means that the walk was not started. After a walk the answer is true, even when
        // the callback was not called because no segment was found.
        if (!P1 || !P2 || !Callback)
            return false;
        ovl::EnumerateProfile(t, IntfToModelPoint(P1), IntfToModelPoint(P2),
                              [&](TTrnTriangle* Triangle, TDoublePoint3D& A, TDoublePoint3D& B,
                                  TProfileSegmentType Type, int RibIndex1, int RibIndex2) {
                                  // The client's member 1 hears the two end points, the segment
                                  // type, the triangle and the two rib indexes. This order differs
                                  // from the C++ callback, where the triangle comes first, and
                                  // must be kept for existing clients. Nothing is read back and
                                  // the result of Invoke is dropped, so a failing result does not
                                  // stop the walk.
                                  TDispArgs Args{
                                      VariantFromInterface(MakePoint3DIntf(A)),
                                      VariantFromInterface(MakePoint3DIntf(B)),
                                      Variant(std::int32_t{Type}),
                                      VariantFromInterface(ElementCom<ITrnTriangle>(Triangle)),
                                      Variant(RibIndex1),
                                      Variant(RibIndex2)};
                                  (void)Callback->Invoke(1, DISPATCH_METHOD, Args);
                              });
        return true;
    });
}

ComResult<bool> TCTriangulation::EnumerateProfilePoints(const ComPtr<IModelPoint>& P1,
                                                        const ComPtr<IModelPoint>& P2,
                                                        const ComPtr<IDispatch>& Callback)
{
    return On(false, [&](auto& t) {
        // The same conditions as in EnumerateProfile: with a point or the callback missing,
        // nothing is enumerated and the answer is false.
        if (!P1 || !P2 || !Callback)
            return false;
        ovl::EnumerateProfilePoints(
            t, IntfToModelPoint(P1), IntfToModelPoint(P2),
            [&](TTrnTriangle* Triangle, TDoublePoint3D& P, TProfilePointType Type, int Index) {
                // Here the client's member 1 hears four arguments: the point, its type, the
                // triangle and one index.
                TDispArgs Args{
                    VariantFromInterface(MakePoint3DIntf(P)), Variant(std::int32_t{Type}),
                    VariantFromInterface(ElementCom<ITrnTriangle>(Triangle)), Variant(Index)};
                (void)Callback->Invoke(1, DISPATCH_METHOD, Args);
            });
        return true;
    });
}

ComResult<bool> TCTriangulation::FindTriangles(const ComPtr<IModelPoint>& P1,
                                               const ComPtr<IModelPoint>& P2,
                                               ComPtr<ICollection>& Items, bool VisibleOnly)
{
    return On(false, [&](auto& t) {
        if (!P1 || !P2)
            return false;
        std::vector<TTrnTriangle*> Triangles;
        ovl::FindTriangles(t, IntfToModelPoint(P1), IntfToModelPoint(P2), &Triangles, VisibleOnly);
        // When no triangle is found, Items is left as it was, so a null collection stays null and
        // the client should look at the result before using it.
        if (Triangles.empty())
            return false;
        // Results are added behind items that a given collection already has; the order is that of
        // the search.
        ComPtr<IObjectCollection> Target = ResultCollection(Items);
        for (TTrnTriangle* Triangle : Triangles)
            Target->Add(ElementCom<ITrnTriangle>(Triangle)).Check();
        return true;
    });
}

// -- Files and streams -----------------------------------------------------------------------

ComResult<std::int32_t> TCTriangulation::GetBuildTime()
{
    // The build time is reduced to the 32-bit integer of the interface.
    return On(0, [](auto& t) { return static_cast<std::int32_t>(t.BuildTime()); });
}

ComResult<void> TCTriangulation::Save()
{
    return With([](auto& t) { t.Save(); });
}

ComResult<void> TCTriangulation::SaveAsToFile(const std::string& FileName)
{
    return With([&](auto& t) { t.SaveAsToFile(FileName); });
}

ComResult<void> TCTriangulation::SaveCopyTo(const std::string& FileName)
{
    return With([&](auto& t) { t.SaveCopyTo(FileName); });
}

ComResult<void> TCTriangulation::LoadFromFile(const std::string& FileName)
{
    return With([&](auto& t) { t.LoadFromFile(FileName, true); });
}

ComResult<void> TCTriangulation::LoadFromStream(const ComPtr<IUnknown>& Stream)
{
    return With([&](auto& t) {
        // A null stream loads nothing and succeeds, while an object that is not an IStream fails
        // before the triangulation is touched.
        if (ComPtr<IStream> Source = RequiredAs<IStream>(Stream)) {
            // The bridge lives on the stack for this one load. A failing read on the client's side
            // becomes an exception inside it, and With turns that into the result of the call.
            TOleStream S(Source);
            t.LoadFromStream(S);
        }
    });
}

ComResult<void> TCTriangulation::SaveToFile(const std::string& FileName)
{
    return With([&](auto& t) { t.SaveToFile(FileName); });
}

ComResult<void> TCTriangulation::SaveToStream(const ComPtr<IUnknown>& Stream, std::int32_t SaveMode)
{
    return With([&](auto& t) {
        // Null writes nothing and still succeeds, as when loading; the client's stream is written
        // at its current position, since no seek is made here.
        if (ComPtr<IStream> Target = RequiredAs<IStream>(Stream)) {
            TOleStream S(Target);
            t.SaveToStream(S, SaveModeOf(SaveMode));
        }
    });
}

ComResult<void> TCTriangulation::ExportToXmlFile(const std::string& FileName, std::int32_t SaveMode)
{
    return With([&](auto& t) { t.ExportToXmlFile(FileName, SaveModeOf(SaveMode), true, {}); });
}

ComResult<void> TCTriangulation::ExportToXmlNode(const ComPtr<IUnknown>& Node,
                                                 std::int32_t SaveMode)
{
    return With([&](auto& t) {
        // The node is accepted through an interface that gives access to the real XML node behind
        // it. Null exports nothing, and an object of another kind fails.
        if (ComPtr<IXMLNodeIntf> Target = RequiredAs<IXMLNodeIntf>(Node))
            t.ExportToXmlNode(Target->Node(), SaveModeOf(SaveMode), {});
    });
}

ComResult<std::string> TCTriangulation::GetFileName()
{
    return On(std::string(), [](auto& t) { return t.GetFileName(); });
}

// -- Point queries ---------------------------------------------------------------------------

ComResult<ComPtr<ITrnTriangle>> TCTriangulation::GetTriangleAtPoint(double X, double Y)
{
    return On(ComPtr<ITrnTriangle>(), [&](auto& t) {
        return ElementCom<ITrnTriangle>(t.GetTriangleAtPoint({X, Y}));
    });
}

ComResult<ComPtr<ITrnNode>> TCTriangulation::GetNodeAtPoint(double X, double Y)
{
    return On(ComPtr<ITrnNode>(), [&](auto& t) {
        // The search is skipped for a model without triangles, and the twin is then asked for with
        // a null node.
        return ElementCom<ITrnNode>(t.TriangleCount() ? t.FindNodeModel({X, Y}, false) : nullptr);
    });
}

ComResult<void> TCTriangulation::CalcSquare(double& Flat, double& Spatial, bool UsePositiveTag)
{
    // Both areas are cleared outside the guarded call, so the client reads 0 when the
    // triangulation is gone instead of what its variables held before.
    Flat = Spatial = 0;
    return With([&](auto& t) { ovl::CalcSquare(t, Flat, Spatial, UsePositiveTag); });
}

ComResult<ComPtr<IPoint3D>> TCTriangulation::NormalAtPoint(double X, double Y,
                                                           std::int32_t WeightMode)
{
    return On(ComPtr<IPoint3D>(), [&](auto& t) {
        TDoublePoint3D Normal{};
        // A point where no normal can be given leads to a null interface, not to a zero vector, so
        // a client can tell the two apart. The weight mode is taken from the low byte.
        if (!ovl::NormalAtPoint(t, {X, Y}, static_cast<TNodeWeightMode>(WeightMode & 0xFF), Normal))
            return ComPtr<IPoint3D>();
        return MakePoint3DIntf(Normal);
    });
}

ComResult<bool> TCTriangulation::HeightAtPoint(double X, double Y, double& Height,
                                               double DefaultHeight)
{
    // The default is assigned before the call as well as passed to it. The client thus finds
    // DefaultHeight in Height even when there is no triangulation, and the false result tells it
    // from a measured height.
    Height = DefaultHeight;
    return On(false, [&](auto& t) {
        return ovl::HeightAtPoint(t, {X, Y}, Height, DefaultHeight, nullptr, true);
    });
}

ComResult<bool> TCTriangulation::SlopeAtPoint(double X, double Y, std::int32_t SlopeMode,
                                              double& Slope, std::int32_t WeightMode)
{
    Slope = 0;
    return On(false, [&](auto& t) {
        // The check stands inside the lambda so that its exception becomes a failed result. It
        // also means that without a triangulation the answer is false and slope 0, whatever the
        // mode.
        CheckSlopeMode(SlopeMode);
        return ovl::SlopeAtPoint(t, {X, Y}, static_cast<TSlopeMode>(SlopeMode),
                                 static_cast<TNodeWeightMode>(WeightMode & 0xFF), Slope);
    });
}

ComResult<bool> TCTriangulation::ExpositionAtPoint(double X, double Y, double MinSlope,
                                                   std::int32_t MinSlopeMode,
                                                   std::int32_t WeightMode, double& Exposition)
{
    Exposition = 0;
    return On(false, [&](auto& t) {
        // The mode describes the unit of MinSlope. It is tested as a whole number, without taking
        // the low byte as is done for the weight mode beside it.
        CheckSlopeMode(MinSlopeMode);
        return ovl::ExpositionAtPoint(t, {X, Y}, MinSlope, static_cast<TSlopeMode>(MinSlopeMode),
                                      static_cast<TNodeWeightMode>(WeightMode & 0xFF), Exposition);
    });
}

// -- Volumes and surface difference ----------------------------------------------------------

namespace {

TVolumeType VolumeTypeOf(std::int32_t Value)
{
    // Reduces the number to its low byte, so 256 is read as 0, and refuses what lies above
    // vtLayers. Negative values cannot remain after the mask.
    const int Type = Value & 0xFF;
    if (Type > vtLayers)
        throw EListError(STrnBadVolumeType);
    return static_cast<TVolumeType>(Type);
}

// Fills Target (made first when null) with Values in order.
void HandOutNumbers(const TDoubleDynArray& Values, ComPtr<IDoubleCollection>& Target)
{
    // Target is the client's reference, so a collection made here is returned through it. Existing
    // numbers are kept and the new ones follow them.
    if (!Target)
        Target = ComPtr<IDoubleCollection>(CreateComObject<TCDoubleCollection>());
    for (double Value : Values)
        Target->Add(Value).Check();
}

ComPtr<IShapePolygon> NewRegion(std::unique_ptr<TShapeMultipart>& Region)
{
    // An absent region becomes a null interface. Otherwise the shape is moved to its twin and the
    // caller's pointer is empty afterwards.
    return Region ? NewShape<IShapePolygon>(std::move(Region)) : ComPtr<IShapePolygon>();
}

} // namespace

ComResult<void> TCTriangulation::EarthVolume(double Level, double& BelowVolume, double& BelowSquare,
                                             double& AboveVolume, double& AboveSquare)
{
    // Clears the four results first, so that they read 0 without a triangulation.
    BelowVolume = BelowSquare = AboveVolume = AboveSquare = 0;
    return With([&](auto& t) {
        ovl::EarthVolume(t, Level, BelowVolume, BelowSquare, AboveVolume, AboveSquare);
    });
}

ComResult<void> TCTriangulation::ZeroEarthVolumes(double ZeroLevel,
                                                  const ComPtr<IDoubleCollection>& Levels,
                                                  ComPtr<IDoubleCollection>& Volumes,
                                                  ComPtr<IDoubleCollection>& Squares,
                                                  std::int32_t CoveringVolumeType,
                                                  std::int32_t ClippingVolumeType)
{
    return With([&](auto& t) {
        // Without levels there is nothing to compute, and Volumes and Squares stay as the client
        // passed them.
        if (!Levels)
            return;
        TDoubleDynArray Values = LevelsOf(Levels);
        TDoubleDynArray VolumeValues, SquareValues;
        // The volume types are converted while the arguments are prepared, so a bad type raises
        // before the calculation begins. The client's collections are filled after it has
        // succeeded, and the local arrays take the results until then.
        ovl::ZeroEarthVolumes(t, ZeroLevel, Values, VolumeValues, SquareValues,
                              VolumeTypeOf(CoveringVolumeType), VolumeTypeOf(ClippingVolumeType));
        HandOutNumbers(VolumeValues, Volumes);
        HandOutNumbers(SquareValues, Squares);
    });
}

ComResult<ComPtr<ITriangulation>>
TCTriangulation::SurfaceDifference(const ComPtr<ITriangulation>& Leveling,
                                   const ComPtr<IDispatch>& Region)
{
    return On(ComPtr<ITriangulation>(), [&](auto& t) {
        TTriangulation* Other = TriangulationOfIntf(Leveling);
        TShapeMultipart* Shape = WrappedShape<TCShapePolygon>(Region);
        // Both the other surface and a polygon are required here. If either interface is null or
        // not a twin of this program, the answer is null and not an error.
        if (!Other || !Shape)
            return ComPtr<ITriangulation>();
        // The difference is a new triangulation that belongs to the twin returned; it goes when
        // the client releases it.
        return OwningTriangulationTwin(ovl::SurfaceDifference(t, Other, Shape));
    });
}

ComResult<void> TCTriangulation::SurfaceEarthVolume(const ComPtr<ITriangulation>& Leveling,
                                                    const ComPtr<IDispatch>& Region,
                                                    double& BelowVolume, double& BelowSquare,
                                                    double& AboveVolume, double& AboveSquare,
                                                    ComPtr<IShapePolygon>& RegionTotal,
                                                    ComPtr<IShapePolygon>& RegionBelow,
                                                    ComPtr<IShapePolygon>& RegionAbove)
{
    BelowVolume = BelowSquare = AboveVolume = AboveSquare = 0;
    // The interfaces are cleared before the guarded call, so references from an earlier call
    // cannot be mistaken for results when this one ends early.
    RegionTotal = RegionBelow = RegionAbove = nullptr;
    return With([&](auto& t) {
        TTriangulation* Other = TriangulationOfIntf(Leveling);
        if (!Other)
            return;
        std::unique_ptr<TShapeMultipart> Total, Below, Above;
        // Unlike in SurfaceDifference, the region is optional: when Region is no polygon twin,
        // nullptr is passed on and the calculation still runs. The three outlines arrive in local
        // owners and are wrapped afterwards, an absent one as null.
        ovl::SurfaceEarthVolume(t, Other, BelowVolume, BelowSquare, AboveVolume, AboveSquare,
                                WrappedShape<TCShapePolygon>(Region), &Total, &Below, &Above);
        RegionTotal = NewRegion(Total);
        RegionBelow = NewRegion(Below);
        RegionAbove = NewRegion(Above);
    });
}

// -- Input creation and conversion -----------------------------------------------------------

ComResult<ComPtr<ITrnSource>> TCTriangulation::AddSource(double X, double Y, double Z)
{
    return On(ComPtr<ITrnSource>(), [&](auto& t) {
        TModelPoint Pos{X, Y};
        // The answer is the twin of the new source itself, so the client can go on to change its
        // other properties.
        return ElementCom<ITrnSource>(t.AddSource(Pos, Z, 0, false));
    });
}

ComResult<bool> TCTriangulation::FindHeightModelRange(double& Min, double& Max)
{
    // The result matters here: true with 0 and 0 is a flat model at height 0, while false says
    // that no range was found.
    Min = Max = 0;
    return On(false, [&](auto& t) { return ovl::FindHeightModelRange(t, Min, Max, false); });
}

ComResult<ComPtr<ITriangulation>> TCTriangulation::MakeCopy(std::int32_t SaveMode)
{
    return On(ComPtr<ITriangulation>(),
              [&](auto& t) { return OwningTriangulationTwin(t.MakeCopy(SaveModeOf(SaveMode))); });
}

ComResult<void> TCTriangulation::TrnToSources()
{
    return With([](auto& t) { t.TrnToSources(); });
}

ComResult<void> TCTriangulation::TrnToBreaks(bool VisibleOnly)
{
    return With([&](auto& t) { t.TrnToBreaks(VisibleOnly); });
}

// -- Hashes ----------------------------------------------------------------------------------

ComResult<std::int64_t> TCTriangulation::CalcSimpleHash(bool UseGeometry, bool UseZ)
{
    // The cast brings the hash to the 64-bit integer of the interface. The number is meant for
    // comparing for equality, and its sign has no meaning. Without a triangulation the answer is
    // 0.
    return On(std::int64_t{0}, [&](auto& t) {
        return static_cast<std::int64_t>(ovl::CalcSimpleHash(t, UseGeometry, UseZ));
    });
}

ComResult<std::int64_t> TCTriangulation::CalcSimpleHashInRect(const ComPtr<IModelRect>& Rect,
                                                              bool UseGeometry, bool UseZ)
{
    return On(std::int64_t{0}, [&](auto& t) {
        return static_cast<std::int64_t>(
            ovl::CalcSimpleHashInRect(t, IntfToModelRect(Rect), UseGeometry, UseZ));
    });
}

ComResult<std::int64_t> TCTriangulation::CalcSimpleHashInPolygon(const ComPtr<IDispatch>& Polygon,
                                                                 bool UseGeometry, bool UseZ)
{
    return On(std::int64_t{0}, [&](auto& t) {
        TShapeMultipart* Shape = WrappedShape<TCShapePolygon>(Polygon);
        // An object that is not a polygon twin yields 0, the same answer as for a missing
        // triangulation.
        return Shape ? static_cast<std::int64_t>(
                           ovl::CalcSimpleHashInPolygon(t, Shape, UseGeometry, UseZ))
                     : std::int64_t{0};
    });
}

ComResult<std::string> TCTriangulation::CalcHash(bool UseZ, bool UseIsolines, bool UseHidden,
                                                 bool UseColors)
{
    return On(std::string(), [&](auto& t) {
        const TTrnHash Hash = ovl::CalcHash(t, UseZ, UseIsolines, UseHidden, UseColors);
        // The hash bytes are written as GUID text because the interface passes the hash as a
        // string. It identifies content and is not a registered identifier; equal text means equal
        // hash bytes.
        return GUIDToString(TGUID::FromBytes(Hash.Bytes));
    });
}

ComResult<std::string> TCTriangulation::CalcHashInRect(const ComPtr<IModelRect>& Rect, bool UseZ,
                                                       bool UseIsolines, bool UseHidden,
                                                       bool UseColors)
{
    return On(std::string(), [&](auto& t) {
        const TTrnHash Hash =
            ovl::CalcHashInRect(t, IntfToModelRect(Rect), UseZ, UseIsolines, UseHidden, UseColors);
        return GUIDToString(TGUID::FromBytes(Hash.Bytes));
    });
}

ComResult<std::string> TCTriangulation::CalcHashInPolygon(const ComPtr<IDispatch>& Polygon,
                                                          bool UseZ, bool UseIsolines,
                                                          bool UseHidden, bool UseColors)
{
    return On(std::string(), [&](auto& t) {
        TShapeMultipart* Shape = WrappedShape<TCShapePolygon>(Polygon);
        // No polygon gives an empty string, which differs from the GUID text of a real hash.
        if (!Shape)
            return std::string();
        const TTrnHash Hash =
            ovl::CalcHashInPolygon(t, Shape, UseZ, UseIsolines, UseHidden, UseColors);
        return GUIDToString(TGUID::FromBytes(Hash.Bytes));
    });
}

ComResult<std::int64_t> TCTriangulation::CalcSimpleAlongSegment(const ComPtr<IModelPoint>& P1,
                                                                const ComPtr<IModelPoint>& P2)
{
    return On(std::int64_t{0}, [&](auto& t) {
        return static_cast<std::int64_t>(
            ovl::CalcSimpleAlongSegment(t, IntfToModelPoint(P1), IntfToModelPoint(P2)));
    });
}

ComResult<std::int64_t> TCTriangulation::CalcSimpleAlongPolyline(const ComPtr<IDispatch>& Polyline)
{
    return On(std::int64_t{0}, [&](auto& t) {
        // Uses ShapeFromInterface instead of WrappedShape: it returns an owned shape, freed at the
        // end of the call, where WrappedShape borrows the figure of a twin.
        std::unique_ptr<TShapeFigure> Shape = ShapeFromInterface(Polyline.As<IShapeFigure>());
        auto* Line = dynamic_cast<TShapeMultipart*>(Shape.get());
        // Being a multipart is not enough, since polygons are multiparts too, so the kind is
        // tested as well. Anything else answers 0.
        if (!Line || !IsPolyline(Line))
            return std::int64_t{0};
        return static_cast<std::int64_t>(ovl::CalcSimpleAlongPolyline(t, Line));
    });
}

// -- Polygon areas and cuts ------------------------------------------------------------------

ComResult<void> TCTriangulation::PolygonSquare(const ComPtr<IDispatch>& Polygon, double& Square,
                                               double& SpaceSquare)
{
    Square = SpaceSquare = 0;
    return With([&](auto& t) {
        // Anything but a polygon twin leaves both areas at 0 and counts as success.
        if (TShapeMultipart* Shape = WrappedShape<TCShapePolygon>(Polygon))
            ovl::PolygonSquare(t, Shape, Square, SpaceSquare);
    });
}

ComResult<void> TCTriangulation::PolygonsSquare(const ComPtr<ICollection>& Polygons, double& Square,
                                                double& SpaceSquare)
{
    Square = SpaceSquare = 0;
    return With([&](auto& t) {
        if (!Polygons)
            return;
        // The shapes are borrowed from the twins in Polygons, which keeps them alive during the
        // calculation. Items that are not polygons do not take part.
        const std::vector<TShapeMultipart*> List = PolygonsOf(Polygons);
        ovl::PolygonsSquare(t, List, Square, SpaceSquare);
    });
}

ComResult<ComPtr<ITriangulation>>
TCTriangulation::CutByPolygons(const ComPtr<ICollection>& Polygons)
{
    return On(ComPtr<ITriangulation>(), [&](auto& t) {
        // A null collection answers null. A collection without a single polygon is different: its
        // empty list still goes to the cut.
        if (!Polygons)
            return ComPtr<ITriangulation>();
        const std::vector<TShapeMultipart*> List = PolygonsOf(Polygons);
        return OwningTriangulationTwin(ovl::CutByPolygons(t, List, &NewTriangulation));
    });
}

ComResult<ComPtr<ITriangulation>> TCTriangulation::CutByPolygon(const ComPtr<IDispatch>& Polygon)
{
    return On(ComPtr<ITriangulation>(), [&](auto& t) {
        TShapeMultipart* Shape = WrappedShape<TCShapePolygon>(Polygon);
        if (!Shape)
            return ComPtr<ITriangulation>();
        // The cut creates its result through NewTriangulation, and the twin returned then owns it.
        // This triangulation is the input of the cut.
        return OwningTriangulationTwin(ovl::CutByPolygon(t, Shape, &NewTriangulation));
    });
}

// -- Adding input figures --------------------------------------------------------------------

ComResult<ComPtr<ITrnArea>> TCTriangulation::AddPolygonFigure(const ComPtr<IDispatch>& Polygon,
                                                              double EqualZ)
{
    return On(ComPtr<ITrnArea>(), [&](auto& t) {
        TShapeMultipart* Shape = WrappedShape<TCShapePolygon>(Polygon);
        // The polygon must be a twin of this program; for other objects nothing is added and null
        // is returned.
        return Shape ? ElementCom<ITrnArea>(t.AddPolygonFigure(Shape, EqualZ, true))
                     : ComPtr<ITrnArea>();
    });
}

ComResult<ComPtr<ITrnArea>> TCTriangulation::AddPolygon(const ComPtr<ICollection>& Points,
                                                        double EqualZ)
{
    return On(ComPtr<ITrnArea>(), [&](auto& t) {
        if (!Points)
            return ComPtr<ITrnArea>();
        // Objects in Points that are not model points drop out and the neighbours are joined, so
        // the region can have fewer corners than the collection has items.
        return ElementCom<ITrnArea>(t.AddPolygon(PointsOf(Points), EqualZ, {}));
    });
}

ComResult<ComPtr<ITrnBreak>> TCTriangulation::AddPolylineFigure(const ComPtr<IDispatch>& Polyline,
                                                                bool Smooth, double EqualZ)
{
    return On(ComPtr<ITrnBreak>(), [&](auto& t) {
        // Asks for the twin class of polylines, where AddPolygonFigure asks for that of polygons;
        // an object of neither class adds nothing.
        TShapeMultipart* Shape = WrappedShape<TCShapePolyline>(Polyline);
        return Shape ? ElementCom<ITrnBreak>(t.AddPolylineFigure(Shape, Smooth, EqualZ))
                     : ComPtr<ITrnBreak>();
    });
}

ComResult<ComPtr<ITrnBreak>> TCTriangulation::AddPolyline(const ComPtr<ICollection>& Points,
                                                          bool Smooth, double EqualZ)
{
    return On(ComPtr<ITrnBreak>(), [&](auto& t) {
        if (!Points)
            return ComPtr<ITrnBreak>();
        // The points carry no heights of their own, as model points are plane; EqualZ goes along
        // as the height argument for the line.
        return ElementCom<ITrnBreak>(t.AddPolyline(PointsOf(Points), Smooth, EqualZ, {}));
    });
}

ComResult<ComPtr<ITrnModifier>>
TCTriangulation::AddModifierFigure(const ComPtr<IDispatch>& Polyline, std::int32_t Kind,
                                   std::int32_t Color)
{
    return On(ComPtr<ITrnModifier>(), [&](auto& t) {
        std::unique_ptr<TShapeFigure> Shape = ShapeFromInterface(Polyline.As<IShapeFigure>());
        auto* Multipart = dynamic_cast<TShapeMultipart*>(Shape.get());
        // A shape that exists but has no parts is a wrong argument and raises. When no shape was
        // obtained at all, Multipart is null and is passed on, leaving that case to the
        // triangulation.
        if (Shape && !Multipart)
            throw EInvalidCast();
        return ElementCom<ITrnModifier>(
            t.AddModifierFigure(Multipart, static_cast<TTrnModifierKind>(Kind & 0xFF), Color));
    });
}

ComResult<ComPtr<ITrnModifier>> TCTriangulation::AddModifier(const ComPtr<ICollection>& Points,
                                                             std::int32_t Kind, std::int32_t Color)
{
    return On(ComPtr<ITrnModifier>(), [&](auto& t) {
        if (!Points)
            return ComPtr<ITrnModifier>();
        // Kind is taken from its low byte, as in AddModifierFigure, so 256 stands for 0.
        return ElementCom<ITrnModifier>(
            t.AddModifier(PointsOf(Points), static_cast<TTrnModifierKind>(Kind & 0xFF), Color));
    });
}

ComResult<void> TCTriangulation::IncrementalAddBoundary(const ComPtr<IDispatch>& Polygon)
{
    return With([&](auto& t) {
        // The polygon stays with its twin and is lent to the edit; other objects change nothing.
        if (TShapeMultipart* Shape = WrappedShape<TCShapePolygon>(Polygon))
            ovl::IncrementalAddBoundary(t, Shape);
    });
}

ComResult<void> TCTriangulation::IncrementalAddBoundaryPoints(const ComPtr<ICollection>& Points)
{
    return With([&](auto& t) {
        if (!Points)
            return;
        const std::vector<ComPtr<IDispatch>> Items = ItemsOf(Points);
        // A temporary polygon with a single part is built, with one place per item. Item i is
        // stored as point i, so the order of the collection gives the course of the boundary. The
        // polygon is freed after the edit returns.
        auto Polygon = TShapeMultipart::CreateEmpty<TShapePolygon>(
            TIntegerDynArray{static_cast<int>(Items.size())});
        for (std::size_t i = 0; i < Items.size(); ++i)
            if (ComPtr<IModelPoint> Point = Items[i].As<IModelPoint>())
                Polygon->SetPoint(0, static_cast<int>(i), IntfToModelPoint(Point));
        ovl::IncrementalAddBoundary(t, Polygon.get());
    });
}

// -- Tags ------------------------------------------------------------------------------------

ComResult<void> TCTriangulation::SetAllNodeTags(std::int32_t Tag)
{
    return With([&](auto& t) { t.GetNodes().SetAllTags(Tag); });
}

ComResult<void> TCTriangulation::SetAllTriangleTags(std::int32_t Tag, bool VisibleOnly)
{
    return With([&](auto& t) {
        // Without the restriction the tag goes to the whole set, and returning the void call ends
        // the lambda early. Otherwise the filter below lets through the visible surface triangles,
        // and the others keep their old tags. Its cast is sound because this set holds triangles.
        if (!VisibleOnly)
            return t.GetTriangles().SetAllTags(Tag);
        t.GetTriangles().SetAllTags(Tag, TFigureFilterMethod([](TFigure* Figure) {
                                        return TTrnMesh::IsVisibleSurfaceTriangle(
                                            *static_cast<TTrnTriangle*>(Figure));
                                    }));
    });
}

// -- Picking ---------------------------------------------------------------------------------

ComResult<ComPtr<ITrnFigure>>
TCTriangulation::GetObjectAtPoint(const ComPtr<IModelPoint>& P, double Delta, bool GetSources,
                                  bool GetBreaks, bool GetAreas, bool GetFlips, bool GetModifiers,
                                  bool GetNodes, bool GetRibs, bool GetTriangles, bool GetCutted,
                                  const ComPtr<IDispatch>& Filter)
{
    return On(ComPtr<ITrnFigure>(), [&](auto& t) {
        if (!P)
            return ComPtr<ITrnFigure>();
        // The search gets a C++ function and the client's object as its data. Both are null when
        // there is no filter, so FilterByClient can use its pointer without a test.
        return ElementCom<ITrnFigure>(
            ovl::GetObjectAtPoint(t, IntfToModelPoint(P), Delta,
                                  PickKinds(GetSources, GetBreaks, GetAreas, GetFlips, GetModifiers,
                                            GetNodes, GetRibs, GetTriangles, GetCutted),
                                  Filter ? &FilterByClient : nullptr, Filter.get()));
    });
}

namespace {

// Hands the figures of Pack to Items (made first when null) when there is one.
void HandOutFigures(const TFigurePack& Pack, ComPtr<ICollection>& Items)
{
    // An empty result leaves Items alone: null stays null, and a given collection keeps what it
    // had.
    if (Pack.Count() == 0)
        return;
    ComPtr<IObjectCollection> Target = ResultCollection(Items);
    for (int i = 0; i < Pack.Count(); ++i)
        Target->Add(ElementCom<ITrnFigure>(Pack.GetFigure(i))).Check();
}

} // namespace

ComResult<void> TCTriangulation::GetObjectsAtPoint(const ComPtr<IModelPoint>& P, double Delta,
                                                   ComPtr<ICollection>& Items, bool GetSources,
                                                   bool GetBreaks, bool GetAreas, bool GetFlips,
                                                   bool GetModifiers, bool GetNodes, bool GetRibs,
                                                   bool GetTriangles, bool GetCutted,
                                                   const ComPtr<IDispatch>& Filter)
{
    return With([&](auto& t) {
        if (!P)
            return;
        // The pack collects the figures found first, and the client's collection is filled once
        // the search is over. The filter is therefore not called while results are being handed
        // out.
        TFigurePack Pack;
        ovl::GetObjectsAtPoint(t, IntfToModelPoint(P), Delta, &Pack,
                               PickKinds(GetSources, GetBreaks, GetAreas, GetFlips, GetModifiers,
                                         GetNodes, GetRibs, GetTriangles, GetCutted),
                               Filter ? &FilterByClient : nullptr, Filter.get());
        HandOutFigures(Pack, Items);
    });
}

ComResult<void> TCTriangulation::GetObjectsAtRect(const ComPtr<IModelRect>& Rect,
                                                  ComPtr<ICollection>& Items, bool GetSources,
                                                  bool GetBreaks, bool GetAreas, bool GetFlips,
                                                  bool GetModifiers, bool GetNodes, bool GetRibs,
                                                  bool GetTriangles, bool GetCutted,
                                                  const ComPtr<IDispatch>& Filter)
{
    return With([&](auto& t) {
        if (!Rect)
            return;
        // Works as GetObjectsAtPoint does, with a rectangle in place of the point and its
        // tolerance. A null rectangle was answered above with success and no change.
        TFigurePack Pack;
        ovl::GetObjectsAtRect(t, IntfToModelRect(Rect), Pack,
                              PickKinds(GetSources, GetBreaks, GetAreas, GetFlips, GetModifiers,
                                        GetNodes, GetRibs, GetTriangles, GetCutted),
                              Filter ? &FilterByClient : nullptr, Filter.get());
        HandOutFigures(Pack, Items);
    });
}

ComResult<void> TCTriangulation::GetSoftRibAtPoint(const ComPtr<IModelPoint>& P, double Delta,
                                                   ComPtr<ITrnTriangle>& Triangle1,
                                                   ComPtr<ITrnTriangle>& Triangle2,
                                                   std::int32_t& Link1, std::int32_t& Link2,
                                                   ComPtr<ITrnRib>& HardRib)
{
    Triangle1 = Triangle2 = nullptr;
    HardRib = nullptr;
    // The value -1 stands for no link, because 0 is a valid index. The outputs are set here so
    // that they hold when the lambda does not run.
    Link1 = Link2 = -1;
    return With([&](auto& t) {
        // The search writes plain pointers and int values, while the client expects interfaces and
        // 32-bit numbers. Local variables bridge the difference, and the outputs change after the
        // search has returned without an exception.
        TTrnTriangle* T1 = nullptr;
        TTrnTriangle* T2 = nullptr;
        TTrnRib* Rib = nullptr;
        int L1 = -1, L2 = -1;
        ovl::GetSoftRibAtPoint(t, IntfToModelPoint(P), Delta, T1, T2, L1, L2, Rib);
        Triangle1 = ElementCom<ITrnTriangle>(T1);
        Triangle2 = ElementCom<ITrnTriangle>(T2);
        HardRib = ElementCom<ITrnRib>(Rib);
        Link1 = L1;
        Link2 = L2;
    });
}

// -- Extraction ------------------------------------------------------------------------------

ComResult<ComPtr<IShapePolygon>> TCTriangulation::ExtractBorder(bool WithZ, bool VisibleOnly)
{
    return On(ComPtr<IShapePolygon>(), [&](auto& t) {
        // With and without heights are two separate functions, so the choice is made here. Both
        // results become new shapes owned by the client.
        if (WithZ)
            return NewShape<IShapePolygon>(ovl::ExtractBorderZ(t, VisibleOnly));
        return NewShape<IShapePolygon>(ovl::ExtractBorder(t, VisibleOnly));
    });
}

ComResult<ComPtr<IShapePolygon>> TCTriangulation::ExtractPolygon(bool WithZ)
{
    // The outline goes to the client as a new polygon of its own, so changing it does not alter
    // the model.
    return On(ComPtr<IShapePolygon>(),
              [&](auto& t) { return NewShape<IShapePolygon>(ovl::ExtractPolygon(t, WithZ)); });
}

ComResult<void> TCTriangulation::ExtractPolygons(ComPtr<ICollection>& Items, bool WithZ)
{
    return With([&](auto& t) {
        TOutlinePolygonList List;
        ovl::ExtractPolygons(t, List, WithZ);
        // HandOutShapes would create a collection even for an empty list; the test keeps a null
        // Items null when nothing was extracted.
        if (!List.empty())
            HandOutShapes(List, Items);
    });
}

ComResult<void> TCTriangulation::ExtractTriangles(bool WithZ, bool MakePolyPolygons,
                                                  ComPtr<ICollection>& Items,
                                                  ComPtr<IIntegerCollection>& Tags)
{
    return With([&](auto& t) {
        TOutlinePolygonList List;
        std::vector<int> ListTags;
        // Tags and shapes are produced together and handed out in the order of the analysis, so a
        // client reads the two collections side by side.
        ovl::ExtractTriangles(t, &List, &ListTags, MakePolyPolygons, WithZ);
        // Without shapes neither collection is made or changed.
        if (List.empty())
            return;
        ComPtr<IIntegerCollection> TagTarget = ResultIntegers(Tags);
        for (int Tag : ListTags)
            TagTarget->Add(Tag).Check();
        HandOutShapes(List, Items);
    });
}

ComResult<void> TCTriangulation::ExtractVoronoi(ComPtr<ICollection>& Polygons,
                                                ComPtr<IIntegerCollection>& Ids)
{
    return With([&](auto& t) {
        TOutlinePolygonList List;
        std::vector<int> ListIds;
        // A model with hard ribs raises here, and the client gets that message as a failure with
        // both collections untouched.
        ovl::ExtractVoronoi(t, &List, &ListIds);
        if (List.empty())
            return;
        // Identifiers and cells are handed out in the same order, so entry i of one belongs to
        // entry i of the other if both collections were null or empty at the start. Earlier
        // contents shift the new entries.
        ComPtr<IIntegerCollection> IdTarget = ResultIntegers(Ids);
        for (int Id : ListIds)
            IdTarget->Add(Id).Check();
        HandOutShapes(List, Polygons);
    });
}

// -- Isolines and visibility -----------------------------------------------------------------

ComResult<void> TCTriangulation::ValidateLevels(const ComPtr<IDoubleCollection>& Levels,
                                                bool MinMaxCheck)
{
    return With([&](auto& t) {
        if (!Levels)
            return;
        // The levels are checked on a copy. The client's collection is cleared after the check has
        // succeeded, so an exception from the check leaves the levels as they were.
        TDoubleDynArray Values = LevelsOf(Levels);
        ovl::ValidateLevels(t, Values, MinMaxCheck);
        Levels->Clear().Check();
        for (double Value : Values)
            Levels->Add(Value).Check();
    });
}

ComResult<void> TCTriangulation::BuildIsolines(const ComPtr<IDoubleCollection>& Levels,
                                               ComPtr<ICollection>& Items, bool BuildBands,
                                               std::int32_t CurveKind, std::int32_t Curvature,
                                               double Tension, std::int32_t BSplineEdge)
{
    return With([&](auto& t) {
        if (!Levels)
            return;
        // The curve arguments are tested before the levels are read and the contours built, so a
        // bad one fails early and leaves Items unchanged.
        const TIsolineCurve Curve = CurveOf(CurveKind, Curvature, Tension, BSplineEdge);
        TDoubleDynArray Values = LevelsOf(Levels);
        TIsolineList List;
        ovl::BuildIsolines(t, Values, List, BuildBands, Curve, nullptr, nullptr, 0, -1);
        // Items is made even when no contour was found, so after a successful call with levels the
        // client has a collection, possibly empty.
        HandOutShapes(List, Items);
    });
}

ComResult<ComPtr<IShapePolyline>>
TCTriangulation::BuildIsoline(double Level, std::int32_t CurveKind, std::int32_t Curvature,
                              double Tension, std::int32_t BSplineEdge)
{
    return On(ComPtr<IShapePolyline>(), [&](auto& t) {
        // The same tests of the curve arguments apply as for a whole set of levels; the single
        // contour is returned directly as one polyline.
        const TIsolineCurve Curve = CurveOf(CurveKind, Curvature, Tension, BSplineEdge);
        return NewShape<IShapePolyline>(ovl::BuildIsoline(t, Level, Curve, -1));
    });
}

ComResult<void> TCTriangulation::BuildIsoslopes(const ComPtr<IDoubleCollection>& Slopes,
                                                ComPtr<ICollection>& Items, std::int32_t SlopeMode,
                                                bool BuildBands, std::int32_t CurveKind,
                                                std::int32_t Curvature, double Tension,
                                                std::int32_t BSplineEdge)
{
    return With([&](auto& t) {
        if (!Slopes)
            return;
        // The low byte is tested and later cast, so 257 is treated as 1. The two uses of the mask
        // must stay alike, or the number tested would not be the one used. BuildIsoexpos tests the
        // full number instead.
        CheckSlopeMode(SlopeMode & 0xFF);
        const TIsolineCurve Curve = CurveOf(CurveKind, Curvature, Tension, BSplineEdge);
        TDoubleDynArray Values = LevelsOf(Slopes);
        TIsolineList List;
        ovl::BuildIsoslopes(t, Values, List, static_cast<TSlopeMode>(SlopeMode & 0xFF), BuildBands,
                            Curve);
        HandOutShapes(List, Items);
    });
}

ComResult<void> TCTriangulation::BuildIsoexpos(const ComPtr<IDoubleCollection>& Delimiters,
                                               ComPtr<ICollection>& Items, double MinSlope,
                                               std::int32_t MinSlopeMode)
{
    return With([&](auto& t) {
        if (!Delimiters)
            return;
        CheckSlopeMode(MinSlopeMode);
        // The analysis normalises and sorts this copy, and the client's delimiters stay as they
        // are. Given 90, -10 and 180, it works with 90, 180 and 350 and yields four polygons: flat
        // ground, 350 across 0 to 90, 90 to 180, and 180 to 350. Clients must number the sectors
        // by the sorted order.
        TDoubleDynArray Values = LevelsOf(Delimiters);
        TOutlinePolygonList List;
        ovl::BuildIsoexpos(t, Values, List, MinSlope, static_cast<TSlopeMode>(MinSlopeMode));
        // Empty classes are handed out as empty polygons, so the position of a polygon still tells
        // its sector.
        HandOutShapes(List, Items);
    });
}

ComResult<void> TCTriangulation::BuildVisibilities(double X, double Y, double Z,
                                                   ComPtr<ICollection>& VisibleAreas,
                                                   ComPtr<ICollection>& UnvisibleAreas,
                                                   ComPtr<ICollection>& VisibleLines,
                                                   ComPtr<ICollection>& UnvisibleLines,
                                                   bool ZOverSurface)
{
    return With([&](auto& t) {
        // The order of the array is that of the parameters: visible areas, other areas, then the
        // two line lists. The analysis just empties the line lists, so the client receives
        // collections for them to which nothing was added.
        TOutlinePolygonList Lists[4];
        ovl::BuildVisibilities(t, {X, Y, Z}, ZOverSurface, &Lists[0], &Lists[1], &Lists[2],
                               &Lists[3]);
        HandOutShapes(Lists[0], VisibleAreas);
        HandOutShapes(Lists[1], UnvisibleAreas);
        HandOutShapes(Lists[2], VisibleLines);
        HandOutShapes(Lists[3], UnvisibleLines);
    });
}

// -- Twins of triangulations -----------------------------------------------------------------

ComPtr<ITriangulation> GetCom(TTriangulation& Triangulation)
{
    // Goes through the triangulation's own twin, so repeated requests can share one object, in
    // contrast to the owning twins below.
    return TwinOf<TCTriangulation, ITriangulation>(Triangulation);
}

ComPtr<ITriangulation> OwningTriangulationTwin(std::unique_ptr<TTriangulation> Triangulation)
{
    // A calculation without a result becomes a null interface here, so callers can pass on what
    // they got without testing it.
    if (!Triangulation)
        return nullptr;
    // The argument false makes the twin the owner, and release() gives up the caller's claim at
    // the same moment. Passing true would leave the triangulation without an owner.
    return ComPtr<ITriangulation>(CreateComObject<TCTriangulation>(Triangulation.release(), false));
}

TTriangulation* TriangulationOfIntf(const ComPtr<IUnknown>& Intf)
{
    // Recognises just the twin class of this program; null, another implementation of the
    // interface and a twin whose triangulation is gone all give nullptr. The pointer is borrowed,
    // so the caller must keep Intf while using it.
    auto* Twin = dynamic_cast<TCTriangulation*>(Intf.get());
    return Twin ? Twin->Triangulation() : nullptr;
}

} // namespace ovl
