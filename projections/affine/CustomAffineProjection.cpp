/*
 * Converts points between model and flat coordinates with a 3x3 matrix, held as seven cells plus
 * the origin, and its cached inverse. Unproject multiplies by the matrix itself and Project by the
 * inverse, while GetFlatExtent bounds corners sent through Project. SetProperty and LoadFrom write
 * cells without touching the inverse, so UpdateInverseMatrix has to run before the next Project,
 * which by itself notices only a moved origin. One table of cells drives editing, saving and
 * loading, which keeps names, order and defaults in step.
 */
#include "projections/affine/CustomAffineProjection.h"

#include "base/streams/PropertyStream.h"
#include "projections/ProjectionParameters.h"
#include "projections/affine/AffineCommon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ovl {

using namespace affine;

namespace {

constexpr const char* SAffineName = "Общее преобразование";

constexpr const char* SAffineDescription =
    "Общее афинное преобразование по матрице 3x3. В частных случаях возможны масштабирование, "
    "поворот, наклон, зеркальное отображение.";

constexpr const char* SAffineClass = "афинное преобразование";

constexpr const char* SAffineType = "общая";

constexpr const char* SAffineProps = "произвольная";

/// (x, y, w) with x and y divided by w unless w is 0 or the division fails.
TFlatPoint Homogeneous(double x, double y, double w)
{
    // The quotients are formed before w is tested; with w = 0 they come out infinite or NaN and
    // are discarded. So (6, 4, 2) gives (3, 2), while (6, 4, 0) stays (6, 4).
    const double px = x / w, py = y / w;
    if (w == 0 || !std::isfinite(px) || !std::isfinite(py))
        return {x, y};
    return {px, py};
}

} // namespace

// SetProperty indexes this table by the distance from ppP11, so the entries must keep the order of
// the ids. The identity values are also the defaults LoadFrom takes for cells that SaveTo left
// out.
const std::array<TCustomAffineProjection::TCell, 7> TCustomAffineProjection::Cells{{
    {"P11", &TCustomAffineProjection::FP11, 1},
    {"P12", &TCustomAffineProjection::FP12, 0},
    {"P21", &TCustomAffineProjection::FP21, 0},
    {"P22", &TCustomAffineProjection::FP22, 1},
    {"P31", &TCustomAffineProjection::FP31, 0},
    {"P32", &TCustomAffineProjection::FP32, 0},
    {"P33", &TCustomAffineProjection::FP33, 1},
}};

TCustomAffineProjection::TCustomAffineProjection() = default;

TProjectionClass TCustomAffineProjection::ClassType() const
{
    return ProjectionClassOf<TCustomAffineProjection>();
}

TProjectionInfo TCustomAffineProjection::GetInfo()
{
    return {SAffineName, SAffineDescription, AffineImageIndex};
}

std::string TCustomAffineProjection::GetProjectionClass()
{
    return SAffineClass;
}

std::string TCustomAffineProjection::GetProjectionType()
{
    return SAffineType;
}

std::string TCustomAffineProjection::GetProjectionProps()
{
    return SAffineProps;
}

void TCustomAffineProjection::UpdateInverseMatrix()
{
    const double p13 = FOriginX, p23 = FOriginY;
    // Recorded even when the matrix turns out singular, so that Project does not repeat the
    // computation for an unchanged origin.
    FInverseOriginX = p13;
    FInverseOriginY = p23;
    // The determinant, expanded along the first row with the origin as third column.
    const double d = FP11 * (FP22 * FP33 - p23 * FP32) - FP12 * (FP21 * FP33 - p23 * FP31) +
                     p13 * (FP21 * FP32 - FP22 * FP31);
    const std::array<double*, 9> back{&FBackP11, &FBackP12, &FBackP13, &FBackP21, &FBackP22,
                                      &FBackP23, &FBackP31, &FBackP32, &FBackP33};
    // The cofactors are listed already transposed, so dividing by d gives the inverse row by row.
    // With P11 = 2, P22 = 4, P33 = 1, origin (10, 20) and the rest 0, d is 8 and the rows become
    // (0.5, 0, -5), (0, 0.25, -5), (0, 0, 1): model (14, 28) goes to flat (2, 2).
    const std::array<double, 9> cofactors{
        FP22 * FP33 - p23 * FP32,    -(FP12 * FP33 - p13 * FP32),  FP12 * p23 - p13 * FP22,
        -(FP21 * FP33 - p23 * FP31), FP11 * FP33 - p13 * FP31,     -(FP11 * p23 - p13 * FP21),
        FP21 * FP32 - FP22 * FP31,   -(FP11 * FP32 - FP12 * FP31), FP11 * FP22 - FP12 * FP21};
    bool inverse = d != 0 && std::isfinite(d);
    for (std::size_t i = 0; i < back.size(); ++i) {
        *back[i] = cofactors[i] / d;
        // A tiny d can pass the first test and still overflow a quotient; one such cell discards
        // all nine.
        inverse = inverse && std::isfinite(*back[i]);
    }
    // A matrix with no inverse maps nothing back: every point back is the origin.
    if (!inverse)
        for (double* cell : back)
            *cell = 0;
}

void TCustomAffineProjection::SetMatrix(double p11, double p12, double p21, double p22, double p31,
                                        double p32, double p33)
{
    FP11 = p11;
    FP12 = p12;
    FP21 = p21;
    FP22 = p22;
    FP31 = p31;
    FP32 = p32;
    FP33 = p33;
    UpdateInverseMatrix();
}

void TCustomAffineProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    if (FOriginX != FInverseOriginX || FOriginY != FInverseOriginY)
        UpdateInverseMatrix();
    for (int i = 0; i < n; ++i) {
        const double x = model[i].X, y = model[i].Y;
        flat[i] = Homogeneous(FBackP11 * x + FBackP12 * y + FBackP13,
                              FBackP21 * x + FBackP22 * y + FBackP23,
                              FBackP31 * x + FBackP32 * y + FBackP33);
    }
}

void TCustomAffineProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    // The translation is the origin itself (not scaled by P33), so that
    // this is the exact inverse of Project for every P33.
    for (int i = 0; i < n; ++i) {
        const double x = flat[i].X, y = flat[i].Y;
        const TFlatPoint p =
            Homogeneous(FP11 * x + FP12 * y + FOriginX, FP21 * x + FP22 * y + FOriginY,
                        FP31 * x + FP32 * y + FP33);
        model[i] = {p.X, p.Y};
    }
}

TFlatRect TCustomAffineProjection::GetFlatExtent(const TModelRect& modelRect)
{
    TModelRect r = modelRect;
    if (IsEmptyModelRect(r))
        r = {-180, 90, 180, -90};
    // With P31 and P32 at 0 the image of the rectangle is a parallelogram, so its corners are
    // enough to bound it.
    const TModelPoint corners[] = {
        {r.Xmin, r.Ymax}, {r.Xmin, r.Ymin}, {r.Xmax, r.Ymax}, {r.Xmax, r.Ymin}};
    TFlatPoint flat[4];
    Project(4, corners, flat);
    // Starting from a real corner rather than from zeros keeps the origin out of the result when
    // the image lies away from it.
    TFlatRect result{flat[0].X, flat[0].Y, flat[0].X, flat[0].Y};
    for (const TFlatPoint& p : flat) {
        result.Xmin = std::min(result.Xmin, p.X);
        result.Xmax = std::max(result.Xmax, p.X);
        result.Ymin = std::min(result.Ymin, p.Y);
        result.Ymax = std::max(result.Ymax, p.Y);
    }
    return result;
}

TModelRect TCustomAffineProjection::GetDomainModelRect(int domain)
{
    return EmptyModelRect;
}

double TCustomAffineProjection::GetMainScale()
{
    const double product = FP11 * FP22;
    const double perUnit = product / FP33;
    // P11 = 2, P22 = 8, P33 = 4 gives sqrt(16 / 4) = 2. With P33 = 0 the quotient is infinite and
    // the next step returns sqrt(16) = 4.
    if (const double scale = std::sqrt(perUnit); std::isfinite(perUnit) && std::isfinite(scale))
        return scale;
    if (const double scale = std::sqrt(product); std::isfinite(scale))
        return scale;
    // A negative product (a mirrored matrix) has no square root; the
    // magnitude is the scale.
    return std::sqrt(std::fabs(product));
}

void TCustomAffineProjection::SetProperty(std::int32_t id, double value)
{
    RememberProjectionProperty(id, value);
    const int index = ProjectionPropertyIndex(id);
    // The ids from ppP11 to ppP33 must be consecutive: ppP11 + 2 selects the third entry, P21. An
    // index outside this range that is not an origin row changes no field here.
    if (index >= ppP11 && index <= ppP33)
        this->*Cells[static_cast<std::size_t>(index - ppP11)].Field = value;
    else if (index == ppOriginX)
        FOriginX = value;
    else if (index == ppOriginY)
        FOriginY = value;
}

void TCustomAffineProjection::SaveTo(TPropertyStream& stream) const
{
    TProjection::SaveTo(stream);
    for (const TCell& cell : Cells)
        stream.WriteDouble(cell.Name, this->*cell.Field, cell.Identity);
}

void TCustomAffineProjection::LoadFrom(TPropertyStream& stream)
{
    TProjection::LoadFrom(stream);
    // A cell absent from the stream is reset to its identity value, so nothing of the former
    // matrix survives a load.
    for (const TCell& cell : Cells)
        this->*cell.Field = stream.ReadDouble(cell.Name, cell.Identity);
}

} // namespace ovl
