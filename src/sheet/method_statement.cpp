/*
 * Builds the sheet's method section from a fixed HTML template. appendMethodStatement fills the
 * template's @...@ marks with numbers from the named constants of solver_constants.h, so the
 * statement reads whatever values those constants hold. It then inserts a "Basis of the method"
 * block just before the symbols list. That block is built from methodBasisParagraphs, which are
 * plain text and so are HTML-escaped on the way in. The template's own markup and entities go in
 * unchanged.
 */
#include "sheet/method_statement.h"

#include <string_view>

#include "design/solver_constants.h"
#include "sheet/html_text.h"
#include "sheet/sign_design.h"

namespace {

// The five @...@ marks must all be replaced before output, and @LIMIT@ appears twice. The <dl
// class="symbols"> tag is the anchor the basis block is inserted before. If that tag is renamed,
// find returns npos and the insert throws std::out_of_range.
constexpr std::string_view kMethod = R"html(<section class="method" id="method">
<h2>Method</h2>
<p>Each sign's foundation is taken as a rigid member embedded to the depth D in one uniform soil, with the ground
line level. The factored wind load F = AREA &#215; p &#215; S.F. acts horizontally at the height H above the ground
line, so its lever arm about the bottom of the foundation is W = H + D. The load turns the foundation about a point
at the depth x below the ground line (the report's FLANGE): above it the foundation presses on the soil of one face,
below it on the soil of the other. The soil resists with a pressure that grows with depth from the cohesion term
A = 4c &#247; cos &#966; and the friction term B = 4&#947; tan &#966; &#247; cos &#966;; the card's K scales the
resistance above the point of rotation. No axial load, self weight, layering or water table is taken into account.</p>
<p>For a depth D the balance of the foundation gives a cubic P(x) = c3x&#179; + c2x&#178; + c1x + c0 whose
coefficients depend on A, B, K, D and W. At each depth tried the program (1) requires P(D)&#183;c0 &lt; 0, a root
between 0 and D; (2) finds that root x by Newton's method from x&#8320; = D/3, stopping at a step of @NEWTON@ ft or
less; (3) requires the resistance per foot of base R(x) = A&#183;x&#183;K &#8722;
0.5&#183;B&#183;((x &#8722; D)&#178; &#8722; K&#183;x&#178;) to be positive; (4) takes the base b = F &#247; R(x).
When (1) or (3) fails the depth is raised by @INCREASE@ ft, at most @LIMIT@ times. With a target base the depth then moves by
@MOVE@ ft, deeper while the base is wider than the target and shallower while it is narrower, until the base is within
@TOLERANCE@ ft of the target, at most @LIMIT@ moves. Without a target the first depth that passes is taken: such a sign is a
<b>TRIAL</b>, the base at one depth, not a design: the sheet draws it smaller (in print not at all: its row and
verdict hold its numbers) and gives its plot and working only for designs. A design's drawing shows the load F at
the height H above the ground line and the foundation of base b embedded to D, turning about the point x; the cards
give no shape of panel or structure, and none is drawn.</p>
<p>A sign is <b>OK</b> only as a <b>DESIGN</b> (a target base) whose target is met, whose depth and base are within
what is built for signs, and at whose card no warning stands; otherwise its verdict gives the reasons. Each value
is stored in single precision and each formula evaluated in double, as the program does; the working shows the
stored values. Dimensions to build are rounded up to the step the sheet names.</p>
<dl class="symbols">
<dt>c, &#947;, &#966;, S.F.</dt><dd>the soil card's cohesion (psf), unit weight (pcf), friction angle (degrees) and
safety factor</dd>
<dt>AREA, p, K</dt><dd>the sign card's panel area (sq ft), wind pressure INTEN. (psf) and resistance factor (no unit)</dd>
<dt>F</dt><dd>the factored wind load AREA &#215; p &#215; S.F. (lb)</dd>
<dt>H, D, W</dt><dd>the height of the load above the ground line, the embedment depth, and H + D (ft)</dd>
<dt>A, B</dt><dd>the soil's cohesion term (psf) and friction term (pcf)</dd>
<dt>c3, c2, c1, c0</dt><dd>the coefficients of the cubic P(x) at the depth D (lb/ft&#179;, lb/ft&#178;, lb/ft, lb)</dd>
<dt>x</dt><dd>the depth of the point of rotation below the ground line, the root of P(x) (ft)</dd>
<dt>R(x)</dt><dd>the soil's resistance per foot of base width at x (lb/ft)</dd>
<dt>b</dt><dd>the base width that carries F (ft)</dd>
</dl>
<p class="ref">The method is set out in full in the user guide, chapter 1, &#8220;What the program computes&#8221;
(the soil terms, the cubic, the checks at one depth, depth increases, matching a target base), and the verdicts in
chapter 11, &#8220;The calculation sheet&#8221;.</p>
</section>
)html";

}  // namespace

std::vector<std::string> methodBasisParagraphs() {
  // This is the same plainNumber text the template's @TOLERANCE@ gets, so the statement and the
  // basis give one figure.
  const std::string tolerance = plainNumber(kTargetTolerance.value());
  // A hex escape runs on through any following hex digits. That is why the literals are split just
  // after an escape that precedes text such as "B"; otherwise the letter would join the escape.
  return {
      "The model. Each problem's soil is one homogeneous soil, the same at every depth, given by its soil card: "
      "cohesion c, unit weight \xCE\xB3, friction angle \xCF\x86" " and the safety factor S.F. The ground line is "
      "level. The foundation is rigid and turns about one point, at the depth x below the ground line. The soil's "
      "resistance is counted from the ground line down to the depth D: above the point of rotation a pressure of "
      "A + B\xC2\xB7z at the depth z, times K; below it a pressure of B\xC2\xB7(z \xE2\x88\x92 x) against it. The "
      "unit weight is used as keyed: the program knows no water table, so for a soil below the water the unit "
      "weight to key is its buoyant one.",
      "What the program checks. For the horizontal wind load F = AREA \xC3\x97 p \xC3\x97 S.F. at the height H, "
      "the depth D at which the cubic has a root x between 0 and D with a positive resistance R(x), and the base "
      "width b = F \xC3\xB7 R(x); with a target base, a depth whose base is within " + tolerance +
          " ft of it. What it does not check: the structural design of the shaft, post or footing (its "
          "reinforcement, bending and shear), settlement, torsion, axial loads and self weight, layered soil, "
          "sloping ground, frost, and the wind load itself, which it takes from the card.",
      "What K does. K multiplies the resistance of the soil above the point of rotation: R(x) = K\xC2\xB7(A\xC2\xB7x "
      "+ 0.5\xC2\xB7" "B\xC2\xB7x\xC2\xB2) \xE2\x88\x92 0.5\xC2\xB7" "B\xC2\xB7(D \xE2\x88\x92 x)\xC2\xB2, and so "
      "it enters every coefficient of the cubic but c0. K = 1 counts that resistance as it is, a larger K as that "
      "many times greater; with K = 0 nothing resists and the sign is missed. Users key K on the sign card, "
      "columns 28-33, as their agency's practice sets it; the checker warns of a K above 10.",
  };
}

void appendMethodStatement(std::string& out) {
  std::string method(kMethod);
  // Each search restarts at the start of the text, so every occurrence is replaced. The loop ends
  // only if the value does not itself contain the mark.
  const auto put = [&method](std::string_view mark, const std::string& value) {
    for (size_t at; (at = method.find(mark)) != std::string::npos;) method.replace(at, mark.size(), value);
  };
  put("@NEWTON@", plainNumber(kNewtonTolerance.value()));
  put("@INCREASE@", plainNumber(kDepthIncrease.value()));
  put("@MOVE@", plainNumber(kTargetMove.value()));
  put("@TOLERANCE@", plainNumber(kTargetTolerance.value()));
  // The count limit is an integer, written with to_string rather than plainNumber.
  put("@LIMIT@", std::to_string(kSolverCountLimit));
  // The basis beside the statement, before its symbols.
  std::string basis = "<div class=\"basis\"><h3>Basis of the method</h3>";
  // Each paragraph is escaped as text the sheet writes itself. Its UTF-8 symbols pass unchanged,
  // while any &, <, > or quote becomes an entity.
  for (const std::string& paragraph : methodBasisParagraphs()) {
    basis += "<p>";
    appendHtmlEscaped(basis, paragraph);
    basis += "</p>";
  }
  basis += "</div>\n";
  // The block lands after the prose paragraphs and before the symbols list.
  method.insert(method.find("<dl class=\"symbols\">"), basis);
  out += method;
}
