#pragma once
// The inspector's converter between model coordinates and the coordinates
// shown to the user, implemented by a host that shows model data otherwise.

#include "records/PointRecords.h"

#include <string>

namespace ovl {

class IGeometryFlasher;

/// Converts points and distances for the rows; the host keeps it alive while
/// rows use it.
class IPropertiesCoordinates {
public:
    virtual TViewPoint PointModelToView(const TModelPoint& modelPoint) = 0;
    virtual TModelPoint PointViewToModel(const TViewPoint& viewPoint) = 0;
    /// The flasher of model geometry (not owned), or nullptr.
    virtual IGeometryFlasher* GeometryFlasher() = 0;
    virtual double DistanceModelToView(double value) = 0;
    virtual double DistanceViewToModel(double value) = 0;
    virtual double DistanceModelToPaper(double value) = 0;
    virtual double DistancePaperToModel(double value) = 0;
    /// Axis captions and unit texts (formatted text).
    virtual void GetUnits(std::string& axisX, std::string& axisY, std::string& paperUnit,
                          std::string& coordinateUnit, std::string& distanceUnit,
                          std::string& squareUnit) = 0;
    /// Decimals of values shown with units.
    virtual int FloatDigits() = 0;

protected:
    ~IPropertiesCoordinates() = default;
};

} // namespace ovl
