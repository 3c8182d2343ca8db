// What the checker says about a deck: one finding at one place, numbered by
// kind from one catalogue.
#pragma once

#include <array>
#include <iterator>
#include <string>
#include <string_view>

#include "base/placed_message.h"
#include "check/message_template.h"

// Every kind of finding, from the one list in finding_kinds.def; the
// catalogue gives each its name (shown in brackets after the message), its
// severity, what its column points at and its title.
enum class FindingKind {
#define FINDING_KIND(kind, name, severity, place, title) kind,
#define FINDING_TEXT(kind, text, pattern)
#include "check/finding_kinds.def"
#undef FINDING_TEXT
#undef FINDING_KIND
};

inline constexpr int kFindingKindCount = 0
#define FINDING_KIND(kind, name, severity, place, title) +1
#define FINDING_TEXT(kind, text, pattern)
#include "check/finding_kinds.def"
#undef FINDING_TEXT
#undef FINDING_KIND
    ;

// What a finding's column points at.
enum class FindingPlace {
  Field,  // the field or byte in question
  Card,   // the card (or the deck) as a whole, at its first column
};

struct FindingKindEntry {
  FindingKind kind;
  std::string_view name;
  Severity severity;
  FindingPlace place;
  std::string_view title;  // what it is, for summaries
};

inline constexpr std::array<FindingKindEntry, kFindingKindCount> kFindingKinds{{
#define FINDING_KIND(kind, name, severity, place, title) \
  {FindingKind::kind, name, Severity::severity, FindingPlace::place, title},
#define FINDING_TEXT(kind, text, pattern)
#include "check/finding_kinds.def"
#undef FINDING_TEXT
#undef FINDING_KIND
}};

// The catalogue is indexed by kind.
constexpr bool catalogueFollowsEnum() {
  for (int i = 0; i < kFindingKindCount; ++i)
    if (static_cast<int>(kFindingKinds[static_cast<size_t>(i)].kind) != i) return false;
  return true;
}
static_assert(catalogueFollowsEnum());

constexpr const FindingKindEntry& kindEntry(FindingKind kind) { return kFindingKinds[static_cast<int>(kind)]; }

// Every text the messages are made of, from the same list: each names the
// kind it stands under and holds its template (message_template.h).
enum class FindingText {
#define FINDING_KIND(kind, name, severity, place, title)
#define FINDING_TEXT(kind, text, pattern) text,
#include "check/finding_kinds.def"
#undef FINDING_TEXT
#undef FINDING_KIND
};

struct FindingTextEntry {
  FindingText text;
  FindingKind kind;
  std::string_view pattern;
};

inline constexpr FindingTextEntry kFindingTexts[] = {
#define FINDING_KIND(kind, name, severity, place, title)
#define FINDING_TEXT(kind, text, pattern) {FindingText::text, FindingKind::kind, pattern},
#include "check/finding_kinds.def"
#undef FINDING_TEXT
#undef FINDING_KIND
};

constexpr bool textsFollowEnum() {
  for (size_t i = 0; i < std::size(kFindingTexts); ++i)
    if (static_cast<size_t>(kFindingTexts[i].text) != i) return false;
  return true;
}
static_assert(textsFollowEnum());

// Every template is well formed: a stray brace in the catalogue does not build.
constexpr bool textsWellFormed() {
  for (const FindingTextEntry& entry : kFindingTexts)
    if (!templateWellFormed(entry.pattern)) return false;
  return true;
}
static_assert(textsWellFormed());

constexpr std::string_view textTemplate(FindingText text) { return kFindingTexts[static_cast<size_t>(text)].pattern; }

// A finding is a placed message of a kind.
struct Finding : PlacedMessage {
  FindingKind kind = FindingKind::Context;
};

// Returns a finding of `kind` with the catalogue's severity.
inline Finding makeFinding(FindingKind kind, long line, long column, std::string message) {
  return Finding{{kindEntry(kind).severity, line, column, std::move(message)}, kind};
}

