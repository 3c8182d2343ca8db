// The words a sheet names its deck by: SHA-256 against the published test
// vectors, and shell words that read back to every byte they were given.
#include <gtest/gtest.h>

#include <string>

#include "base/sha256.h"
#include "base/shell_words.h"

// The cases are the empty input, "abc", a two-block message, a longer one and a million 'a's.
TEST(Sha256, GivesThePublishedDigests) {
  struct Case {
    std::string bytes;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sha256Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
    // Fed in uneven pieces, across block edges, the same.
    Sha256 pieces;
    // Piece sizes run 1, 8, 15, … 92, 99, then 9, 16, … (step % 97 + 7), so the cuts fall at
    // varied points within and across 64-byte blocks; substr shortens the last piece, and empty
    // input feeds nothing before finish.
    for (size_t at = 0, step = 1; at < c.bytes.size(); at += step, step = step % 97 + 7)
      pieces.update(std::string_view(c.bytes).substr(at, step));
    EXPECT_EQ(hexDigest(pieces.finish()), c.digest) << c.bytes.size() << " bytes in pieces";
  }
}

// A bare safe name stays bare; spaces and shell signs go inside single quotes, and a quote is
// closed, escaped and reopened ('it'\''s.dat'); a newline, the bytes E2 80 AE and the lone byte FF
// take the $'…' form with \x escapes, while é stays within plain quotes; an empty word becomes ''.
TEST(ShellWords, QuoteHostileNamesSoThatNothingRunsOrHides) {
  struct Case {
    std::string word;
    const char* quoted;
  };
  const Case cases[] = {
      {"route-9.dat", "route-9.dat"},
      {"my deck.dat", "'my deck.dat'"},
      {"it's.dat", "'it'\\''s.dat'"},
      {"$(rm -rf ~).dat", "'$(rm -rf ~).dat'"},
      {"`id`;|&<>*?", "'`id`;|&<>*?'"},
      {"caf\xC3\xA9.dat", "'caf\xC3\xA9.dat'"},
      {"a\nb", "$'a\\x0ab'"},
      {"a\xE2\x80\xAE" "tad.exe", "$'a\\xe2\\x80\\xaetad.exe'"},
      {"\xFF'\\", "$'\\xff\\'\\\\'"},
      {"", "''"},
  };
  for (const Case& c : cases) EXPECT_EQ(shellQuoted(c.word), c.quoted) << c.word;
  // Here fileNameOf gives what follows the last slash, and a name without one, "-" too, is given
  // unchanged.
  EXPECT_EQ(fileNameOf("/home/a/decks/route-9.dat"), "route-9.dat");
  EXPECT_EQ(fileNameOf("route-9.dat"), "route-9.dat");
  EXPECT_EQ(fileNameOf("-"), "-");
}
