/*
 * Tests buildLayout, which walks a layout of literals, skips, text fields, fixed fields and record
 * breaks, takes field values in order, and hands each finished record to a callback as a
 * string_view. The build helper gathers those records so each test can compare the whole list. The
 * cases cover trailing skips that add no columns, trailing blanks that are kept, breaks that split
 * records, records of any length, and values that do not match their fields, which must throw
 * std::logic_error and hand nothing on. The writer must stay usable after such a throw.
 */
#include "report/record_layout.h"

#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Each call uses a fresh FixedFieldWriter, so no earlier record can leave columns behind, and the
// lists are copied into vectors that live through the buildLayout call.
std::vector<std::string> build(std::initializer_list<LayoutElement> elements,
                               std::initializer_list<FieldValue> values = {}) {
  const std::vector<LayoutElement> layout(elements);
  const std::vector<FieldValue> fieldValues(values);
  FixedFieldWriter writer;
  std::vector<std::string> records;
  // The callback copies each string_view into a std::string at once, so the result does not depend
  // on how long the writer's buffer lives.
  buildLayout(writer, RecordLayout{layout}, fieldValues,
              [&](std::string_view record) { records.emplace_back(record); });
  return records;
}

using Records = std::vector<std::string>;

TEST(RecordLayout, CountsSkippedColumnsOnlyWhenSomethingFollows) {
  // A trailing skip(5) adds nothing, so the record has three columns; skip(3) before "X" becomes
  // three blanks.
  EXPECT_EQ(build({literal("0"), literal("AB"), skip(5)}), Records{"0AB"});
  EXPECT_EQ(build({literal("0"), skip(3), literal("X")}), Records{"0   X"});
  // A record that starts with a skip has a blank carriage control.
  EXPECT_EQ(build({skip(4), literal("R")}), Records{"    R"});
  // A lone skip and an empty layout each still give one empty record, not zero records.
  EXPECT_EQ(build({skip(4)}), Records{""});
  EXPECT_EQ(build({}), Records{""});
}

TEST(RecordLayout, KeepsTrailingBlanksOfLiteralsAndFields) {
  EXPECT_EQ(build({literal("0"), literal("NO. ")}), Records{"0NO. "});
  // "A  " is three characters, right-justified to four as " A  ", and its own trailing blanks
  // stay.
  EXPECT_EQ(build({literal(" "), textField(4)}, {FieldValue::ofText("A  ")}), Records{"  A  "});
  EXPECT_EQ(build({literal(" "), textField(3)}, {FieldValue::ofText("   ")}), Records{"    "});
  // 2.0 in a 6.1 field is "   2.0", after the blank of the literal.
  EXPECT_EQ(build({literal(" "), fixedField(6, 1)}, {FieldValue::ofNumber(2.0f)}), Records{"    2.0"});
  // A lone blank literal is a record of one column: carriage control only.
  EXPECT_EQ(build({literal(" ")}), Records{" "});
}

TEST(RecordLayout, SplitsRecordsAtBreaksAndStartsEachBlank) {
  // Values are taken in field order across the breaks: "A", "B", then -1.25 in 5.2. The two breaks
  // in a row give an empty third record.
  const Records records = build({literal("0"), textField(1), textField(1), skip(2), fixedField(5, 2), recordBreak(),
                                 skip(2), literal("Z"), recordBreak(), recordBreak(), literal("1")},
                                {FieldValue::ofText("A"), FieldValue::ofText("B"), FieldValue::ofNumber(-1.25f)});
  EXPECT_EQ(records, (Records{"0AB  -1.25", "  Z", "", "1"}));
}

TEST(RecordLayout, HasNoUpperBoundOnTheRecordLength) {
  // "LONG" right-justified in five columns adds one more blank to the 300 skipped ones, so the
  // first record is 306 columns long.
  const Records records = build({literal("0"), skip(300), textField(5), recordBreak(), literal(" X")},
                                {FieldValue::ofText("LONG")});
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], "0" + std::string(301, ' ') + "LONG");
  EXPECT_EQ(records[1], " X");
}

TEST(RecordLayout, RefusesValuesThatDoNotMatchTheFields) {
  // The four kinds of mismatch are a missing value, a number for a text field, text for a fixed
  // field, and a value with no field left to take it.
  EXPECT_THROW(build({textField(2)}), std::logic_error);
  EXPECT_THROW(build({textField(2)}, {FieldValue::ofNumber(1.0f)}), std::logic_error);
  EXPECT_THROW(build({fixedField(5, 1)}, {FieldValue::ofText("1")}), std::logic_error);
  EXPECT_THROW(build({literal("0")}, {FieldValue::ofNumber(1.0f)}), std::logic_error);
  // Nothing is handed on before the mismatch is found.
  FixedFieldWriter writer;
  // The record ended by the break is complete, yet the test requires that it is not handed on once
  // the later field finds no value.
  const LayoutElement layout[] = {literal("0"), recordBreak(), fixedField(5, 1)};
  int handed = 0;
  EXPECT_THROW(buildLayout(writer, RecordLayout{layout}, {}, [&](std::string_view) { ++handed; }), std::logic_error);
  EXPECT_EQ(handed, 0);
  // A mismatch found after some fields are placed hands nothing on either,
  // and the writer's next layout starts clean.
  const LayoutElement line[] = {literal(" "), fixedField(5, 1), fixedField(5, 1), textField(2)};
  // tooMany has a fourth value after the last field, wrongKind gives a number to the text field,
  // and tooFew runs out at the second fixed field. The same writer and counter are used for all
  // three.
  const FieldValue tooMany[] = {FieldValue::ofNumber(1.0f), FieldValue::ofNumber(2.0f), FieldValue::ofText("AB"),
                                FieldValue::ofText("C")};
  const FieldValue wrongKind[] = {FieldValue::ofNumber(1.0f), FieldValue::ofNumber(2.0f), FieldValue::ofNumber(3.0f)};
  const FieldValue tooFew[] = {FieldValue::ofNumber(1.0f)};
  for (std::span<const FieldValue> values : {std::span<const FieldValue>(tooMany), std::span<const FieldValue>(wrongKind),
                                             std::span<const FieldValue>(tooFew)}) {
    EXPECT_THROW(buildLayout(writer, RecordLayout{line}, values, [&](std::string_view) { ++handed; }),
                 std::logic_error);
    EXPECT_EQ(handed, 0);
  }
  const FieldValue right[] = {FieldValue::ofNumber(-1.5f)};
  std::string record;
  // Only the first two elements are used, and -1.5 in 5.1 is " -1.5". The exact record shows that
  // the three failed builds left nothing in the writer.
  buildLayout(writer, RecordLayout{std::span<const LayoutElement>(line, 2)}, right,
              [&](std::string_view r) { record = r; });
  EXPECT_EQ(record, "  -1.5");
}

}  // namespace
