#pragma once
// Collections and multipolygons: a shape whose geometry is an owned list of
// member shapes. The members report their changes to the collection, which
// forwards the geometric queries to them, records membership changes for
// undo and stores itself as the list of its members' compact streams.

#include "shapes/figures/ShapeMultipoint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ovl {

/// Undo captions and the object name of the compact stream's version error.
inline constexpr TResStringRec SCollectionAddShape{"Добавление фигуры в коллекцию"};
inline constexpr TResStringRec SCollectionDeleteShape{"Удаление фигуры из коллекции"};
inline constexpr TResStringRec SCollectionClear{"Удаление всех фигур из коллекции"};
inline constexpr const char* SCollectionTypeName = "коллекция фигур";

/// A set of shape type codes 0 .. 47: bit Code.
using TShapeTypeSet = std::uint64_t;

/// Owned members, in order.
using TShapeList = std::vector<std::unique_ptr<TShapeFigure>>;

/// The collection of shapes of the plain kinds (code 9). It is its
/// members' owner: they lend its undo manager and report to it.
class TShapeCollection : public TShapeNonpoint, public IFigureEvents {
public:
    /// An empty collection reporting to AEvents (may be nullptr).
    explicit TShapeCollection(IFigureEvents* AEvents);
    ~TShapeCollection() override;

    /// A free collection of class T with Shapes as its members, in order
    /// (no undo, no report; members of a code T does not admit raise
    /// EShapeError SShapeUnsupportedFormat and nothing is kept).
    template <class T = TShapeCollection> static std::unique_ptr<T> CreateNew(TShapeList Shapes)
    {
        auto Figure = std::make_unique<T>(nullptr);
        Figure->TakeShapes(std::move(Shapes));
        return Figure;
    }

    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    TShapeType GetShapeType() const override { return stCollection; }
    /// The member codes the class admits (bit Code).
    virtual TShapeTypeSet AllowedShapeTypes() const;
    /// Whether the class admits a member of Code.
    bool IsAllowedShapeType(TShapeType Code) const;

    // -- Members --------------------------------------------------------------
    // An index outside the members raises EListError SListIndexError before
    // anything changes; a member of a code the class does not admit raises
    // EShapeError SShapeUnsupportedFormat and stays with the caller.

    int GetShapeNumber() const { return static_cast<int>(FShapes.size()); }
    /// The member at Index; the collection keeps it.
    TShapeFigure* GetShape(int Index) const;
    /// Appends Shape (nullptr: nothing), which then reports to the
    /// collection; undoable ("Добавление фигуры в коллекцию"), fctXY.
    void AddShape(std::unique_ptr<TShapeFigure> Shape);
    /// Appends every shape in order in one update; nothing for none. All
    /// are checked before any is taken.
    void AddShapes(TShapeList Shapes);
    /// Inserts Shape (nullptr: nothing) at Index (0 .. GetShapeNumber);
    /// undoable, fctXY and fctZ.
    void InsertShape(int Index, std::unique_ptr<TShapeFigure> Shape);
    /// Removes the member at Index; the undo record keeps it ("Удаление
    /// фигуры из коллекции") and its undo puts the same object back.
    void DeleteShape(int Index);
    /// Removes every member; with an undo manager the record keeps the whole
    /// list ("Удаление всех фигур из коллекции"), else they are freed.
    void Clear();
    /// Takes the member at Index out of the list: no undo, no report; the
    /// caller owns it.
    std::unique_ptr<TShapeFigure> ExtractShape(int Index);
    /// The members in order; the collection keeps them.
    std::vector<TShapeFigure*> GetAllShapes() const;
    /// Every member taken out in order: no undo, no report.
    TShapeList ExtractAllShapes();

    /// What Cut (a cut of one shape, answering as CutBottom does) keeps of
    /// every member, as a new free collection of this class (the caller
    /// owns it, Copy true) holding the kept pieces in order; nullptr (Copy
    /// false) when no member keeps anything. When no member lost anything,
    /// the collection itself with Copy false, or a clone with Copy true when
    /// Copy asked for one on entry.
    using TMemberCut = std::function<TShapeFigure*(TShapeFigure& Member, bool& Copy)>;
    TShapeFigure* CutMembers(const TMemberCut& Cut, bool& Copy);

    // -- Figure operations -------------------------------------------------------

    /// Version 1, the base figure, the member count and per member its code
    /// byte and compact stream.
    void SaveToStream(TStream& S) override;
    /// Reads that form in one update; the members replace the old ones only
    /// when every one was read (a damaged stream, or collections nested
    /// deeper than ShapeStreamMaxDepth, raises and keeps them).
    void LoadFromStream(TStream& S) override;
    void TransformCoordinates(ICoordinateConvertor& Convertor) override;
    void CollectGeometry(TGeometryCollector& Collector, TGeometryCollectingMode Mode) override;
    /// The members' contacts in order; past the last one UndefinedModelPoint.
    int GetContactCount() override;
    TModelPoint GetContactPos(int ContactIndex) override;
    std::uint32_t Memory() override;
    /// Means weighted by the members' counts of points with values; 0 for a
    /// code without measures / heights (40 counts as having both).
    double AverageM() override;
    double AverageZ() override;

    /// A member changed: its bits join the collection's set.
    void FigureChanged(TFigure* Sender, TFigureChanges Changes) override;
    /// The collection's own owner's manager, for the members too.
    TUndoManager* GetUndoManager() override { return TShapeNonpoint::GetUndoManager(); }
    /// nullptr: a collection is no set.
    TFigureSet* HeldFigureSet() override { return GetFigureSet(); }

protected:
    TModelRect CalcBounds() override;

private:
    class TShapeListRecord;

    /// LoadFromStream of a collection nested Depth levels down; deeper than
    /// ShapeStreamMaxDepth raises EShapeError SShapeStreamTooDeep.
    void LoadFromStreamAt(TStream& S, int Depth);
    /// Throws unless every shape is admitted.
    void CheckShapes(const TShapeList& Shapes) const;
    void CheckIndex(int Index, int Count) const;
    void TakeShapes(TShapeList Shapes);
    void Adopt(TShapeFigure& Shape);
    /// The undo setter of Clear: records the present list and installs List.
    void RestoreShapeList(std::unique_ptr<TShapeListRecord> List);
    void ChangeMembers(TFigureChanges Changes);

    TShapeList FShapes;
};

/// The collections of the other dimensions and of any shapes.
#define OVL_DECLARE_COLLECTION_CLASS(Class, Parent, Code)                                          \
    class Class : public Parent {                                                                  \
    public:                                                                                        \
        using Parent::Parent;                                                                      \
        static const TFigureClassInfo& StaticClass();                                              \
        TFigureClass ClassType() const override { return &StaticClass(); }                         \
        TShapeType GetShapeType() const override { return Code; }                                  \
        TShapeTypeSet AllowedShapeTypes() const override;                                          \
    };
OVL_DECLARE_COLLECTION_CLASS(TShapeCollectionMZ, TShapeCollection, 19)
OVL_DECLARE_COLLECTION_CLASS(TShapeCollectionM, TShapeCollection, 29)
// NOLINTNEXTLINE(readability-identifier-naming)
OVL_DECLARE_COLLECTION_CLASS(TShapeCollection_Z, TShapeCollection, 39)
OVL_DECLARE_COLLECTION_CLASS(TShapeCollectionAny, TShapeCollection, stCollectionAny)
/// The multipolygons: collections of polygons of one dimension.
OVL_DECLARE_COLLECTION_CLASS(TShapeMultiPolygon, TShapeCollection, stMultiPolygon)
OVL_DECLARE_COLLECTION_CLASS(TShapeMultiPolygonMZ, TShapeCollectionMZ, 16)
OVL_DECLARE_COLLECTION_CLASS(TShapeMultiPolygonM, TShapeCollectionM, 26)
// NOLINTNEXTLINE(readability-identifier-naming)
OVL_DECLARE_COLLECTION_CLASS(TShapeMultiPolygon_Z, TShapeCollection_Z, 36)
#undef OVL_DECLARE_COLLECTION_CLASS

} // namespace ovl
