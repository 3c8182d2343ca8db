// Prints a hash of the shortest text of every STRIDE-th single-precision bit
// pattern, so that a build without the standard library's to_chars (the
// WebAssembly one) can be shown to write the very bytes of the native build,
// whose texts the suite compares with std::to_chars.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/decimal_numbers.h"

int main(int argc, char** argv) {
  const std::uint64_t stride = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
  if (stride == 0) return 2;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  const auto mix = [&hash](unsigned char byte) { hash = (hash ^ byte) * 1099511628211ull; };
  char text[kDecimalTextRoom];
  std::uint64_t count = 0;
  for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += stride, ++count) {
    const char* const end = writeShortest(text, text + sizeof text, floatOfBits(static_cast<std::uint32_t>(bits)));
    for (const char* at = text; at != end; ++at) mix(static_cast<unsigned char>(*at));
    mix(0xFF);
  }
  std::printf("%llu texts, hash %016llx\n", static_cast<unsigned long long>(count), static_cast<unsigned long long>(hash));
  return 0;
}
