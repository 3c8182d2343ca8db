// Deck text on its way into the sheet: markup, entities, quotes and bytes a
// reader cannot see come out as text to read, never as markup.
#include "sheet/html_text.h"
#include "sheet/title_block.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  std::string_view input;
  std::string_view expected;
};

template <void (*append)(std::string&, std::string_view)>
std::string run(std::string_view input) {
  std::string out = "[";  // what is already there stays
  append(out, input);
  return out + "]";
}

TEST(HtmlText, DeckTextIsEscapedAndItsUnseenBytesShown) {
  const Case cases[] = {
      {"<script>alert(1)</script>", "[&lt;script&gt;alert(1)&lt;/script&gt;]"},
      {"&lt;", "[&amp;lt;]"},
      {"\"Q\" 'A' & CO.", "[&quot;Q&quot; &#39;A&#39; &amp; CO.]"},
      {"A\tB", "[A<span class=\"byte\" title=\"tab, hexadecimal 09\">\\t</span>B]"},
      {"\x1A", "[<span class=\"byte\" title=\"control-Z, hexadecimal 1A\">\\x1A</span>]"},
      {"\r", "[<span class=\"byte\" title=\"carriage return, hexadecimal 0D\">\\r</span>]"},
      {"B\xC9TON", "[B<span class=\"byte\" title=\"byte above 127, hexadecimal C9\">\\xC9</span>TON]"},
      {std::string_view("\0", 1), "[<span class=\"byte\" title=\"control byte, hexadecimal 00\">\\x00</span>]"},
      {"a\\b", "[a\\b]"},
  };
  for (const Case& c : cases) EXPECT_EQ(run<appendDeckHtml>(c.input), c.expected) << c.input;
}

// One element per byte, so that the columns after it keep their place.
TEST(HtmlText, CardCellsGiveEveryByteOneCell) {
  const Case cases[] = {
      {"<&>\"'", "[&lt;&amp;&gt;&quot;&#39;]"},
      {"\t", "[<span class=\"nb\" title=\"tab, hexadecimal 09\">\xE2\x86\x92</span>]"},
      {"\x1A", "[<span class=\"nb\" title=\"control-Z, hexadecimal 1A\"><i>^Z</i></span>]"},
      {"\r", "[<span class=\"nb\" title=\"carriage return, hexadecimal 0D\"><i>^M</i></span>]"},
      {"\x7F", "[<span class=\"nb\" title=\"control byte, hexadecimal 7F\"><i>^?</i></span>]"},
      {"\xE9", "[<span class=\"nb\" title=\"byte above 127, hexadecimal E9\"><i>E9</i></span>]"},
      {"  1 ", "[  1 ]"},
  };
  for (const Case& c : cases) EXPECT_EQ(run<appendCardCells>(c.input), c.expected) << c.input;
}

// A deck's name ends up inside a CSS string inside a <style> element: no
// byte of it may end either.
TEST(HtmlText, CssStringsCannotEndTheStringOrTheStyleElement) {
  const Case cases[] = {
      {"route-9.dat", "[route-9.dat]"},
      {"a\"b", "[a\\22 b]"},
      {"</style><script>", "[\\3C /style\\3E \\3C script\\3E ]"},
      {"x'&y", "[x\\27 \\26 y]"},
      {"c:\\deck", "[c:\\5C \\5C deck]"},
      {"new\nline\xE9", "[new\\5C x0Aline\\5C xE9]"},
  };
  for (const Case& c : cases) EXPECT_EQ(run<appendCssString>(c.input), c.expected) << c.input;
}

TEST(HtmlText, TheSheetsOwnTextIsEscaped) {
  EXPECT_EQ(run<appendHtmlEscaped>("a < b & \"c\" 'd' > e"), "[a &lt; b &amp; &quot;c&quot; &#39;d&#39; &gt; e]");
  EXPECT_EQ(run<appendHtmlEscaped>("\xC2\xB0"), "[\xC2\xB0]");
}

// Option text of the title block: letters of any script pass; what would
// hide, reorder or forge text, and bytes that are not UTF-8, are shown.
TEST(HtmlText, OptionTextKeepsLettersAndShowsWhatWouldHideOrReorderText) {
  const Case cases[] = {
      {"Route 9 <b>", "Route 9 <b>"},  // escaped later, where it lands
      {"Zo\xC3\xAB M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC", "Zo\xC3\xAB M\xC3\xBCller \xE6\x9D\xB1\xE4\xBA\xAC"},
      {"\xF0\x9F\x9A\xA7", "\xF0\x9F\x9A\xA7"},                    // four bytes, U+1F6A7
      {"a\\b\tc\x1B[31m", "a\\\\b\\tc\\x1B[31m"},
      {"\xE2\x80\xAE" "evil", "\\u{202E}evil"},                 // right-to-left override
      {"\xE2\x80\x8Bzero", "\\u{200B}zero"},                 // zero-width space
      {"\xC2\x85next", "\\u{0085}next"},                      // a C1 control
      {"\xEF\xBB\xBF", "\\u{FEFF}"},
      {"\xC0\xAF", "\\xC0\\xAF"},                            // overlong
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},                  // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},        // beyond U+10FFFF
      {"\xE2\x82", "\\xE2\\x82"},                            // cut short
      {"\xFF", "\\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(shownOptionText(c.input), c.expected) << c.input;
  // In a page margin's CSS string nothing can end the string or the element.
  std::string css;
  appendCssText(css, shownOptionText("\"; } </style><script>"));
  EXPECT_EQ(css, "\\22 ; } \\3C /style\\3E \\3C script\\3E ");
}

}  // namespace
