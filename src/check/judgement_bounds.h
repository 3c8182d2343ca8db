// The bounds and relations by which the checker judges what a card means and
// what a design gives: each with its value, what it applies to, why, and the
// kind of published source it comes from. Every check and every message takes
// its numbers from here. They catch slips (a unit, a field, a card), not
// unusual designs: each stands outside what is built.
//
// The severity rule: a warning only where a value is impossible for any sign
// or soil, or the design is unsafe or cannot be built; a note where a value
// is possible but is also what a known slip gives, with the other reading.
#pragma once

#include <array>
#include <string_view>

enum class BoundSource {
  Definition,          // what the value is: no negative length, angle or pressure
  FrictionBySoilType,  // typical friction angles of sands, gravels and silts
  SoilConsistency,     // clay consistency by undrained shear strength
  UnitWeights,         // typical unit weights of soils, submerged and fill
  SafetyFactors,       // factors of safety for foundations
  WindPressures,       // design wind pressures for sign structures
  PanelClearance,      // vertical clearances and proportions of sign panels
  FoundationsBuilt,    // what drilled shafts, augered posts and footings are built
  ReportFields,        // the widths of the report's fields
  BromsLateral,        // Broms' lateral resistance of rigid piles, sand and clay
};

constexpr std::string_view boundSourceText(BoundSource source) {
  switch (source) {
    case BoundSource::Definition:
      return "what the value is";
    case BoundSource::FrictionBySoilType:
      return "friction angles by soil type";
    case BoundSource::SoilConsistency:
      return "soil consistency by undrained shear strength";
    case BoundSource::UnitWeights:
      return "typical unit weights of soils";
    case BoundSource::SafetyFactors:
      return "factors of safety for foundations";
    case BoundSource::WindPressures:
      return "design wind pressures for sign structures";
    case BoundSource::PanelClearance:
      return "vertical clearances of sign panels";
    case BoundSource::FoundationsBuilt:
      break;
    case BoundSource::ReportFields:
      return "the report's layout";
    case BoundSource::BromsLateral:
      return "Broms (1964), lateral resistance of piles in cohesionless and cohesive soils";
  }
  return "drilled shafts, posts and footings built for signs";
}

enum class BoundId {
  Zero,
  FrictionAngleHigh,
  CohesionHigh,
  UnitWeightLow,
  UnitWeightHigh,
  SafetyFactorLow,
  SafetyFactorHigh,
  AreaHigh,
  HeightHigh,
  DepthHigh,
  IntensityHigh,
  KHigh,
  TargetBaseHigh,
  SandFrictionLow,
  DistinctReading,
  ClayLiquidLimit,
  VerySoftClay,
  WindPressureLow,
  WindPressureHigh,
  VelocityPressurePerMph2,
  SignDragCoefficient,
  PanelBottomLow,
  PanelHalfHeightPerRootArea,
  DepthPerHeight,
  BaseLow,
  BaseHigh,
  FinalDepthHigh,
  BromsDepthRatio,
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

inline constexpr std::array<Bound, 28> kBounds{{
    {BoundId::Zero, "zero", 0.0, "", "a value below it; an area, height, intensity or K at it",
     "no angle, strength, weight, length or pressure of a soil or sign is negative, and a sign has an area, a "
     "height, a wind and a K",
     BoundSource::Definition},
    {BoundId::FrictionAngleHigh, "highest friction angle", 50.0, "deg", "a friction angle above it",
     "the densest gravels and rockfill stay below it", BoundSource::FrictionBySoilType},
    {BoundId::CohesionHigh, "highest cohesion", 10000.0, "psf", "a cohesion above it",
     "the hardest clays stay below it; above it is rock", BoundSource::SoilConsistency},
    {BoundId::UnitWeightLow, "lightest soil", 30.0, "pcf", "a unit weight below it",
     "a soil below the water table weighs its buoyant weight, and lightweight fill little more; neither is lighter",
     BoundSource::UnitWeights},
    {BoundId::UnitWeightHigh, "heaviest soil", 160.0, "pcf", "a unit weight above it",
     "the densest gravels and rockfill stay below it", BoundSource::UnitWeights},
    {BoundId::SafetyFactorLow, "least safety factor", 1.0, "", "a safety factor below it",
     "a factor below it designs for less than the load: unsafe", BoundSource::SafetyFactors},
    {BoundId::SafetyFactorHigh, "highest safety factor", 10.0, "", "a safety factor above it",
     "foundations are designed with factors of some 1.5 to 3", BoundSource::SafetyFactors},
    {BoundId::AreaHigh, "largest area", 1000.0, "sq ft", "an area above it", "the report prints at most 999.9 sq ft",
     BoundSource::ReportFields},
    {BoundId::HeightHigh, "highest load", 100.0, "ft", "a height to the load above it",
     "the loads of sign structures stand at most some tens of feet above the ground", BoundSource::FoundationsBuilt},
    {BoundId::DepthHigh, "deepest start", 100.0, "ft", "a starting depth above it",
     "sign foundations are embedded some 4 to 30 ft", BoundSource::FoundationsBuilt},
    {BoundId::IntensityHigh, "highest wind pressure", 200.0, "psf", "a wind pressure (intensity) above it",
     "no design wind gives a pressure near it on a sign", BoundSource::WindPressures},
    {BoundId::KHigh, "highest K", 10.0, "", "a K above it", "K is a coefficient of a few units",
     BoundSource::FoundationsBuilt},
    {BoundId::TargetBaseHigh, "widest target", 100.0, "ft", "a target base above it",
     "no foundation of a sign is nearly so wide", BoundSource::FoundationsBuilt},
    {BoundId::SandFrictionLow, "sand friction angle", 20.0, "deg",
     "a soil without cohesion whose friction angle is below it",
     "a soil without cohesion is a sand, gravel or silt, and even a very loose one has more",
     BoundSource::FrictionBySoilType},
    {BoundId::DistinctReading, "distinct reading", 0.05, "",
     "a reading of a value in another unit, or as its reciprocal, that moves it by no more than this share is no "
     "other reading",
     "a value within a few percent of the one keyed is that value to an engineer, not a slip of unit",
     BoundSource::Definition},
    {BoundId::ClayLiquidLimit, "clay at its liquid limit", 35.0, "psf",
     "a clay (friction angle 0) whose cohesion is below it, with its readings in other units",
     "a clay at its liquid limit has an undrained strength of some 1.7 kPa; a softer one is a slurry, not ground",
     BoundSource::SoilConsistency},
    {BoundId::VerySoftClay, "very soft clay", 250.0, "psf",
     "a clay (friction angle 0) whose cohesion is below it is noted, with its readings in other units",
     "a clay below it is very soft: it exists, but is also what a cohesion keyed in kPa or ksf reads as",
     BoundSource::SoilConsistency},
    {BoundId::WindPressureLow, "lowest wind pressure", 10.0, "psf", "a wind pressure (intensity) below it",
     "codes design sign panels for no less: a pressure below it is unsafe", BoundSource::WindPressures},
    {BoundId::WindPressureHigh, "hurricane wind pressure", 80.0, "psf",
     "a wind pressure above it is noted, with the pressure it gives when read as a wind speed in mph",
     "signs in hurricane zones are designed for pressures up to it", BoundSource::WindPressures},
    {BoundId::VelocityPressurePerMph2, "velocity pressure per mph squared", 0.00256, "psf",
     "a wind speed in mph read as a pressure: times the speed squared",
     "the velocity pressure of standard air is 0.00256 V^2 psf, V in mph", BoundSource::WindPressures},
    {BoundId::SignDragCoefficient, "drag coefficient of a sign", 1.2, "",
     "a wind speed in mph read as a pressure: times the velocity pressure",
     "a flat sign panel has a drag coefficient of about 1.2", BoundSource::WindPressures},
    {BoundId::PanelBottomLow, "lowest panel bottom", 3.0, "ft",
     "a height to the load below it plus the panel's half height is noted, with its reading in metres",
     "a panel's bottom stands at least 5 ft above the pavement's edge, and a post on a back slope up to some "
     "2 ft higher than that edge",
     BoundSource::PanelClearance},
    {BoundId::PanelHalfHeightPerRootArea, "panel half height per root of area", 0.177, "",
     "the least half height of a panel, times the square root of its area; a load below it puts the panel in the "
     "ground",
     "a guide sign is at most some 8 times as wide as it is high", BoundSource::PanelClearance},
    {BoundId::DepthPerHeight, "starting depth per height", 2.0, "",
     "a starting depth above it times the height to the load is asked about: swapped with the height, or keyed "
     "in inches?",
     "a sign's embedment is a fraction of the height to its load, seldom more than once that height",
     BoundSource::FoundationsBuilt},
    {BoundId::BaseLow, "narrowest base", 0.5, "ft", "a base narrower than it",
     "posts are set in augered holes of 6 to 12 inches; nothing narrower is built", BoundSource::FoundationsBuilt},
    {BoundId::BaseHigh, "widest base", 12.0, "ft", "a base wider than it",
     "drilled shafts for signs are some 2 to 8 ft across and their footings seldom wider than 10 to 12 ft",
     BoundSource::FoundationsBuilt},
    {BoundId::FinalDepthHigh, "deepest foundation", 40.0, "ft", "a final depth beyond it",
     "sign foundations are embedded some 4 to 30 ft; deeper is not built for a sign", BoundSource::FoundationsBuilt},
    {BoundId::BromsDepthRatio, "Broms' depth", 1.0, "",
     "a design (a target base) whose depth is below it times the depth Broms' method gives a rigid free-head shaft "
     "of the same base, load and height in a sand or a clay is noted, with both depths",
     "a second, simpler method that reviewers set beside a design; the methods differ, so a shallower design is "
     "possible, and worth a second look",
     BoundSource::BromsLateral},
}};

constexpr const Bound& bound(BoundId id) { return kBounds[static_cast<size_t>(id)]; }
constexpr double boundValue(BoundId id) { return bound(id).value; }

constexpr bool boundsFollowIds() {
  for (size_t i = 0; i < kBounds.size(); ++i)
    if (static_cast<size_t>(kBounds[i].id) != i) return false;
  return true;
}
static_assert(boundsFollowIds());
