#pragma once
// Forced flips: quadrangles of two neighbouring triangles whose common edge
// the user wants on the other diagonal. The flip operations and the build
// carry them out and mark them applied.

#include "figures/UndoTypes.h"
#include "triangulation/kernel/TrnModel.h"

#include <memory>

namespace ovl {

/// Caption of forced flips.
inline constexpr const char* STrnFlipCaption = "Переброска рёбер триангуляции";
/// The name of a flip in the version error of its stream.
inline constexpr const char* STrnFlipTypeName = "переброска рёбер";
/// Raised for a corner index outside 0..3 (formatted with the index).
inline constexpr const char* STrnFlipBadIndex =
    "Индекс (%d) контрольной точки переброски рёбер выходит за допустимый диапазон 0..3";

/// A forced flip. Every edit is one undo step, clears FApplied and drops the
/// built model.
class TTrnFlip : public TTrnFigure {
public:
    using TTrnFigure::TTrnFigure;
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    int KindCode() const override { return TrnKindFlip; }
    /// A one-part polygon of the four corners in order; the caller owns it.
    std::unique_ptr<TShapeFigure> AsShape() override;

    /// Corner Index (0..3) in model units; ETrnException STrnFlipBadIndex
    /// otherwise.
    TModelPoint GetQuadranglePoint(int Index) const;
    /// Moves corner Index; the same index test, raised before any change.
    void SetQuadranglePoint(int Index, const TModelPoint& Point);
    /// The four corners.
    const TModelQuadrangle& GetQuadrangle() const { return FQuadrangle; }
    void SetQuadrangle(const TModelQuadrangle& Value);

    /// Stream: the common header, then four times Double X, Double Y.
    /// FApplied is not part of it; reading leaves it False.
    void SaveToStream(TStream& S) override;
    void LoadFromStream(TStream& S) override;
    /// The corners through Convertor.
    void TransformCoordinates(ICoordinateConvertor& Convertor) override;
    using TFigure::TransformCoordinates;
    /// InsideDistance inside the quadrangle, else the distance to its ring.
    double DistanceTo(const TModelPoint& Point, double InsideDistance) override;

    /// The flip has been carried out in the current model; set by the flip
    /// operations and the build (no undo), cleared by every corner change.
    bool Applied() const { return FApplied; }
    void SetApplied(bool Value) { FApplied = Value; }
    /// Takes the corners and the applied mark as a file stored them, without
    /// a test or an undo step: for readers that fill a flip before it is
    /// listed.
    void LoadStored(const TModelQuadrangle& AQuadrangle, bool AApplied);

protected:
    std::string GetCaption() override { return STrnFlipCaption; }
    TModelRect GetBounds() override;
    void LoadElement(TStream& S) override;

private:
    /// The corners, model units.
    TModelQuadrangle FQuadrangle{};
    bool FApplied = false;
    /// Cached bounds, valid while cache mark 0 is set.
    TModelRect FBounds{};

    template <class TChange> void Change(const TUndoCaption& Caption, TChange&& Body);
    static void CheckIndex(int Index);
};

} // namespace ovl
