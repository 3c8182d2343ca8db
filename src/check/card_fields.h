// One table per card: each field as the deck's card layouts write it (its
// columns, implied decimals, names, quantity and unit) with the values a real
// soil or sign can have. A value outside its range is flagged, never
// changed: the bounds are wide on purpose, so that what they catch is a
// keying mistake rather than an unusual design.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "check/judgement_bounds.h"
#include "deck/card_layouts.h"

// The values a real soil or sign can have: between two bounds of the one
// table (judgement_bounds.h), the low one included or not.
struct PlausibleRange {
  std::optional<BoundId> low;
  bool lowIncluded = true;
  std::optional<BoundId> high;
  std::string_view reason;  // why a value outside is implausible
};

struct CardFieldEntry {
  std::string_view name;  // as a sentence says it: "friction angle"
  std::string_view key;   // as a table column says it: "friction_angle"
  std::string_view unit;  // "psf", "ft"; empty for a pure number
  size_t width;           // columns, as the card layout reads them
  int decimals;           // implied decimals, as the card layout reads them
  PlausibleRange range;   // none for text fields
  Quantity quantity = Quantity::Coefficient;
};

// A card layout's fields with the range of each, in the layout's order: the
// words, columns and units are the layout's own.
template <class Card, size_t N>
constexpr std::array<CardFieldEntry, N> withRanges(const std::array<RealField<Card>, N>& layout,
                                                   const std::array<PlausibleRange, N>& ranges) {
  std::array<CardFieldEntry, N> fields{};
  for (size_t i = 0; i < N; ++i)
    fields[i] = CardFieldEntry{layout[i].name,     layout[i].key, layout[i].unit, layout[i].width,
                               layout[i].decimals, ranges[i],     layout[i].quantity};
  return fields;
}

inline constexpr std::array<CardFieldEntry, 4> kSoilFieldTable = withRanges(
    kSoilCardLayout,
    std::array<PlausibleRange, 4>{{
        {BoundId::Zero, true, BoundId::FrictionAngleHigh, "no soil has a negative friction angle, nor one so high"},
        {BoundId::Zero, true, BoundId::CohesionHigh, "cohesion is 0 to a few thousand psf; above it is rock"},
        {BoundId::UnitWeightLow, true, BoundId::UnitWeightHigh,
         "soils weigh this much, submerged ones and lightweight fill included"},
        {BoundId::SafetyFactorLow, true, BoundId::SafetyFactorHigh,
         "a safety factor below it is unsafe; above it is a keying slip"},
    }});

inline constexpr std::array<CardFieldEntry, 6> kSignFieldTable = withRanges(
    kSignCardLayout,
    std::array<PlausibleRange, 6>{{
        {BoundId::Zero, false, BoundId::AreaHigh, "a sign panel has an area, and the report prints no larger one"},
        {BoundId::Zero, false, BoundId::HeightHigh, "the load stands above the ground line, and not so high"},
        {BoundId::Zero, true, BoundId::DepthHigh,
         "a starting depth is 0 or more; a negative one can end as a negative depth"},
        {BoundId::Zero, false, BoundId::IntensityHigh, "a wind pressure is above 0 and no wind gives one so high"},
        {BoundId::Zero, false, BoundId::KHigh, "K is a positive coefficient of a few units; with 0 no depth resists"},
        {BoundId::Zero, true, BoundId::TargetBaseHigh, "a target base is 0 (none) or a width, never so wide"},
    }});

// The control layout as the checker shows it: four fields, the title whole.
inline constexpr std::array<CardFieldEntry, 4> kControlFieldTable{{
    {"marker", "marker", "", 1, 0, {}},
    {"program code", "program_code", "", 3, 0, {}},
    {"problem number", "problem_number", "", 4, 0, {}},
    {"title", "title", "", 72, 0, {}},
}};

// The control table reads the columns signfound reads.
static_assert(kControlFieldTable[0].width + kControlFieldTable[1].width + kControlFieldTable[2].width ==
              kControlCardLayout[0].width + kControlCardLayout[1].width + kControlCardLayout[2].width);

// Returns whether `value` lies in `range`. A NaN or an infinity never does.
inline bool inRange(const PlausibleRange& range, double value) {
  if (!(value == value) || value - value != 0.0) return false;
  if (range.low) {
    const double low = boundValue(*range.low);
    if (range.lowIncluded ? value < low : value <= low) return false;
  }
  if (range.high && value > boundValue(*range.high)) return false;
  return true;
}
