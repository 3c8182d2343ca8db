// Prints, for each block of 2^24 single-precision bit patterns in the range
// asked for, a digest of (float) sin((double) a) and (float) cos((double) a)
// over every pattern a of the block: run on two builds, equal lines mean
// equal results for every angle of those blocks. A block that differs can
// be run again with --list to name its angles.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::uint32_t bitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: angle_digest FIRST_BLOCK END_BLOCK [--list]\n");
    return 2;
  }
  const std::uint32_t first = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const std::uint32_t end = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const bool list = argc > 3 && std::strcmp(argv[3], "--list") == 0;
  for (std::uint32_t block = first; block < end && block < 256; ++block) {
    std::uint64_t digest = 1469598103934665603ull;
    for (std::uint32_t low = 0; low < (1u << 24); ++low) {
      const std::uint32_t pattern = (block << 24) | low;
      float angle;
      std::memcpy(&angle, &pattern, sizeof angle);
      const std::uint32_t s = bitsOf(static_cast<float>(std::sin(static_cast<double>(angle))));
      const std::uint32_t c = bitsOf(static_cast<float>(std::cos(static_cast<double>(angle))));
      if (list) std::printf("%08x %08x %08x\n", pattern, s, c);
      digest = (digest ^ s) * 1099511628211ull;
      digest = (digest ^ c) * 1099511628211ull;
    }
    if (!list) std::printf("%u %016llx\n", block, static_cast<unsigned long long>(digest));
  }
  return 0;
}
