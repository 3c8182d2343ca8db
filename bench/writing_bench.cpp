// Field editing and result-line output: the per-sign cost of the report.
#include <benchmark/benchmark.h>
#include <fcntl.h>

#include <random>
#include <string>
#include <vector>

#include "report/fixed_field_writer.h"
#include "report/record_layout.h"
#include "report/report_layouts.h"
#include "report/report_writer.h"

namespace {

// Values of the magnitudes a report prints, with both signs.
std::vector<float> reportValues() {
  // The fixed seed gives every run the same 4096 values.
  std::mt19937 random(42);
  std::uniform_real_distribution<float> magnitude(0.0f, 3000.0f);
  std::vector<float> values(4096);
  // About one value in eight is negative, when the raw draw is a multiple of 8; magnitudes lie
  // between 0 and 3000.
  for (float& v : values) v = (random() % 8 == 0 ? -1.0f : 1.0f) * magnitude(random);
  return values;
}

void editFixedInto(benchmark::State& state) {
  const std::vector<float> values = reportValues();
  // The width and decimals come from each Args pair, which gives three field shapes.
  const int width = static_cast<int>(state.range(0));
  const int decimals = static_cast<int>(state.range(1));
  // Sixteen bytes covers the widest width asked for here, 13.
  char field[16];
  std::size_t i = 0;
  for (auto _ : state) {
    // Masking with 4095 cycles through the 4096 values without a division; this works only because
    // the count is a power of two.
    FixedFieldWriter::editFixedInto(field, values[i++ & 4095], width, decimals);
    benchmark::DoNotOptimize(field);
    // ClobberMemory keeps the writes into field from being dropped as dead stores.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(editFixedInto)->Args({13, 2})->Args({5, 1})->Args({8, 4});

void editFixedString(benchmark::State& state) {
  const std::vector<float> values = reportValues();
  std::size_t i = 0;
  // This is the same shape as the {13, 2} case above but returns a string, so the difference
  // between the two shows the cost of building that string.
  for (auto _ : state) benchmark::DoNotOptimize(FixedFieldWriter::editFixed(values[i++ & 4095], 13, 2));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(editFixedString);

// The exact path: many decimals, which the report never asks for.
void editFixedExact(benchmark::State& state) {
  const std::vector<float> values = reportValues();
  char field[64];
  std::size_t i = 0;
  for (auto _ : state) {
    // A width of 60 with 30 decimals forces the exact path, so field needs 64 bytes.
    FixedFieldWriter::editFixedInto(field, values[i++ & 4095], 60, 30);
    benchmark::DoNotOptimize(field);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(editFixedExact);

// The result line's shape, built without a file.
constexpr LayoutElement kResultShape[] = {literal(" "),     fixedField(5, 1),  fixedField(12, 2), fixedField(13, 2),
                                          fixedField(13, 2), fixedField(10, 1), fixedField(12, 2), fixedField(13, 2)};

void buildResultLine(benchmark::State& state) {
  const std::vector<float> values = reportValues();
  FixedFieldWriter writer;
  std::size_t i = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Seven values fill the seven fixed fields of the shape, in order; the leading literal takes
    // no value. Four of them vary on each pass and three stay constant.
    const FieldValue fields[] = {FieldValue::ofNumber(values[i & 4095]),       FieldValue::ofNumber(20.0f),
                                 FieldValue::ofNumber(values[(i + 1) & 4095]), FieldValue::ofNumber(30.0f),
                                 FieldValue::ofNumber(3.0f),                   FieldValue::ofNumber(values[(i + 2) & 4095]),
                                 FieldValue::ofNumber(values[(i + 3) & 4095])};
    ++i;
    // buildLayout hands each finished record to the callback, which adds up the bytes so the byte
    // rate reflects the real line lengths.
    buildLayout(writer, RecordLayout{kResultShape}, fields, [&](std::string_view record) {
      bytes += record.size();
      benchmark::DoNotOptimize(record.data());
    });
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(buildResultLine);

// Building and writing: one write(2) per line, to /dev/null.
void writeResultLineToNull(benchmark::State& state) {
  const std::vector<float> values = reportValues();
  // The writer takes over the descriptor opened on /dev/null, so each line's cost is building it
  // plus one write call.
  ReportWriter report(::open("/dev/null", O_WRONLY), "/dev/null", false);
  std::size_t i = 0;
  for (auto _ : state) {
    const SignInput sign{values[i & 4095], 20.0f, 5.0f, 30.0f, 3.0f, 0.0f};
    const SignResult result{values[(i + 1) & 4095], values[(i + 2) & 4095], values[(i + 3) & 4095]};
    ++i;
    writeResultLine(report, sign, result);
  }
  // The writer is closed only after the timed loop, so closing it is not part of the measured
  // time.
  report.close();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(writeResultLineToNull);

}  // namespace
