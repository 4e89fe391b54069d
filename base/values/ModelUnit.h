#pragma once
// Length units of model coordinates: conversion factors and display suffixes.

#include "platform/rtl/FormatSettings.h"

#include <cstdint>
#include <string>

namespace ovl {

/// Unit of model coordinates, stored as one byte. The conversions ignore the
/// highest bit (128) of a source unit.
enum TModelUnit : std::uint8_t {
    muUnknown = 0,
    muDegrees = 1,
    muMillimeters = 2,
    muCentimeters = 3,
    muMeters = 4,
    muKilometers = 5,
    muInches = 6,
    muFeet = 7,
    muYards = 8,
    muEngMiles = 9,
    muNautMiles = 10,
};

/// Metres per unit of from times units per metre of to. A code outside the
/// table counts as muUnknown (one metre).
double UnitConversionFactor(std::uint8_t from, std::uint8_t to);
/// value converted from one unit to another.
double ConvertUnits(std::uint8_t from, std::uint8_t to, double value);
/// Display suffix of a unit (" км", "°"); empty for codes outside the table.
std::string UnitSuffix(std::uint8_t unit);
/// The converted value in fixed notation with 2 decimals (8 significant
/// digits) followed by the suffix of to: "1.50 км" for 1500 metres.
std::string FormatUnitValue(std::uint8_t from, std::uint8_t to, double value,
                            const TFormatSettings& fs = FormatSettingsInvariant());

} // namespace ovl
