#pragma once
// All geometry records, constants and shared types in one include.

#include "records/CurveRecords.h"
#include "records/GeometryArrays.h"
#include "records/GeometryTypes.h"
#include "records/PointRecords.h"
#include "records/RectRecords.h"
#include "records/Tolerance.h"
