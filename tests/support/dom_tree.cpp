#include "dom_tree.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <stdexcept>

#include "base/text_forms.h"

namespace {

constexpr std::array<std::string_view, 13> kVoidElements{"area", "base", "br",    "col",   "embed", "hr",   "img",
                                                          "input", "link", "meta", "source", "track", "wbr"};
constexpr std::array<std::string_view, 4> kRawTextElements{"script", "style", "noscript", "xmp"};


// The entities a serializer writes: the five of markup, a no-break space and
// numbered characters.
std::string decoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    const size_t end = text.find(';', i);
    if (end == std::string_view::npos) throw std::runtime_error("unended entity in the DOM");
    const std::string_view name = text.substr(i + 1, end - i - 1);
    if (name == "amp")
      out += '&';
    else if (name == "lt")
      out += '<';
    else if (name == "gt")
      out += '>';
    else if (name == "quot")
      out += '"';
    else if (name == "#39" || name == "apos")
      out += '\'';
    else if (name == "nbsp")
      appendUtf8(out, 0xA0);
    else if (!name.empty() && name[0] == '#')
      appendUtf8(out, static_cast<uint32_t>(name.size() > 1 && (name[1] == 'x' || name[1] == 'X')
                                                ? std::stoul(std::string(name.substr(2)), nullptr, 16)
                                                : std::stoul(std::string(name.substr(1)))));
    else
      throw std::runtime_error("unknown entity &" + std::string(name) + ";");
    i = end;
  }
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool isOneOf(std::string_view tag, const auto& list) { return std::find(list.begin(), list.end(), tag) != list.end(); }

void collectText(const DomNode& node, std::string& out, const std::function<bool(const DomNode&)>* skip) {
  if (node.tag.empty()) {
    out += node.text;
    return;
  }
  if (skip != nullptr && (*skip)(node)) return;
  for (const auto& child : node.children) collectText(*child, out, skip);
}

void collect(const DomNode& node, const std::function<bool(const DomNode&)>& pick,
             std::vector<const DomNode*>& out) {
  for (const auto& child : node.children) {
    if (child->tag.empty()) continue;
    if (pick(*child)) out.push_back(child.get());
    collect(*child, pick, out);
  }
}

}  // namespace

std::string DomNode::attribute(std::string_view name) const {
  for (const auto& [key, value] : attributes)
    if (key == name) return value;
  return {};
}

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

const DomNode* DomNode::byId(std::string_view id) const {
  const auto found = all([&](const DomNode& node) { return node.attribute("id") == id; });
  return found.empty() ? nullptr : found.front();
}

const DomNode* DomNode::first(std::string_view tag, std::string_view name) const {
  const auto found = all([&](const DomNode& node) {
    return (tag.empty() || node.tag == tag) && (name.empty() || node.hasClass(name));
  });
  return found.empty() ? nullptr : found.front();
}

std::unique_ptr<DomNode> parseDom(std::string_view html) {
  auto root = std::make_unique<DomNode>();
  root->tag = "#document";
  DomNode* current = root.get();
  const auto addText = [&](std::string_view raw, bool decode) {
    if (raw.empty()) return;
    auto node = std::make_unique<DomNode>();
    node->text = decode ? decoded(raw) : std::string(raw);
    node->parent = current;
    current->children.push_back(std::move(node));
  };
  size_t at = 0;
  while (at < html.size()) {
    const size_t open = html.find('<', at);
    if (open == std::string_view::npos) {
      addText(html.substr(at), true);
      break;
    }
    addText(html.substr(at, open - at), true);
    if (html.compare(open, 4, "<!--") == 0) {
      const size_t end = html.find("-->", open);
      at = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    if (html.compare(open, 2, "<!") == 0) {
      at = html.find('>', open) + 1;
      continue;
    }
    if (html.compare(open, 2, "</") == 0) {
      const size_t end = html.find('>', open);
      const std::string tag = lower(html.substr(open + 2, end - open - 2));
      // Close up to the matching element.
      DomNode* node = current;
      while (node != nullptr && node->tag != tag) node = node->parent;
      if (node != nullptr && node->parent != nullptr) current = node->parent;
      at = end + 1;
      continue;
    }
    // A start tag: its name, then attributes name="value" (quoted as a
    // serializer quotes them) or bare names.
    size_t i = open + 1;
    size_t nameEnd = i;
    while (nameEnd < html.size() && !std::isspace(static_cast<unsigned char>(html[nameEnd])) && html[nameEnd] != '>' &&
           html[nameEnd] != '/')
      ++nameEnd;
    auto element = std::make_unique<DomNode>();
    element->tag = lower(html.substr(i, nameEnd - i));
    i = nameEnd;
    for (;;) {
      while (i < html.size() && std::isspace(static_cast<unsigned char>(html[i]))) ++i;
      if (i >= html.size()) throw std::runtime_error("unended tag in the DOM");
      if (html[i] == '>') break;
      if (html[i] == '/') {
        ++i;
        continue;
      }
      size_t keyEnd = i;
      while (keyEnd < html.size() && html[keyEnd] != '=' && html[keyEnd] != '>' &&
             !std::isspace(static_cast<unsigned char>(html[keyEnd])))
        ++keyEnd;
      std::string key = lower(html.substr(i, keyEnd - i));
      std::string value;
      i = keyEnd;
      if (i < html.size() && html[i] == '=') {
        const char quote = html[i + 1];
        if (quote == '"' || quote == '\'') {
          const size_t close = html.find(quote, i + 2);
          value = decoded(html.substr(i + 2, close - i - 2));
          i = close + 1;
        } else {
          size_t valueEnd = i + 1;
          while (valueEnd < html.size() && html[valueEnd] != '>' &&
                 !std::isspace(static_cast<unsigned char>(html[valueEnd])))
            ++valueEnd;
          value = decoded(html.substr(i + 1, valueEnd - i - 1));
          i = valueEnd;
        }
      }
      element->attributes.emplace_back(std::move(key), std::move(value));
    }
    at = i + 1;
    element->parent = current;
    DomNode* added = element.get();
    current->children.push_back(std::move(element));
    if (isOneOf(added->tag, kVoidElements)) continue;
    if (isOneOf(added->tag, kRawTextElements)) {
      const std::string close = "</" + added->tag;
      size_t end = at;
      // The serialized raw text ends at the first end tag of its kind.
      for (;;) {
        end = html.find("</", end);
        if (end == std::string_view::npos || lower(html.substr(end, close.size())) == close) break;
        end += 2;
      }
      if (end == std::string_view::npos) end = html.size();
      current = added;
      addText(html.substr(at, end - at), false);
      current = added->parent;
      at = std::min(html.size(), html.find('>', end) + 1);
      continue;
    }
    current = added;
  }
  return root;
}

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
