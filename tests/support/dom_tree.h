// The DOM of a sheet, read by libxml2's HTML parser from the checker's
// output or from a browser's serialization of it (--dump-dom): elements with
// their attributes and text, entities decoded, and what a reader of the page
// is asked to see.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct DomNode {
  std::string tag;   // lower case; empty for a text node
  std::string text;  // of a text node, decoded
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<std::unique_ptr<DomNode>> children;
  DomNode* parent = nullptr;

  std::string attribute(std::string_view name) const;
  bool hasClass(std::string_view name) const;
  // The text of every text node below, in order, as textContent gives it.
  std::string textContent() const;
  // The text below, leaving out the elements `skip` picks.
  std::string textWithout(const std::function<bool(const DomNode&)>& skip) const;
  // Every element below (not this one) that `pick` picks, in document order.
  std::vector<const DomNode*> all(const std::function<bool(const DomNode&)>& pick) const;
  std::vector<const DomNode*> byTag(std::string_view tag) const;
  std::vector<const DomNode*> byClass(std::string_view name) const;
  const DomNode* byId(std::string_view id) const;
  // The first element below with `tag` and class `name` (either may be empty).
  const DomNode* first(std::string_view tag, std::string_view name) const;
};

std::unique_ptr<DomNode> parseDom(std::string_view html);

// `text` with runs of blanks and line ends made one blank, and none at the ends.
std::string collapsed(std::string_view text);
