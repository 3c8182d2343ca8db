// SHA-256 of a byte stream, so that a sheet names the deck it was made from
// by its content: a copy edited later has another hash.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class Sha256 {
 public:
  Sha256();
  void update(std::string_view bytes);
  // The digest of everything updated so far; the object is spent.
  std::array<uint8_t, 32> finish();

 private:
  void block(const uint8_t* data);
  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> pending_{};
  size_t pendingSize_ = 0;
  uint64_t totalBytes_ = 0;
};

// The digest in 64 lower-case hexadecimal digits.
std::string hexDigest(const std::array<uint8_t, 32>& digest);

// The SHA-256 of `bytes`, in hexadecimal.
std::string sha256Hex(std::string_view bytes);
