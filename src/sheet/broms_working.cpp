#include "sheet/broms_working.h"

#include <string_view>

#include "check/broms_note.h"
#include "design/broms_depth.h"
#include "design/single_math.h"
#include "design/soil_coefficients.h"
#include "sheet/html_text.h"

namespace {

constexpr std::string_view kTimes = " &#215; ";
constexpr std::string_view kOver = " &#247; ";
constexpr std::string_view kMinus = " &#8722; ";

std::string n(float value) {
  const std::string text = plainNumber(value);
  return text[0] == '-' ? "(" + text + ")" : text;
}

// One line, in the markup of the deck's own working: quantity, formula,
// numbers put in, value, unit.
void line(std::string& out, std::string_view key, std::string_view symbol, std::string_view formula,
          const std::string& numbers, const std::string& value, std::string_view unit) {
  out += "<tr class=\"";
  out += key;
  out += "\"><th>";
  out += symbol;
  out += "</th><td class=\"f\">= ";
  out += formula;
  out += "</td><td class=\"n\">= ";
  out += numbers;
  out += "</td><td class=\"v\">= ";
  appendHtmlEscaped(out, value);
  out += "</td><td class=\"u\">";
  out += unit;
  out += "</td></tr>";
}

void sandLines(std::string& out, const SignDesign& design, const BromsDepth& broms) {
  const float radians = frictionAngleTerms(design.soil.frictionAngle).radians;
  line(out, "bphi", "&#966; (rad)", "&#966; &#215; 0.017453",
       n(design.soil.frictionAngle) + std::string(kTimes) + n(single::kDegreesToRadians.value()), plainNumber(radians),
       "");
  line(out, "bsin", "sin &#966;", "sin(&#966;)", "sin(" + n(radians) + ")", plainNumber(broms.sine), "");
  line(out, "bkp", "Kp", "(1 + sin &#966;) &#247; (1 &#8722; sin &#966;) = tan&#178;(45&#176; + &#966;/2)",
       "(1 + " + n(broms.sine) + ")" + std::string(kOver) + "(1" + std::string(kMinus) + n(broms.sine) + ")",
       plainNumber(broms.kp), "");
  line(out, "ba", "a", "0.5&#183;&#947;&#183;b&#183;Kp",
       "0.5" + std::string(kTimes) + n(design.soil.unitWeight) + std::string(kTimes) + n(broms.base) +
           std::string(kTimes) + n(broms.kp),
       plainNumber(broms.cubicFactor), "lb/ft&#179;");
  line(out, "bl", "L", "the root of a&#183;L&#179; = H&#183;(e + L)",
       n(broms.cubicFactor) + std::string(kTimes) + "L&#179; = " + n(broms.load) + std::string(kTimes) + "(" +
           n(broms.height) + " + L)",
       plainNumber(broms.depth), "ft");
}

void clayLines(std::string& out, const SignDesign& design, const BromsDepth& broms) {
  const std::string su = n(design.soil.cohesion), b = n(broms.base);
  line(out, "bf", "f", "H &#247; (9&#183;su&#183;b)",
       n(broms.load) + std::string(kOver) + "(9" + std::string(kTimes) + su + std::string(kTimes) + b + ")",
       plainNumber(broms.f), "ft");
  line(out, "bm", "M", "H&#183;(e + 1.5&#183;b + 0.5&#183;f)",
       n(broms.load) + std::string(kTimes) + "(" + n(broms.height) + " + 1.5" + std::string(kTimes) + b + " + 0.5" +
           std::string(kTimes) + n(broms.f) + ")",
       plainNumber(broms.moment), "lb&#183;ft");
  line(out, "bg", "g", "&#8730;(M &#247; (2.25&#183;b&#183;su))",
       "&#8730;(" + n(broms.moment) + std::string(kOver) + "(2.25" + std::string(kTimes) + b + std::string(kTimes) +
           su + "))",
       plainNumber(broms.g), "ft");
  line(out, "bl", "L", "1.5&#183;b + f + g", "1.5" + std::string(kTimes) + b + " + " + n(broms.f) + " + " + n(broms.g),
       plainNumber(broms.depth), "ft");
}

}  // namespace

void appendBromsWorking(std::string& out, const SignDesign& design) {
  if (!design.solved() || !design.isDesign()) return;
  const BromsDepth broms = bromsDepth(design.sign, design.soil, design.outcome);
  out += "<div class=\"working broms\"><h4>Broms' depth, for comparison</h4>";
  if (!broms.hasDepth()) {
    out += "<p class=\"path\">No figure: ";
    appendHtmlEscaped(out, bromsReason(broms.soilCase));
    out += ".</p></div>";
    return;
  }
  const bool sand = broms.soilCase == BromsCase::Cohesionless;
  out +=
      "<p class=\"path\">A rigid free-head shaft of the design's base b, under the factored load H at the "
      "height e, in ";
  out += sand ? "a sand (c = 0): passive pressure 3&#183;Kp&#183;&#947;&#183;z on the width, summed to the "
                "depth L where it balances H about the toe"
              : "a clay (&#966; = 0): 9&#183;su on the width below the top 1.5&#183;b, which counts for nothing";
  out += " (Broms, 1964).</p>";
  out +=
      "<table class=\"work\"><thead><tr><th>quantity</th><th>formula</th><th>numbers put in</th><th>value</th>"
      "<th>unit</th></tr></thead><tbody>";
  const SignInput& s = design.sign;
  line(out, "bh", "H", "AREA &#215; p &#215; S.F.",
       n(s.area) + std::string(kTimes) + n(s.intensity) + std::string(kTimes) + n(design.soil.safetyFactor),
       plainNumber(broms.load), "lb");
  if (sand)
    sandLines(out, design, broms);
  else
    clayLines(out, design, broms);
  const float depth = design.outcome.result.depth;
  line(out, "bratio", "D &#247; L", "the design's depth &#247; Broms' depth",
       n(depth) + std::string(kOver) + n(broms.depth), plainNumber(Single{double{depth} / broms.depth}.value()), "");
  out += "</tbody></table><p class=\"note\">";
  out += shallowerThanBroms(design.outcome.result, broms)
             ? "The design is shallower than Broms' depth: a difference of methods, not a slip; look at it again."
             : "The design is at least as deep as Broms' depth.";
  out += "</p></div>";
}
