// The values a real soil or sign can have. A value outside its range is
// flagged, never changed: the bounds are wide on purpose, so that what they
// catch is a keying mistake rather than an unusual design.
#pragma once

#include <array>
#include <optional>
#include <string_view>

struct PlausibleRange {
  std::string_view field;  // the field's name, as in the card field tables
  std::optional<double> low;
  bool lowIncluded;
  std::optional<double> high;
  std::string_view reason;  // why a value outside is implausible
};

inline constexpr std::array<PlausibleRange, 4> kSoilRanges{{
    {"friction angle", 0.0, true, 50.0, "no soil has a friction angle below 0 or above 50 degrees"},
    {"cohesion", 0.0, true, 10000.0, "cohesion is 0 to a few thousand psf; above 10000 psf is rock"},
    {"unit weight", 60.0, true, 160.0, "soils weigh about 60 to 160 pcf"},
    {"safety factor", 1.0, true, 10.0, "a safety factor below 1 is unconservative; above 10 is a keying slip"},
}};

inline constexpr std::array<PlausibleRange, 6> kSignRanges{{
    {"area", 0.0, false, 1000.0, "a sign panel has an area above 0 and the report prints at most 999.9 sq ft"},
    {"height", 0.0, false, 100.0, "the load stands above the ground line, at most some 100 ft"},
    {"depth", 0.0, true, 100.0, "a starting depth is 0 or more; a negative one can end as a negative depth"},
    {"intensity", 0.0, false, 200.0, "a wind pressure is above 0 and below some 200 psf"},
    {"K", 0.0, false, 10.0, "K is a positive coefficient of a few units; with 0 no depth resists"},
    {"target base", 0.0, true, 100.0, "a target base is 0 (none) or a width of up to some 100 ft"},
}};

// Returns whether `value` lies in `range`. A NaN or an infinity never does.
inline bool inRange(const PlausibleRange& range, double value) {
  if (!(value == value) || value - value != 0.0) return false;
  if (range.low && (range.lowIncluded ? value < *range.low : value <= *range.low)) return false;
  if (range.high && value > *range.high) return false;
  return true;
}
