// Values typed with a unit, converted by the units table and keyed for a
// card's field: the conversions agree with published equivalents, every
// keyed text reads back through the deck's field reader, and a unit the
// field's quantity does not know is refused by its name.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "keying/typed_value.h"
#include "keying/value_keying.h"

namespace {

const WrittenField& soil(size_t i) { return kSoilFields[i]; }
const WrittenField& sign(size_t i) { return kSignFields[i]; }

struct Typed {
  const char* typed;
  const WrittenField& field;
  double meant;  // in the field's unit, from a published equivalent
  double area = 0.0;
};

TEST(TypedValue, EveryUnitAgreesWithPublishedEquivalents) {
  const Typed cases[] = {
      {"2.2 ksf", soil(1), 2200.0},
      {"1.1 tsf", soil(1), 2200.0},
      {"6894.757293168 Pa", soil(1), 144.0},       // 1 psi = 6894.757293168 Pa
      {"6.894757293168 kPa", soil(1), 144.0},
      {"0.006894757293168 MPa", soil(1), 144.0},
      {"1 kg/cm2", soil(1), 2048.1614},            // 1 kgf/cm2 = 98.0665 kPa
      {"15 psi", soil(1), 2160.0},
      {"0.015 ksi", soil(1), 2160.0},
      {"47.88025898 Pa", sign(3), 1.0},            // 1 psf = 47.88025898 Pa
      {"1500 lb", sign(3), 30.0, 50.0},            // a force over a panel of 50 sq ft
      {"0.1570874638 kN/m3", soil(2), 1.0},       // 1 pcf = 157.0874638 N/m3
      {"16.01846337 kg/m3", soil(2), 1.0},         // 1 lb/ft3 = 16.01846337 kg/m3 of mass
      {"1.9 g/cm3", soil(2), 118.61},
      {"1.9 SG", soil(2), 118.61},
      {"3.048 m", sign(1), 10.0},
      {"304.8 cm", sign(1), 10.0},
      {"3048 mm", sign(2), 10.0},
      {"36 in", sign(5), 3.0},
      {"9.290304 m2", sign(0), 100.0},             // 1 ft2 = 0.09290304 m2
      {"7200 sq in", sign(0), 50.0},
      {"0.5585053606 rad", soil(0), 32.0},
      {"0.7265425280 tan", soil(0), 36.0},
      {"150 %", soil(3), 1.5},
      {"0.5 reciprocal", soil(3), 2.0},
      {"32 deg", soil(0), 32.0},
      {"1500", soil(1), 1500.0},
  };
  for (const Typed& c : cases) {
    const KeyedValue keyed = keyTypedValue(c.typed, c.field, c.area);
    ASSERT_TRUE(keyed.ok) << c.typed << ": " << keyed.problem;
    // Rounded to what the field's columns hold: within half its last digit.
    EXPECT_NEAR(keyed.value, c.meant, std::fabs(c.meant) * 2e-6 + 0.5 * std::pow(10.0, -c.field.decimals))
        << c.typed;
    EXPECT_TRUE(readsBackAs(keyed.keyed, c.field.width, c.field.decimals, keyed.value)) << c.typed << " as "
                                                                                          << keyed.keyed;
    const std::string typed = c.typed;
    EXPECT_EQ(keyed.conversion.empty(), typed == "32 deg" || typed == "1500")
        << c.typed << ": " << keyed.conversion;
  }
}

TEST(TypedValue, TheConversionIsStatedAndTheNearestFloatKeyed) {
  const KeyedValue keyed = keyTypedValue("2.2 ksf", soil(1));
  ASSERT_TRUE(keyed.ok);
  EXPECT_EQ(keyed.value, 2200.0f);
  EXPECT_EQ(keyed.keyed, "2200.");
  EXPECT_EQ(keyed.conversion, "2.2 ksf = 2200 psf (1 ksf = 1000 psf; 1 kip = 1000 lbf)");
  // 12 kPa is 250.6252... psf: the float nearest it, keyed in the shortest text.
  const KeyedValue kpa = keyTypedValue("12 kPa", soil(1));
  ASSERT_TRUE(kpa.ok);
  EXPECT_EQ(kpa.value, static_cast<float>(12000.0 * 0.3048 * 0.3048 / 4.4482216152605));
  EXPECT_NE(kpa.conversion.find("1 ft = 0.3048 m, 1 lbf = 4.4482216152605 N"), std::string::npos) << kpa.conversion;
}

TEST(TypedValue, AnUnknownUnitOrNoNumberIsRefusedByName) {
  const KeyedValue furlongs = keyTypedValue("2.2 furlongs", sign(1));
  EXPECT_FALSE(furlongs.ok);
  EXPECT_NE(furlongs.problem.find("\"furlongs\""), std::string::npos) << furlongs.problem;
  EXPECT_NE(furlongs.problem.find("ft, in, m, cm, mm"), std::string::npos) << furlongs.problem;
  // A pressure's unit is no length's, and a force needs the card's area.
  EXPECT_FALSE(keyTypedValue("2 kPa", sign(1)).ok);
  EXPECT_FALSE(keyTypedValue("1500 lb", sign(3)).ok);
  EXPECT_FALSE(keyTypedValue("1500 lb", soil(1), 50.0).ok);  // a soil's strength is no force
  EXPECT_FALSE(keyTypedValue("ksf", soil(1)).ok);
  // Hostile text is shown, not passed on.
  const KeyedValue hostile = keyTypedValue("2 \x1b[31m", soil(1));
  EXPECT_FALSE(hostile.ok);
  EXPECT_EQ(hostile.problem.find('\x1b'), std::string::npos) << hostile.problem;
  // A comma among the digits is read neither way: both readings are named.
  const struct {
    const char* typed;
    const char* said;
  } commas[] = {
      {"1,500", "key 1500 (a comma between thousands) or 1.500 (a decimal comma)"},
      {"1,500 psf", "key 1500 (a comma between thousands) or 1.500 (a decimal comma)"},
      {"2,5", "key 2.5 (a decimal comma)"},
      {"12,25 ft", "key 12.25 (a decimal comma)"},
      {"-1,250", "key -1250 (a comma between thousands) or -1.250 (a decimal comma)"},
  };
  for (const auto& c : commas) {
    const KeyedValue keyed = keyTypedValue(c.typed, soil(1));
    EXPECT_FALSE(keyed.ok) << c.typed;
    EXPECT_NE(keyed.problem.find(c.said), std::string::npos) << c.typed << ": " << keyed.problem;
  }
  // A value no field's width holds.
  EXPECT_FALSE(keyTypedValue("123456.789", sign(1)).ok);
  // A conversion no text of the field holds is keyed as the nearest it
  // holds, and says so.
  const KeyedValue near = keyTypedValue("1.9 g/cm3", soil(2));
  ASSERT_TRUE(near.ok) << near.problem;
  EXPECT_TRUE(near.rounded);
  EXPECT_TRUE(readsBackAs(near.keyed, 8, 2, near.value));
  EXPECT_NE(near.conversion.find("keyed as " + near.keyed.substr(0, 6)), std::string::npos) << near.conversion;
}

}  // namespace
