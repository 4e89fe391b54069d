/*
 * Shifts points by an origin and supplies what derived projections share: outlines, extents,
 * convertors, storage, comparison and hashing. Rectangle calls sample an outline and send its
 * points through a convertor, which comes back to the virtual Project or Unproject, so overriding
 * those two changes the rectangles as well. Copy, IsEqualTo and CalcHash work on what SaveTo
 * writes: a parameter left out there is lost in copies and unseen by comparison and hash. The cell
 * FSelf, shared with the convertors, tells them when the projection is gone.
 */
#include "projections/Projection.h"

#include "base/packs/DataHash.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamBinary.h"
#include "geometry/primitives/RectMath.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "projections/ProjectionConvertors.h"
#include "projections/ProjectionParameters.h"
#include "projections/ProjectionRegistry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ovl {

namespace {

constexpr const char* SProjection = "Проекция";
constexpr const char* ProjectionDir = "Projection";
/// Points between two corners of the outline that RectProject converts.
constexpr int OutlineSidePoints = 64;

/// The class name followed by the stored parameters, as finished bytes of
/// the binary property stream format (the one format that Copy, IsEqualTo
/// and CalcHash share).
void WriteStored(TBytesStream& bytes, const TProjection& projection, bool withClassName)
{
    TPropertyStreamBinary stream(BorrowStream(bytes), "");
    // IsEqualTo leaves the name out, having compared the classes already; CalcHash puts it in, so
    // two classes with equal parameters still feed different bytes to the hash.
    if (withClassName)
        stream.WriteString("ClassName", projection.ClassType()->ClassName(), "");
    projection.SaveTo(stream);
    stream.CloseAll();
}

std::vector<std::uint8_t> StoredBytes(const TProjection& projection)
{
    TBytesStream bytes;
    WriteStored(bytes, projection, false);
    return bytes.TakeBytes();
}

/// Closes the directory it opened, also when an error propagates.
class TDirGuard {
public:
    explicit TDirGuard(TPropertyStream* stream) : FStream(stream) {}
    ~TDirGuard()
    {
        if (FStream)
            FStream->Close();
    }
    TDirGuard(const TDirGuard&) = delete;
    TDirGuard& operator=(const TDirGuard&) = delete;

private:
    TPropertyStream* FStream;
};

} // namespace

// The cell points at this very object, so a memberwise copy would share a cell that names the
// original. The remembered origin is just a start; LoadFrom overwrites it.
TProjection::TProjection() : FSelf(std::make_shared<TProjection*>(this))
{
    const TProjectionRememberedValues& remembered = ProjectionRememberedValues();
    FOriginX = remembered.OriginX;
    FOriginY = remembered.OriginY;
}

TProjection::~TProjection()
{
    *FSelf = nullptr;
}

// A derived class has to override this: Save writes the name found here and Copy creates the class
// found here, so without an override both would use the parent class.
TProjectionClass TProjection::ClassType() const
{
    return ProjectionClassOf<TProjection>();
}

TProjectionInfo TProjection::GetInfo()
{
    return {SProjection, "", -1};
}

void TProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    if (static_cast<const void*>(model) == static_cast<const void*>(flat))
        return;
    for (int i = 0; i < n; ++i)
        flat[i] = {model[i].X + FOriginX, model[i].Y + FOriginY};
}

void TProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    if (static_cast<const void*>(model) == static_cast<const void*>(flat))
        return;
    // The limits apply only with an origin set: at OriginX 500 a flat X of 700 gives 200 and is
    // cut to 180, while at zero origin a flat X of 200 comes back as 200.
    const bool shifted = FOriginX != 0 || FOriginY != 0;
    for (int i = 0; i < n; ++i) {
        if (shifted)
            model[i] = {std::clamp(flat[i].X - FOriginX, -180.0, 180.0),
                        std::clamp(flat[i].Y - FOriginY, -90.0, 90.0)};
        else
            model[i] = {flat[i].X, flat[i].Y};
    }
}

TFlatRect TProjection::GetFlatExtent(const TModelRect& modelRect)
{
    if (IsEmptyModelRect(modelRect))
        return EmptyFlatRect;
    return RectProject(modelRect);
}

TModelRect TProjection::GetDomainModelRect(int domain)
{
    return EmptyModelRect;
}

double TProjection::GetScaleAt(const TModelPoint& p)
{
    return std::sqrt(std::fabs(GetVertScaleAt(p) * GetHorzScaleAt(p)));
}

TFlatPoint TProjection::PointProject(const TModelPoint& p)
{
    TFlatPoint result;
    Project(1, &p, &result);
    return result;
}

TModelPoint TProjection::PointUnproject(const TFlatPoint& p)
{
    TModelPoint result;
    Unproject(1, &p, &result);
    return result;
}

std::vector<TModelPoint> RectangleOutline(const TModelRect& r, int n)
{
    const TModelPoint corners[4] = {
        {r.Xmin, r.Ymin}, {r.Xmax, r.Ymin}, {r.Xmax, r.Ymax}, {r.Xmin, r.Ymax}};
    const int pieces = n + 1;
    std::vector<TModelPoint> points;
    points.reserve(static_cast<std::size_t>(4 * pieces));
    for (int side = 0; side < 4; ++side) {
        const TModelPoint& a = corners[side];
        const TModelPoint& b = corners[(side + 1) % 4];
        // Stops short of corner b, which the next side adds as its own first point, so no side
        // repeats it. With n = 64 a side has 65 pieces, t runs from 0 to 64/65 and the ring has
        // 260 points; n = 0 leaves the four corners.
        for (int i = 0; i < pieces; ++i) {
            const double t = static_cast<double>(i) / pieces;
            points.push_back({a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t});
        }
    }
    return points;
}

TFlatRect ConvertedExtent(const TModelPoint* points, int n, ICoordinateConvertor& convertor)
{
    TFlatRect result = EmptyFlatRect;
    for (int i = 0; i < n; ++i) {
        const TModelPoint p = convertor.Convert(points[i]);
        result = IncludeFlatPoint(result, {p.X, p.Y});
    }
    return result;
}

TFlatRect TProjection::RectProject(const TModelRect& r)
{
    if (IsEmptyModelRect(r))
        return EmptyFlatRect;
    const std::vector<TModelPoint> outline = RectangleOutline(r, OutlineSidePoints);
    TCProjectionProjectConvertor convertor(FSelf);
    return ConvertedExtent(outline.data(), static_cast<int>(outline.size()), convertor);
}

TModelRect TProjection::RectUnproject(const TFlatRect& r)
{
    if (IsEmptyModelRect(r))
        return EmptyModelRect;
    const std::vector<TModelPoint> outline =
        RectangleOutline({r.Xmin, r.Ymax, r.Xmax, r.Ymin}, OutlineSidePoints);
    TCProjectionUnprojectConvertor convertor(FSelf);
    const TFlatRect e =
        ConvertedExtent(outline.data(), static_cast<int>(outline.size()), convertor);
    return {e.Xmin, e.Ymax, e.Xmax, e.Ymin};
}

// The cached convertor holds FSelf, a pointer to this object and not a share in it, so the cache
// makes no ownership cycle and a convertor kept by a caller may outlive the projection.
std::shared_ptr<ICoordinateConvertor> TProjection::ProjectConvertor()
{
    if (!FProjectConvertor)
        FProjectConvertor = std::make_shared<TCProjectionProjectConvertor>(FSelf);
    return FProjectConvertor;
}

std::shared_ptr<ICoordinateConvertor> TProjection::UnprojectConvertor()
{
    if (!FUnprojectConvertor)
        FUnprojectConvertor = std::make_shared<TCProjectionUnprojectConvertor>(FSelf);
    return FUnprojectConvertor;
}

void TProjection::SetOrigin(double x, double y)
{
    FOriginX = x;
    FOriginY = y;
}

void TProjection::SetProperty(std::int32_t id, double value) {}

void TProjection::SaveTo(TPropertyStream& stream) const
{
    stream.WriteDouble("OriginX", FOriginX, 0);
    stream.WriteDouble("OriginY", FOriginY, 0);
}

void TProjection::LoadFrom(TPropertyStream& stream)
{
    // A missing item has to read as 0, the value SaveTo omits, and not as the remembered origin:
    // with 500 remembered, a projection stored at origin 0 is created at 500 and set back to 0
    // here.
    FOriginX = stream.ReadDouble("OriginX", 0);
    FOriginY = stream.ReadDouble("OriginY", 0);
}

void TProjection::Save(TPropertyStream& stream, const std::string& dirName) const
{
    if (!dirName.empty())
        stream.CreateDir(ProjectionDir);
    // Made after CreateDir, so a failure there closes nothing; with an empty dirName the null
    // guard leaves the caller's directory open.
    TDirGuard guard(dirName.empty() ? nullptr : &stream);
    stream.WriteString("Name", ClassType()->ClassName(), "");
    SaveTo(stream);
}

void TProjection::Load(TPropertyStream& stream, std::unique_ptr<TProjection>& projection,
                       const std::string& dirName, const TProjectionRegistry& registry)
{
    if (!dirName.empty() && !stream.OpenDir(ProjectionDir))
        return;
    TDirGuard guard(dirName.empty() ? nullptr : &stream);
    const TProjectionClass found = registry.FindProjectionClass(stream.ReadString("Name", ""));
    if (!found)
        return;
    // Loaded aside first: a stream that fails to read keeps the old one.
    std::unique_ptr<TProjection> loaded = found->Create();
    loaded->LoadFrom(stream);
    projection = std::move(loaded);
}

std::unique_ptr<TProjection> TProjection::Copy() const
{
    std::unique_ptr<TProjection> copy = ClassType()->Create();
    TBytesStream bytes;
    TPropertyStreamBinary stream(BorrowStream(bytes), "");
    SaveTo(stream);
    // One stream is written and then read, so it has to return to the root before LoadFrom looks
    // for the items.
    stream.OpenRoot();
    copy->LoadFrom(stream);
    return copy;
}

bool TProjection::IsEqualTo(const TProjection* other) const
{
    if (other == this)
        return true;
    if (!other || other->ClassType() != ClassType())
        return false;
    return StoredBytes(*this) == StoredBytes(*other);
}

TGUID TProjection::CalcHash() const
{
    TBytesStream bytes;
    // The hash depends on the names, order and form of the stored items, so changing what SaveTo
    // writes changes the hash of an otherwise equal projection.
    WriteStored(bytes, *this, true);
    std::array<std::uint8_t, 16> digest{};
    GetStreamHash(bytes, digest.data(), static_cast<int>(digest.size()), 524288);
    return TGUID::FromBytes(digest);
}

} // namespace ovl
