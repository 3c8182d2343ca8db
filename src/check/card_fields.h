// The names and units under which the checker shows each field of a card, in
// the order of the card layouts.
#pragma once

#include <array>
#include <string_view>

struct FieldName {
  std::string_view name;  // as a sentence says it: "friction angle"
  std::string_view key;   // as a table column says it: "friction_angle"
  std::string_view unit;  // "psf", "ft"; empty for a pure number
};

inline constexpr std::array<FieldName, 4> kSoilFieldNames{{
    {"friction angle", "friction_angle", "deg"},
    {"cohesion", "cohesion", "psf"},
    {"unit weight", "unit_weight", "pcf"},
    {"safety factor", "safety_factor", ""},
}};

inline constexpr std::array<FieldName, 6> kSignFieldNames{{
    {"area", "area", "sq ft"},
    {"height", "height", "ft"},
    {"depth", "depth", "ft"},
    {"intensity", "intensity", "psf"},
    {"K", "k", ""},
    {"target base", "target_base", "ft"},
}};

// The control layout as the checker shows it: four fields, the title whole.
inline constexpr std::array<FieldName, 4> kControlFieldNames{{
    {"marker", "marker", ""},
    {"program code", "program_code", ""},
    {"problem number", "problem_number", ""},
    {"title", "title", ""},
}};
inline constexpr std::array<long, 4> kControlFieldWidths{1, 3, 4, 72};
