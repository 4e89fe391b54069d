#pragma once
// Convertors that push single points through a projection for geometry code
// that knows nothing of projections.

#include "records/GeometryTypes.h"

#include <memory>

namespace ovl {

class TProjection;

/// A convertor's link to its projection: reads nullptr once the projection
/// is destroyed.
using TProjectionLink = std::shared_ptr<TProjection*>;

/// Projects each point; passes it unchanged once the projection is gone.
/// Errors of the projection (EProjectionError) propagate.
class TCProjectionProjectConvertor : public ICoordinateConvertor {
public:
    explicit TCProjectionProjectConvertor(TProjectionLink projection);
    TModelPoint Convert(const TModelPoint& point) override;
    /// The projection, or nullptr once it is gone.
    TProjection* Projection() const { return *FProjection; }

private:
    TProjectionLink FProjection;
};

/// Unprojects each point; passes it unchanged once the projection is gone.
class TCProjectionUnprojectConvertor : public ICoordinateConvertor {
public:
    explicit TCProjectionUnprojectConvertor(TProjectionLink projection);
    TModelPoint Convert(const TModelPoint& point) override;
    /// The projection, or nullptr once it is gone.
    TProjection* Projection() const { return *FProjection; }

private:
    TProjectionLink FProjection;
};

} // namespace ovl
