/*
 * Builds an owned tree of DomNode from libxml2's HTML parse and answers queries on it by
 * depth-first walks. parseDom copies the parsed document under a "#document" root and frees
 * libxml2's tree, so the result keeps no libxml2 pointers. collectText gathers text, collect finds
 * elements, and every lookup by tag, class, id or both is a filter passed to all, which returns
 * matches in document order. byId and first keep only the first match.
 */
#include "dom_tree.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Text nodes are the ones with an empty tag. A skipped element drops itself and everything below
// it. The starting node is tested too, which is why textWithout starts from the children.
void collectText(const DomNode& node, std::string& out, const std::function<bool(const DomNode&)>* skip) {
  if (node.tag.empty()) {
    out += node.text;
    return;
  }
  if (skip != nullptr && (*skip)(node)) return;
  for (const auto& child : node.children) collectText(*child, out, skip);
}

// Visits elements only, parent before children, so a match is followed by its own matching
// descendants. The node the walk starts from is never added.
void collect(const DomNode& node, const std::function<bool(const DomNode&)>& pick,
             std::vector<const DomNode*>& out) {
  for (const auto& child : node.children) {
    if (child->tag.empty()) continue;
    if (pick(*child)) out.push_back(child.get());
    collect(*child, pick, out);
  }
}

}  // namespace

// The first attribute with that name wins. A missing attribute and an empty one both give the
// empty string.
std::string DomNode::attribute(std::string_view name) const {
  for (const auto& [key, value] : attributes)
    if (key == name) return value;
  return {};
}

// Splits the class attribute on single spaces only. For class="a  b" the pieces are "a", "" and
// "b", so hasClass("b") is true. A tab between two names keeps them as one piece.
bool DomNode::hasClass(std::string_view name) const {
  const std::string classes = attribute("class");
  size_t at = 0;
  while (at < classes.size()) {
    const size_t end = std::min(classes.find(' ', at), classes.size());
    if (std::string_view(classes).substr(at, end - at) == name) return true;
    at = end + 1;
  }
  return false;
}

std::string DomNode::textContent() const {
  std::string out;
  collectText(*this, out, nullptr);
  return out;
}

std::string DomNode::textWithout(const std::function<bool(const DomNode&)>& skip) const {
  std::string out;
  for (const auto& child : children) collectText(*child, out, &skip);
  return out;
}

std::vector<const DomNode*> DomNode::all(const std::function<bool(const DomNode&)>& pick) const {
  std::vector<const DomNode*> out;
  collect(*this, pick, out);
  return out;
}

std::vector<const DomNode*> DomNode::byTag(std::string_view tag) const {
  return all([&](const DomNode& node) { return node.tag == tag; });
}

std::vector<const DomNode*> DomNode::byClass(std::string_view name) const {
  return all([&](const DomNode& node) { return node.hasClass(name); });
}

// The whole subtree is searched before the first match is taken, so an id that occurs twice gives
// the earlier one in document order.
const DomNode* DomNode::byId(std::string_view id) const {
  const auto found = all([&](const DomNode& node) { return node.attribute("id") == id; });
  return found.empty() ? nullptr : found.front();
}

// An empty `tag` or `name` matches anything, so first("", "") is the first element below.
const DomNode* DomNode::first(std::string_view tag, std::string_view name) const {
  const auto found = all([&](const DomNode& node) {
    return (tag.empty() || node.tag == tag) && (name.empty() || node.hasClass(name));
  });
  return found.empty() ? nullptr : found.front();
}

namespace {

// Copies libxml2's node `from` and what is below it under `to`: elements
// with their attributes, and text (script and style text too); comments and
// the rest are left out.
void copyChildren(const xmlNode* from, DomNode& to) {
  for (const xmlNode* child = from->children; child != nullptr; child = child->next) {
    auto node = std::make_unique<DomNode>();
    // The pointer to the destination stays valid because each node is held by unique_ptr and never
    // moves.
    node->parent = &to;
    // CDATA is copied as plain text. A text node without content is skipped rather than kept
    // empty.
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
      if (child->content == nullptr) continue;
      node->text = reinterpret_cast<const char*>(child->content);
    } else if (child->type == XML_ELEMENT_NODE) {
      node->tag = reinterpret_cast<const char*>(child->name);
      for (const xmlAttr* attribute = child->properties; attribute != nullptr; attribute = attribute->next) {
        // With inLine 1, the value comes back with entity references replaced. The returned copy
        // is freed once it has been stored.
        xmlChar* value = xmlNodeListGetString(child->doc, attribute->children, 1);
        node->attributes.emplace_back(reinterpret_cast<const char*>(attribute->name),
                                      value != nullptr ? reinterpret_cast<const char*>(value) : "");
        xmlFree(value);
      }
      copyChildren(child, *node);
    } else {
      continue;
    }
    to.children.push_back(std::move(node));
  }
}

}  // namespace

// Parser errors and warnings are silenced, network access is refused, and the input is declared
// UTF-8. Only a null document throws; any other malformed input gives whatever tree libxml2 made
// of it.
std::unique_ptr<DomNode> parseDom(std::string_view html) {
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
      htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
                     HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
      &xmlFreeDoc);
  if (!document) throw std::runtime_error("the HTML parser made no document");
  auto root = std::make_unique<DomNode>();
  root->tag = "#document";
  // The document is walked as a node, so its top-level elements become the root's children. The
  // doctype, being neither element nor text, is left out.
  copyChildren(reinterpret_cast<const xmlNode*>(document.get()), *root);
  return root;
}

// Leading blanks vanish because `blank` is set only once something has been written. Trailing
// blanks vanish because the pending space is added only before the next other character. For "  a
// \n\t b  " the result is "a b".
std::string collapsed(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}
