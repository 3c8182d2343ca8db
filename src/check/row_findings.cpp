/*
 * Gathers, for each sign row, the warning and error kinds of its own card and of its problem's
 * control and soil cards, and writes them as space-separated text or as a JSON list of strings.
 * cardChecked relies on deck order: a control card clears the problem's kinds, soil cards add to
 * them, and each sign card starts from a copy of them.
 */
#include "check/row_findings.h"

#include <algorithm>

#include "check/table_sinks.h"

namespace {

// Notes are skipped, and a kind already held under the same card label is not added twice, so the
// order is that of first appearance.
void addKinds(std::vector<RowKind>& kinds, std::string_view card, std::span<const Finding> findings) {
  for (const Finding& finding : findings) {
    if (finding.severity == Severity::Note) continue;
    const RowKind kind{card, finding.kind};
    if (std::none_of(kinds.begin(), kinds.end(),
                     [&](const RowKind& k) { return k.card == kind.card && k.kind == kind.kind; }))
      kinds.push_back(kind);
  }
}

void appendKind(std::string& out, const RowKind& kind) {
  if (!kind.card.empty()) {
    out += kind.card;
    out += ':';
  }
  out += kindEntry(kind.kind).name;
}

}  // namespace

void RowFindings::cardChecked(const CheckedCard& card) {
  switch (card.view.role) {
    case CardRole::Control:
      problemKinds_.clear();
      addKinds(problemKinds_, "control", card.findings);
      break;
    case CardRole::Soil:
      addKinds(problemKinds_, "soil", card.findings);
      break;
    case CardRole::Sign:
      kinds_ = problemKinds_;
      addKinds(kinds_, "", card.findings);
      break;
    case CardRole::Skipped:
    case CardRole::Sentinel:
      break;
  }
}

void appendKindsText(std::string& out, const std::vector<RowKind>& kinds) {
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (i > 0) out += ' ';
    appendKind(out, kinds[i]);
  }
}

void appendKindsJson(std::string& out, const std::vector<RowKind>& kinds) {
  out += '[';
  std::string one;
  for (size_t i = 0; i < kinds.size(); ++i) {
    if (i > 0) out += ',';
    one.clear();
    appendKind(one, kinds[i]);
    appendJsonString(out, one);
  }
  out += ']';
}
