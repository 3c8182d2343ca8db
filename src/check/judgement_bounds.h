// The bounds and relations by which the checker judges what a card means and
// what a design gives: each with its value, what it applies to, why, and the
// kind of published source it comes from. They catch slips (a unit, a field,
// a card), not unusual designs: each stands well outside what is built.
#pragma once

#include <array>
#include <string_view>

enum class BoundSource {
  FrictionBySoilType,  // typical friction angles of sands, gravels and silts
  SoilConsistency,     // clay consistency by undrained shear strength
  UnitWeights,         // typical unit weights of soils
  WindPressures,       // design wind pressures for sign structures
  PanelClearance,      // vertical clearances and proportions of sign panels
  FoundationsBuilt,    // what drilled shafts and spread footings are built
  UnitConversion,      // exact conversion factors
};

constexpr std::string_view boundSourceText(BoundSource source) {
  switch (source) {
    case BoundSource::FrictionBySoilType:
      return "friction angles by soil type";
    case BoundSource::SoilConsistency:
      return "soil consistency by undrained shear strength";
    case BoundSource::UnitWeights:
      return "typical unit weights of soils";
    case BoundSource::WindPressures:
      return "design wind pressures for sign structures";
    case BoundSource::PanelClearance:
      return "vertical clearances of sign panels";
    case BoundSource::FoundationsBuilt:
      break;
    case BoundSource::UnitConversion:
      return "unit conversion";
  }
  return "drilled shafts and spread footings built for signs";
}

enum class BoundId {
  SandFrictionLow,
  RadiansHigh,
  VerySoftClay,
  KpaInPsf,
  KnPerCubicMetreLow,
  KnPerCubicMetreHigh,
  KnPerCubicMetreInPcf,
  WindPressureLow,
  PanelClearance,
  PanelHalfHeightPerRootArea,
  DepthPerHeight,
  MetreInFeet,
  BaseLow,
  BaseHigh,
  FinalDepthHigh,
};

struct Bound {
  BoundId id;
  std::string_view name;     // as the guide's table names it
  double value;
  std::string_view unit;
  std::string_view applies;  // what is flagged
  std::string_view reason;   // why
  BoundSource source;
};

inline constexpr std::array<Bound, 15> kBounds{{
    {BoundId::SandFrictionLow, "sand friction angle", 20.0, "deg",
     "a soil without cohesion whose friction angle is below it",
     "a soil without cohesion is a sand, gravel or silt, and even a very loose one has some 27 degrees",
     BoundSource::FrictionBySoilType},
    {BoundId::RadiansHigh, "angle in radians", 1.0, "",
     "a friction angle below it (and above 0) is named as radians, with its degrees",
     "20 to 50 degrees are 0.35 to 0.87 radians", BoundSource::UnitConversion},
    {BoundId::VerySoftClay, "very soft clay", 250.0, "psf",
     "a clay (friction angle 0) whose cohesion is below it",
     "a clay below 250 psf of undrained shear strength is very soft, and cannot carry a sign foundation",
     BoundSource::SoilConsistency},
    {BoundId::KpaInPsf, "kPa in psf", 20.885, "psf", "a cohesion or a wind pressure read as kPa, shown in psf",
     "1 kPa is 20.885 psf", BoundSource::UnitConversion},
    {BoundId::KnPerCubicMetreLow, "unit weight in kN/m3, low", 10.0, "pcf",
     "an out-of-range unit weight from it up to the next bound is named as kN/m3",
     "soils weigh some 14 to 23 kN/m3", BoundSource::UnitWeights},
    {BoundId::KnPerCubicMetreHigh, "unit weight in kN/m3, high", 25.0, "pcf",
     "the top of the unit weights read as kN/m3", "soils weigh some 14 to 23 kN/m3", BoundSource::UnitWeights},
    {BoundId::KnPerCubicMetreInPcf, "kN/m3 in pcf", 6.366, "pcf", "a unit weight read as kN/m3, shown in pcf",
     "1 kN/m3 is 6.366 pcf", BoundSource::UnitConversion},
    {BoundId::WindPressureLow, "lowest wind pressure", 10.0, "psf", "a wind pressure (intensity) below it",
     "sign panels are designed for wind pressures of some 10 to 60 psf and more", BoundSource::WindPressures},
    {BoundId::PanelClearance, "panel clearance", 5.0, "ft",
     "a height to the load below it plus the panel's half height",
     "the bottom of a roadside sign panel stands at least 5 ft above the ground, 7 ft where people walk and "
     "17 ft over a road",
     BoundSource::PanelClearance},
    {BoundId::PanelHalfHeightPerRootArea, "panel half height per root of area", 0.25, "",
     "the least half height of a panel, times the square root of its area",
     "a sign panel is at most some 4 times as wide as it is high", BoundSource::PanelClearance},
    {BoundId::DepthPerHeight, "starting depth per height", 2.0, "",
     "a starting depth above it times the height to the load is named as swapped with the height",
     "a sign's embedment is a fraction of the height to its load, seldom more than once that height",
     BoundSource::FoundationsBuilt},
    {BoundId::MetreInFeet, "metre in feet", 3.2808, "ft", "a height read as metres, shown in feet",
     "1 m is 3.2808 ft", BoundSource::UnitConversion},
    {BoundId::BaseLow, "narrowest base", 1.0, "ft", "a base narrower than it",
     "no drilled shaft or footing for a sign is narrower than about 1 ft", BoundSource::FoundationsBuilt},
    {BoundId::BaseHigh, "widest base", 12.0, "ft", "a base wider than it",
     "drilled shafts for signs are some 2 to 8 ft across and their footings seldom wider than 10 to 12 ft",
     BoundSource::FoundationsBuilt},
    {BoundId::FinalDepthHigh, "deepest foundation", 40.0, "ft", "a final depth beyond it",
     "sign foundations are embedded some 4 to 30 ft; beyond 40 ft is not built for a sign",
     BoundSource::FoundationsBuilt},
}};

constexpr const Bound& bound(BoundId id) { return kBounds[static_cast<size_t>(id)]; }
constexpr double boundValue(BoundId id) { return bound(id).value; }

constexpr bool boundsFollowIds() {
  for (size_t i = 0; i < kBounds.size(); ++i)
    if (static_cast<size_t>(kBounds[i].id) != i) return false;
  return true;
}
static_assert(boundsFollowIds());
