// The words and letters of the sheet, once at the top of each deck.
#include "sheet/html_sink.h"

#include "base/text_forms.h"
#include "sheet/html_sink_layout.h"
#include "sheet/html_text.h"
#include "design/solver_constants.h"
#include "sheet/sign_design.h"

using namespace sheet_layout;

void HtmlSink::writeGlossary() {
  buffer_ +=
      "<details class=\"glossary\" open><summary>Words and letters on this sheet</summary><dl>\n"
      "<dt>A</dt><dd>the cohesion term of the soil, 4c &#247; cos &#966; (psf)</dd>\n"
      "<dt>B</dt><dd>the friction term of the soil, 4&#947; tan &#966; &#247; cos &#966; (pcf)</dd>\n"
      "<dt>K</dt><dd>the sign card's factor on the resistance of the soil above the point of rotation "
      "(no unit)</dd>\n"
      "<dt>H</dt><dd>the height from the ground line to the centre of the sign panel, where the wind load acts "
      "(ft)</dd>\n"
      "<dt>D</dt><dd>the embedment depth of the foundation below the ground line (ft); the report's DEPTH</dd>\n"
      "<dt>W</dt><dd>H + D, the lever arm of the load about the bottom of the foundation (ft)</dd>\n"
      "<dt>x, FLANGE</dt><dd>the depth of the point of rotation below the ground line (ft): the foundation "
      "turns about it; the root of the cubic P(x) = c3x&#179; + c2x&#178; + c1x + c0, between 0 and D</dd>\n"
      "<dt>R(x)</dt><dd>the resistance of the soil per foot of base width at the point of rotation (lb/ft)</dd>\n"
      "<dt>b, BASE</dt><dd>the base width that carries the factored load: AREA &#215; p &#215; S.F. &#247; R(x) "
      "(ft)</dd>\n"
      "<dt>S.F.</dt><dd>the safety factor on the soil card</dd>\n"
      "<dt>solver steps</dt><dd>depth +1: how often the depth was raised by " +
      plainNumber(kDepthIncrease.value()) +
      " ft because the cubic had no root between 0 and D or R(x) was not positive; target: how often it was moved "
      "by " +
      plainNumber(kTargetMove.value()) + " ft toward the target base (at most " + std::to_string(kSolverCountLimit) +
      " times); Newton: the steps of Newton's method at all depths together</dd>\n"
      "<dt>values</dt><dd>a sign's row gives each stored value in the fewest digits that read back to it, as "
      "the CSV does; the report line, the drawing and the plot give them as the report prints them (6.3999977 is "
      "the stored depth the report prints as 6.40); the working gives full precision</dd>\n"
      "</dl></details>\n";
}
