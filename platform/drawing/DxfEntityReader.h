#pragma once
// The entities of a DXF file, of its entities section and of its blocks, as
// records of the drawing database. Curves the database has no kind for
// (bulges, splines, parts of ellipses) become polylines; the POLYLINE
// records gather their VERTEX records up to SEQEND.

#include "platform/drawing/DrawingDatabase.h"
#include "platform/drawing/DxfCurves.h"
#include "platform/drawing/DxfGroups.h"
#include "platform/drawing/DxfSections.h"
#include "platform/drawing/DxfTextCleanup.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovl::dxf {

/// Layer, colour and space of an entity, as its groups give them.
struct TDxfCommon {
    std::string_view Layer = "0";
    long long ColorIndex = 256;
    std::optional<long long> TrueColor;
    bool Paper = false;
    bool Invisible = false;
    /// The line type's name as the file spells it (empty: the layer's).
    std::string_view LineType;
    long long LineWeight = -1;
    double LineTypeScale = 1;
};

/// A POLYLINE read so far, with its VERTEX records up to SEQEND.
struct TDxfPendingPolyline {
    TDrawingBlock* Target = nullptr;
    TDxfCommon Common;
    long long Flags = 0;
    /// The height of a 2D polyline's plane (its own group 30, not its vertices').
    double Elevation = 0;
    TDrawingPoint Extrusion{0, 0, 1};
    std::vector<TDrawingPoint> Points;
    std::vector<double> Bulges;
    /// Each vertex's widths at its start and end, when it gave them.
    std::vector<std::optional<std::pair<double, double>>> Widths;
    /// The widths of vertices that give none (groups 40 and 41).
    double DefaultStartWidth = 0;
    double DefaultEndWidth = 0;
    /// A polygon mesh's vertex counts along M and N (groups 71 and 72).
    long long MeshM = 0;
    long long MeshN = 0;
    /// A polyface mesh's faces: the 1-based vertex numbers of the corners,
    /// negative before an invisible edge, 0 for no fourth corner.
    std::vector<std::array<long long, 4>> FaceIndexes;
};

/// Puts the entity records of one file into its database.
class TDxfEntityReader {
public:
    /// Reads into `database` texts spelled in `encoding`; both must outlive
    /// the reader (the encoding may change while it reads, as the header
    /// says).
    TDxfEntityReader(TDrawingDatabase& database, const TDxfEncoding& encoding)
        : FDatabase(database), FEncoding(encoding)
    {
    }

    /// Reads entity record `r` into `block`; without one, into the model or
    /// the paper space its groups name. Every entity keeps the records it
    /// was read from (TDrawingSource); those that draw nothing here (kinds
    /// the database lacks, counted by SkippedKinds, invisible entities,
    /// attribute definitions) are kept as foreign entities. Raises
    /// EDrawingError for a value that is no number.
    void Read(const TDxfRecord& r, TDrawingBlock* block);
    /// Puts the entity read so far (a POLYLINE without its SEQEND yet) and
    /// closes its records; called where a block or section ends.
    void FinishEntity();
    /// Gives every picture reference the file of its definition in `images`;
    /// one without a definition keeps no file name and shows where the
    /// picture lies.
    void ResolveImages(const TDxfImageFiles& images);
    /// Entities of kinds the reader does not know, skipped so far.
    int SkippedEntities() const { return FSkippedEntities; }
    /// Those entities by kind, in the order the kinds first came.
    const std::vector<std::pair<std::string, int>>& SkippedKinds() const { return FSkippedKinds; }

private:
    /// A picture reference waiting for its definition's file name.
    struct TPendingImage {
        TDrawingEntity* Entity;
        std::string Definition;
    };

    /// The most copies one reference array makes (ten times that for all
    /// arrays of a file).
    static constexpr long long kMaxArrayCopies = 10000;

    /// Puts the polyline read so far.
    void FinishPolyline();
    /// Starts the records of a new entity with `r` (its common groups `c`),
    /// whose entities go to `target`.
    void BeginSource(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target);
    /// Closes the records of the entity read: kept as a foreign entity when
    /// they became none.
    void EndSource();
    /// Counts an entity of a kind not drawn here.
    void Skipped(std::string_view type);
    /// Takes `g` into `c` when it is one of the common groups.
    static bool CommonGroup(const TDxfGroup& g, TDxfCommon& c);
    static TDxfCommon Common(const TDxfRecord& r);
    TDrawingBlock& Target(const TDxfCommon& c, TDrawingBlock* block) const;
    /// Adds `geometry` to `block` with the layer (made when the drawing
    /// lacks it) and colour of `c`.
    TDrawingEntity& Put(TDrawingBlock& block, const TDxfCommon& c, TDrawingGeometry geometry);
    /// A light-weight or 2D polyline whose vertices (bulges spelled out) are
    /// still in its object coordinates: put with world X and Y, or as a 3D
    /// polyline of its world points when its plane stands upright.
    void PutPlaneChain(TDrawingBlock& target, const TDxfCommon& c, TDrawingLwPolylineData d);
    /// A chain of world points: a light-weight polyline when all lie at
    /// height 0, a 3D polyline otherwise.
    void PutSpaceChain(TDrawingBlock& target, const TDxfCommon& c,
                       std::vector<TDrawingPoint> points, bool closed);
    /// An ATTRIB whose text is an embedded multi-line text (from 2018 on):
    /// put as that text; false when it has none.
    bool EmbeddedMText(const TDxfRecord& r, TDrawingBlock* block);
    /// A text value as UTF-8.
    std::string Decoded(std::string_view raw) const { return Decode(raw, FEncoding); }

    void Line(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target);
    void Point(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target);
    /// A circle, or an arc: by the record's type.
    void CircleOrArc(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target);
    void Ellipse(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target);
    void LwPolyline(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target);
    void PolylineStart(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target);
    void Vertex(const TDxfRecord& r);
    /// A polyface or polygon mesh put as the faces it is made of.
    void PutMeshFaces(TDxfPendingPolyline& p);
    void Spline(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target);
    void Text(const TDxfRecord& r, TDrawingBlock* block, bool attribute);
    void MText(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target);
    /// A picture reference: its corner, the picture's pixel size and the
    /// vectors of one pixel along and across give the placed size and turn;
    /// the file name comes from its definition in the objects section.
    void Image(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target);
    /// A block reference, an array of them spelled out within the file's budget.
    void Insert(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target);
    void Dimension(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target);
    void Leader(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target);
    /// A solid or trace, or a 3D face: by the record's type.
    void Corners(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target);
    void Hatch(const TDxfRecord& r, const TDxfCommon& c, TDrawingBlock& target);

    TDrawingDatabase& FDatabase;
    const TDxfEncoding& FEncoding;
    std::vector<TPendingImage> FImages;
    std::optional<TDxfPendingPolyline> FPolyline;
    /// The layer group of the last entity put and the name it became.
    std::string FLastLayerRaw;
    std::string FLastLayer;
    bool FLastLayerValid = false;
    /// The copies that arrays of references may still make in this file.
    long long FArrayBudget = kMaxArrayCopies * 10;
    int FSkippedEntities = 0;
    std::vector<std::pair<std::string, int>> FSkippedKinds;
    /// The records of the entity being read, whether an entity holds them
    /// yet, and where and how a foreign entity would keep them.
    std::shared_ptr<TDrawingSource> FSource;
    bool FSourcePut = false;
    TDrawingBlock* FSourceTarget = nullptr;
    TDxfCommon FSourceCommon;
    std::string FSourceType;
};

} // namespace ovl::dxf
