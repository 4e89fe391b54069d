/*
 * Keeps an ordered list of member figures that it owns and lets them act as one figure: bounds,
 * contacts, averages, memory size, transforms and streams are all worked out from the members. The
 * derived classes differ in the set of type codes they admit, which is checked before a member is
 * taken. A member that joins gets the collection as its event receiver, and one that is extracted
 * loses it again. Inserting, deleting and clearing hand the reverse step to the undo manager, if
 * there is one, then drop the cached bounds and report the change.
 */
#include "shapes/figures/ShapeCollection.h"

#include "base/streams/StreamHelpers.h"
#include "figures/UndoManager.h"
#include "geometry/primitives/RectMath.h"
#include "platform/io/Stream.h"
#include "platform/rtl/StringList.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeStreams.h"
#include "shapes/figures/ShapeValueRows.h"

#include <algorithm>

namespace ovl {

namespace {

using shape_detail::BytesPerSlot;
constexpr std::int32_t CollectionStreamVersion = 1;
constexpr TFigureChanges MembershipChanges = fctXY | fctZ;

// A set is a bit mask in which bit N stands for type code N, so CodesOf({5}) is 1 << 5 = 32.
constexpr TShapeTypeSet CodesOf(std::initializer_list<int> Codes)
{
    TShapeTypeSet Set = 0;
    for (int Code : Codes)
        Set |= TShapeTypeSet{1} << Code;
    return Set;
}

// The plain member kinds shifted to a dimension (+10, +20, +30).
constexpr TShapeTypeSet KindsOf(int Shift)
{
    // KindsOf(10) sets bits 11, 12, 13, 15, 16, 18 and 19. The highest code reached is 9 + 30 =
    // 39, below the limit of 48 in IsAllowedShapeType.
    TShapeTypeSet Set = 0;
    for (int Base : {1, 2, 3, 5, 6, 8, 9})
        Set |= TShapeTypeSet{1} << (Base + Shift);
    return Set;
}

} // namespace

// The members a Clear or a list restore hands to the undo record.
class TShapeCollection::TShapeListRecord : public TObject {
public:
    // The record owns the members it holds, so they are destroyed with it unless a restore has
    // moved them out.
    explicit TShapeListRecord(TShapeList AShapes) : Shapes(std::move(AShapes)) {}
    TShapeList Shapes;
};

TShapeCollection::TShapeCollection(IFigureEvents* AEvents) : TShapeNonpoint(AEvents) {}

TShapeCollection::~TShapeCollection()
{
    // Members go while the collection is still whole, because they hold it as their event
    // receiver.
    FShapes.clear();
}

const TFigureClassInfo& TShapeCollection::StaticClass()
{
    // Built on the first call, after the parent's info that it refers to, so the order in which
    // source files are initialised does not matter.
    static const TFigureClassInfo Info("TShapeCollection", &TShapeNonpoint::StaticClass(),
                                       ConstructorOf<TShapeCollection>(), sizeof(TShapeCollection));
    return Info;
}

TShapeTypeSet TShapeCollection::AllowedShapeTypes() const
{
    return KindsOf(0);
}

// Each use defines the class info, with the class name as its text, and the set of admitted codes.
// Everything else is inherited, so a new kind of collection needs just one more line here.
#define OVL_COLLECTION_CLASS(Class, Parent, Allowed)                                               \
    const TFigureClassInfo& Class::StaticClass()                                                   \
    {                                                                                              \
        static const TFigureClassInfo Info(#Class, &Parent::StaticClass(), ConstructorOf<Class>(), \
                                           sizeof(Class));                                         \
        return Info;                                                                               \
    }                                                                                              \
    TShapeTypeSet Class::AllowedShapeTypes() const                                                 \
    {                                                                                              \
        return Allowed;                                                                            \
    }
// The shift selects the dimension of the admitted members. TShapeCollectionAny joins all four
// ranges and adds code 40, while the multi-polygon classes admit a single code each: 5, 15, 25 or
// 35.
OVL_COLLECTION_CLASS(TShapeCollectionMZ, TShapeCollection, KindsOf(10))
OVL_COLLECTION_CLASS(TShapeCollectionM, TShapeCollection, KindsOf(20))
OVL_COLLECTION_CLASS(TShapeCollection_Z, TShapeCollection, KindsOf(30))
OVL_COLLECTION_CLASS(TShapeCollectionAny, TShapeCollection,
                     KindsOf(0) | KindsOf(10) | KindsOf(20) | KindsOf(30) | CodesOf({40}))
OVL_COLLECTION_CLASS(TShapeMultiPolygon, TShapeCollection, CodesOf({5}))
OVL_COLLECTION_CLASS(TShapeMultiPolygonMZ, TShapeCollectionMZ, CodesOf({15}))
OVL_COLLECTION_CLASS(TShapeMultiPolygonM, TShapeCollectionM, CodesOf({25}))
OVL_COLLECTION_CLASS(TShapeMultiPolygon_Z, TShapeCollection_Z, CodesOf({35}))
#undef OVL_COLLECTION_CLASS

bool TShapeCollection::IsAllowedShapeType(TShapeType Code) const
{
    // The code may be any byte from a stream, and a shift by the width of the set or more is
    // undefined, so the range is tested first. With KindsOf(10), code 15 passes and code 5 does
    // not.
    return Code < 48 && (AllowedShapeTypes() >> Code & 1) != 0;
}

// -- Members -------------------------------------------------------------------------

void TShapeCollection::CheckIndex(int Index, int Count) const
{
    // Count is the first index refused. Callers that insert pass one more than the number of
    // members, so that the end is a valid place.
    if (Index >= 0 && Index < Count)
        return;
    std::string Message = SListIndexError;
    // The message text must contain %d: otherwise find gives npos and replace throws
    // std::out_of_range instead of EListError.
    Message.replace(Message.find("%d"), 2, std::to_string(Index));
    throw EListError(Message);
}

// Null entries pass here; the callers drop them. One wrong type refuses the whole list.
void TShapeCollection::CheckShapes(const TShapeList& Shapes) const
{
    for (const auto& Shape : Shapes)
        if (Shape && !IsAllowedShapeType(Shape->GetShapeType()))
            throw EShapeError(SShapeUnsupportedFormat);
}

void TShapeCollection::FigureChanged(TFigure* Sender, TFigureChanges Changes)
{
    TShapeNonpoint::FigureChanged(Sender, Changes);
}

// Sets the event receiver only. The caller must still store the figure in FShapes, which owns it.
void TShapeCollection::Adopt(TShapeFigure& Shape)
{
    SetMemberEvents(Shape, this);
}

void TShapeCollection::ChangeMembers(TFigureChanges Changes)
{
    // The bounds are dropped before the change is reported, so whoever reacts to it does not read
    // the old ones.
    ResetCached(FigureCacheBounds);
    AddChanges(Changes);
}

// Members taken at creation report to the collection too, so that its
// cached bounds follow their edits.
void TShapeCollection::TakeShapes(TShapeList Shapes)
{
    // Checked before the first move, so a refused list leaves FShapes as it was.
    CheckShapes(Shapes);
    for (auto& Shape : Shapes) {
        if (!Shape)
            continue;
        Adopt(*Shape);
        FShapes.push_back(std::move(Shape));
    }
}

// The pointer is borrowed: the collection keeps the member, and deleting it or clearing the list
// may end its life.
TShapeFigure* TShapeCollection::GetShape(int Index) const
{
    CheckIndex(Index, GetShapeNumber());
    return FShapes[static_cast<std::size_t>(Index)].get();
}

// Returns nullptr when no member is left, this when all stay whole and no copy was asked for, and
// otherwise a new collection that the caller owns, with Copy set to true. If the first of three
// members stays whole, the second is cut away and the third is trimmed, the result holds a clone
// of the first and the new piece of the third.
TShapeFigure* TShapeCollection::CutMembers(const TMemberCut& Cut, bool& Copy)
{
    // Copy carries the request on entry and the answer on return, so the request is saved before
    // the flag is reset.
    const bool CopyAsked = Copy;
    Copy = false;
    // Per member: its new piece (nullptr when cut away), or the member itself
    // when it stays whole.
    std::vector<std::unique_ptr<TShapeFigure>> Pieces(FShapes.size());
    std::vector<bool> Whole(FShapes.size(), false);
    bool Changed = false;
    bool AnyKept = false;
    for (std::size_t i = 0; i < FShapes.size(); ++i) {
        bool MemberCopy = false;
        TShapeFigure* Piece = Cut(*FShapes[i], MemberCopy);
        Whole[i] = Piece == FShapes[i].get();
        // A piece that is not the member itself is new, whatever the flag says.
        if (!Whole[i])
            Pieces[i].reset(Piece);
        Changed = Changed || !Whole[i];
        AnyKept = AnyKept || Piece;
    }
    // An empty collection ends here too, even when a copy was asked for.
    if (!AnyKept)
        return nullptr;
    if (!Changed && !CopyAsked)
        return this;
    TShapeList Kept;
    for (std::size_t i = 0; i < FShapes.size(); ++i) {
        // Whole members are cloned only now, when a new collection is certain; the originals stay
        // in this one.
        if (Whole[i])
            Pieces[i].reset(static_cast<TShapeFigure*>(FShapes[i]->Clone(false)));
        if (Pieces[i])
            Kept.push_back(std::move(Pieces[i]));
    }
    auto Result = CloneEmpty(nullptr);
    // TakeShapes checks the types again, so a piece of a kind the collection does not admit
    // throws. The unique pointers then free the result and the pieces.
    static_cast<TShapeCollection&>(*Result).TakeShapes(std::move(Kept));
    Copy = true;
    return static_cast<TShapeFigure*>(Result.release());
}

void TShapeCollection::AddShape(std::unique_ptr<TShapeFigure> Shape)
{
    if (Shape)
        InsertShape(GetShapeNumber(), std::move(Shape));
}

void TShapeCollection::AddShapes(TShapeList Shapes)
{
    // Nulls go first, so a list of nothing else opens no update.
    std::erase(Shapes, nullptr);
    if (Shapes.empty())
        return;
    // The whole list is checked before the update begins, so a wrong type cannot leave half of it
    // inserted.
    CheckShapes(Shapes);
    CheckNotReadOnly();
    InUpdate(&SCollectionAddShape, [&] {
        for (auto& Shape : Shapes)
            AddShape(std::move(Shape));
    });
}

void TShapeCollection::InsertShape(int Index, std::unique_ptr<TShapeFigure> Shape)
{
    if (!Shape)
        return;
    // With three members, indexes 0 to 3 are valid, and 3 appends.
    CheckIndex(Index, GetShapeNumber() + 1);
    if (!IsAllowedShapeType(Shape->GetShapeType()))
        throw EShapeError(SShapeUnsupportedFormat);
    CheckNotReadOnly();
    // Recorded only after all checks, so a refused insertion leaves no undo step. The step deletes
    // at the same index, and DeleteShape in turn records the insertion.
    if (TUndoManager* Manager = GetUndoManager())
        Manager->RememberInteger(
            Index, [this](std::int32_t At) { DeleteShape(At); }, &SCollectionAddShape);
    Adopt(*Shape);
    FShapes.insert(FShapes.begin() + Index, std::move(Shape));
    ChangeMembers(MembershipChanges);
}

void TShapeCollection::DeleteShape(int Index)
{
    CheckIndex(Index, GetShapeNumber());
    CheckNotReadOnly();
    // Without an undo manager this pointer destroys the member on return, after the change has
    // been reported.
    std::unique_ptr<TShapeFigure> Shape = ExtractShape(Index);
    if (TUndoManager* Manager = GetUndoManager())
        Manager->RememberObjectIndexed(
            Index, Shape.release(),
            [this](std::int32_t At, TObject* Value) {
                // Takes the member back from the undo record at its old place: when B is deleted
                // from A, B, C at index 1, undo inserts it at 1 and C moves to 2 again.
                InsertShape(At, std::unique_ptr<TShapeFigure>(static_cast<TShapeFigure*>(Value)));
            },
            true, &SCollectionDeleteShape);
    ChangeMembers(MembershipChanges);
}

void TShapeCollection::Clear()
{
    // Nothing to clear means no undo step, and no exception for a read-only figure.
    if (FShapes.empty())
        return;
    CheckNotReadOnly();
    RestoreShapeList(std::make_unique<TShapeListRecord>(TShapeList{}));
}

// Swaps the given list with the present members, which go to the undo record. Undo calls this
// method again with that record, so each swap records its own reverse.
void TShapeCollection::RestoreShapeList(std::unique_ptr<TShapeListRecord> List)
{
    auto Present = std::make_unique<TShapeListRecord>(ExtractAllShapes());
    if (TUndoManager* Manager = GetUndoManager())
        Manager->RememberObject(
            Present.release(),
            [this](TObject* Value) {
                RestoreShapeList(
                    std::unique_ptr<TShapeListRecord>(static_cast<TShapeListRecord*>(Value)));
            },
            true, &SCollectionClear);
    for (auto& Shape : List->Shapes)
        Adopt(*Shape);
    FShapes = std::move(List->Shapes);
    ChangeMembers(MembershipChanges);
}

// The caller becomes the owner. There is no read-only check and no undo step here; DeleteShape
// adds both.
std::unique_ptr<TShapeFigure> TShapeCollection::ExtractShape(int Index)
{
    CheckIndex(Index, GetShapeNumber());
    std::unique_ptr<TShapeFigure> Shape = std::move(FShapes[static_cast<std::size_t>(Index)]);
    FShapes.erase(FShapes.begin() + Index);
    SetMemberEvents(*Shape, nullptr);
    // Unreported, but the cached bounds must not keep the member.
    ResetCached(FigureCacheBounds);
    return Shape;
}

std::vector<TShapeFigure*> TShapeCollection::GetAllShapes() const
{
    std::vector<TShapeFigure*> Shapes;
    for (const auto& Shape : FShapes)
        Shapes.push_back(Shape.get());
    return Shapes;
}

TShapeList TShapeCollection::ExtractAllShapes()
{
    TShapeList Shapes = std::move(FShapes);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly.
    FShapes.clear();
    // A member that outlives its place in the list must not go on reporting to this collection.
    for (auto& Shape : Shapes)
        SetMemberEvents(*Shape, nullptr);
    ResetCached(FigureCacheBounds);
    return Shapes;
}

// -- Figure operations ---------------------------------------------------------------

void TShapeCollection::SaveToStream(TStream& S)
{
    // The order is version, inherited part, member count, then a type byte and the data of each
    // member. LoadFromStreamAt must read in the same order, and needs the type byte first to
    // create the right figure.
    WriteStreamVersion(S, CollectionStreamVersion);
    TShapeNonpoint::SaveToStream(S);
    WriteStreamInteger(S, GetShapeNumber());
    for (const auto& Shape : FShapes) {
        WriteStreamByte(S, Shape->GetShapeType());
        Shape->SaveToStream(S);
    }
}

void TShapeCollection::LoadFromStream(TStream& S)
{
    LoadFromStreamAt(S, 0);
}

void TShapeCollection::LoadFromStreamAt(TStream& S, int Depth)
{
    // A few bytes per level would otherwise let a crafted stream exhaust the stack.
    if (Depth > ShapeStreamMaxDepth)
        throw EShapeError(SShapeStreamTooDeep);
    CheckNotReadOnly();
    // Reading the inherited part may change the visibility at once, so the old state is kept for
    // the case of a later failure.
    const bool WasVisible = Visible();
    InUpdate(&SShapeChangeCoordinates, [&] {
        try {
            std::int32_t Version = 0;
            ReadStreamVersion(S, Version, CollectionStreamVersion, SCollectionTypeName);
            TShapeNonpoint::LoadFromStream(S);
            const std::int32_t Count = ReadStreamInteger(S);
            // Every member takes a byte at least: a damaged count ends here.
            if (Count < 0 || Count > S.Size() - S.Position())
                throw EShapeError(SShapeUnsupportedFormat);
            // Members gather in a local list until the last one is read, so a damaged stream
            // leaves the present members in place.
            TShapeList Shapes;
            for (std::int32_t i = 0; i < Count; ++i) {
                const TShapeType Code = ReadStreamByte(S);
                // Tested before the figure is created, so a stream cannot bring in a kind that
                // InsertShape would refuse.
                if (!IsAllowedShapeType(Code))
                    throw EShapeError(SShapeUnsupportedFormat);
                Shapes.push_back(CreateShapeByType(Code, nullptr));
                // A nested collection is loaded through the method that takes a depth; its plain
                // LoadFromStream would start again at 0 and the limit would never be reached.
                if (auto* Nested = dynamic_cast<TShapeCollection*>(Shapes.back().get()))
                    Nested->LoadFromStreamAt(S, Depth + 1);
                else
                    Shapes.back()->LoadFromStream(S);
            }
            // From here on nothing more is read. The old members leave first, then the new ones
            // get their event receiver and move in.
            Clear();
            for (auto& Shape : Shapes)
                Adopt(*Shape);
            FShapes = std::move(Shapes);
            ChangeMembers(MembershipChanges);
        } catch (...) {
            SetVisible(WasVisible);
            throw;
        }
    });
}

void TShapeCollection::TransformCoordinates(ICoordinateConvertor& Convertor)
{
    CheckNotReadOnly();
    // One update spans all members, so the transform counts as a single operation.
    InUpdate(&SShapeTransformCoordinates, [&] {
        for (const auto& Shape : FShapes)
            Shape->TransformCoordinates(Convertor);
    });
}

void TShapeCollection::CollectGeometry(TGeometryCollector& Collector, TGeometryCollectingMode Mode)
{
    for (const auto& Shape : FShapes)
        Shape->CollectGeometry(Collector, Mode);
}

int TShapeCollection::GetContactCount()
{
    int Count = 0;
    for (const auto& Shape : FShapes)
        Count += Shape->GetContactCount();
    return Count;
}

TModelPoint TShapeCollection::GetContactPos(int ContactIndex)
{
    for (const auto& Shape : FShapes) {
        const int Count = Shape->GetContactCount();
        if (ContactIndex >= 0 && ContactIndex < Count)
            return Shape->GetContactPos(ContactIndex);
        // The index runs on through the members: with contacts 2 and 3, index 3 becomes 1 in the
        // second member. A negative or too large index matches none and gives UndefinedModelPoint.
        ContactIndex -= Count;
    }
    return UndefinedModelPoint;
}

std::uint32_t TShapeCollection::Memory()
{
    std::uint32_t Size =
        TShapeNonpoint::Memory() + BytesPerSlot * static_cast<std::uint32_t>(FShapes.size());
    for (const auto& Shape : FShapes)
        Size += Shape->Memory();
    return Size;
}

double TShapeCollection::AverageM()
{
    // A collection of any kind may mix members with and without M, so it is worked out from the
    // members whatever HasM says.
    if (!HasM() && GetShapeType() != stCollectionAny)
        return 0;
    double Sum = 0;
    int Total = 0;
    for (const auto& Shape : FShapes) {
        const int Count = Shape->TotalMPointNumber();
        // Weighted by the number of M points: 2 points averaging 10 and 3 averaging 20 give (20 +
        // 60) / 5 = 16, not 15.
        Sum += Shape->AverageM() * Count;
        Total += Count;
    }
    return Total != 0 ? Sum / Total : Sum;
}

double TShapeCollection::AverageZ()
{
    if (!HasZ() && GetShapeType() != stCollectionAny)
        return 0;
    double Sum = 0;
    int Total = 0;
    for (const auto& Shape : FShapes) {
        const int Count = Shape->TotalZPointNumber();
        Sum += Shape->AverageZ() * Count;
        Total += Count;
    }
    // With no Z points each term was multiplied by 0, so Sum is returned as it is and a division
    // by zero is avoided.
    return Total != 0 ? Sum / Total : Sum;
}

TModelRect TShapeCollection::CalcBounds()
{
    if (FShapes.empty())
        return EmptyModelRect;
    // Starting from the first member keeps EmptyModelRect out of the union; joining that member
    // with itself in the loop changes nothing.
    TModelRect Bounds = FShapes.front()->Bounds();
    for (const auto& Shape : FShapes)
        Bounds = UnionModelRect(Bounds, Shape->Bounds());
    return Bounds;
}

} // namespace ovl
