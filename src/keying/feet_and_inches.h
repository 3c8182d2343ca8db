// A length typed as it is spoken on site, feet and inches ("2'-6\"",
// "3' 1.5\""), keyed for a field of the deck: the inches by the units table,
// then as keyConverted keys a value typed in inches.
#pragma once

#include <optional>
#include <string_view>

#include "keying/typed_value.h"

// Nullopt where `typed` is no feet-and-inches form or `field` no length;
// else the value keyed, or why not.
std::optional<KeyedValue> keyFeetAndInches(std::string_view typed, const WrittenField& field);
