// Lengths typed in feet and inches: the value keyed is the one the same
// length typed in inches keys, the conversion names the typed text, and a
// text that is no such length, or a field that is no length, is left to
// the other readings or refused.
#include <gtest/gtest.h>

#include "keying/feet_and_inches.h"

namespace {

const WrittenField& height() { return kSignFields[1]; }
const WrittenField& targetBase() { return kSignFields[5]; }

TEST(FeetAndInches, KeysAsTheSameLengthInInches) {
  const struct {
    const char* spoken;
    const char* inches;
    float feet;  // by hand
  } cases[] = {{"2'-0\"", "24 in", 2.0f}, {"2'-6\"", "30 in", 2.5f}, {"3' 1.5\"", "37.5 in", 3.125f},
               {"0'9\"", "9 in", 0.75f}, {" 12'-0\" ", "144 in", 12.0f}};
  for (const auto& c : cases) {
    const std::optional<KeyedValue> spoken = keyFeetAndInches(c.spoken, targetBase());
    ASSERT_TRUE(spoken && spoken->ok) << c.spoken;
    const KeyedValue inches = keyTypedValue(c.inches, targetBase());
    EXPECT_EQ(spoken->keyed, inches.keyed) << c.spoken;
    EXPECT_FLOAT_EQ(spoken->value, c.feet) << c.spoken;
    EXPECT_EQ(spoken->conversion.find(std::string(c.spoken).substr(c.spoken[0] == ' ' ? 1 : 0, 4)), 0u)
        << spoken->conversion;
  }
}

TEST(FeetAndInches, OtherTextsAndFieldsAreNotItsOwn) {
  // No inches' mark, or no length: the other readings take them.
  for (const char* text : {"2'", "2.5 ft", "30 in", "2'6"}) EXPECT_FALSE(keyFeetAndInches(text, height())) << text;
  EXPECT_FALSE(keyFeetAndInches("2'-6\"", kSignFields[3]));  // an intensity
  // Its form, but no length: refused in words.
  for (const char* text : {"-2'-0\"", "x'-6\"", "2'-y\"", "'6\""}) {
    const std::optional<KeyedValue> keyed = keyFeetAndInches(text, height());
    ASSERT_TRUE(keyed) << text;
    EXPECT_FALSE(keyed->ok) << text;
    EXPECT_NE(keyed->problem.find("no length in feet and inches"), std::string::npos) << keyed->problem;
  }
}

}  // namespace
