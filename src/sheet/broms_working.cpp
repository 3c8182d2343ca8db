#include "sheet/broms_working.h"

#include <string_view>

#include "check/broms_note.h"
#include "sheet/broms_description.h"
#include "sheet/html_text.h"

// Works out Broms' figure for a solved design, prints its lines, and recomputes them to find
// failures. appendBromsWorking then renders the result as HTML: the reason when there is no
// figure; otherwise a method note, the table with failing lines marked, and a comparison with the
// design depth. The result of workBroms must be passed to appendBromsWorking.
BromsWorking workBroms(const SignDesign& design) {
  BromsWorking worked;
  // Early returns leave the working empty. appendBromsWorking tests the same design conditions,
  // and also hasDepth, before it reads the working.
  if (!design.solved() || !design.isDesign()) return worked;
  worked.broms = bromsDepth(design.sign, design.soil, design.outcome);
  if (!worked.broms.hasDepth()) return worked;
  const WorkingBlockDescription& block = bromsWorkingDescription(worked.broms.soilCase);
  worked.working.lines = printWorking(block, bromsWorkingValues(design, worked.broms));
  worked.working.failures = recomputePrinted(worked.working.lines, block);
  return worked;
}

void appendBromsWorking(std::string& out, const SignDesign& design, const BromsWorking& worked) {
  if (!design.solved() || !design.isDesign()) return;
  const BromsDepth& broms = worked.broms;
  out += "<div class=\"working broms\"><h4>Broms' depth, for comparison</h4>";
  if (!broms.hasDepth()) {
    out += "<p class=\"path\">No figure: ";
    // The reason text is escaped because it is placed in HTML.
    appendHtmlEscaped(out, bromsReason(broms.soilCase));
    out += ".</p></div>";
    return;
  }
  const bool sand = broms.soilCase == BromsCase::Cohesionless;
  out +=
      "<p class=\"path\">A rigid free-head shaft of the design's base b, under the factored load H at the "
      "height e, in ";
  out += sand ? "a sand (c = 0): passive pressure 3&#183;Kp&#183;&#947;&#183;z on the width, summed to the "
                "depth L where it balances H about the toe, a&#183;L&#179; = H&#183;(e + L) with "
                "Kp = tan&#178;(45&#176; + &#966;/2), here (1 + sin &#966;) &#247; (1 &#8722; sin &#966;); "
                "L is the root by Newton's method from above, whose last step &#916;L is shown from the "
                "iterate L&#8345; before it to L&#8345;&#8330;&#8321; (doubles, never stored), then stored as L"
              : "a clay (&#966; = 0): 9&#183;su on the width below the top 1.5&#183;b, which counts for nothing";
  out += " (Broms, 1964).</p>";
  out +=
      "<table class=\"work bromslines\"><thead><tr><th>quantity</th><th>formula</th><th>numbers put in</th>"
      "<th>value</th><th>unit</th></tr></thead><tbody>";
  const SignWorking& working = worked.working;
  size_t failure = 0;
  for (size_t i = 0; i < working.lines.size(); ++i) {
    // One cursor walks the failures beside the lines, so failures must be in ascending line order
    // with at most one per line, or later ones go unmarked.
    const bool fails = failure < working.failures.size() && working.failures[failure].line == i;
    if (fails) ++failure;
    appendWorkingLine(out, working.lines[i], !fails);
  }
  out += "</tbody></table><p class=\"note\">";
  if (!working.failures.empty()) {
    out += "<b class=\"norecompute\">";
    appendHtmlEscaped(out, recomputeWords(working, "Broms' working"));
    out += ".</b> ";
  }
  // The comparison is shown even when some lines failed to recompute.
  out += shallowerThanBroms(design.outcome.result, broms)
             ? "The design is shallower than Broms' depth: a difference of methods, not a slip; look at it again."
             : "The design is at least as deep as Broms' depth.";
  out += "</p></div>";
}
