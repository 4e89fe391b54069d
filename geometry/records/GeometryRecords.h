#pragma once
// All geometry records, constants and shared types in one include.

#include "geometry/records/CurveRecords.h"
#include "geometry/records/GeometryArrays.h"
#include "geometry/records/GeometryTypes.h"
#include "geometry/records/PointRecords.h"
#include "geometry/records/RectRecords.h"
#include "geometry/records/Tolerance.h"
