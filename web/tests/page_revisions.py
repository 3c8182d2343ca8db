"""An earlier revision beside the deck open: the page's changes are the
ones signfound-check --compare gives for the same two decks (same kinds, at
the same lines, in the same words and results), each leading to its card;
two identical decks have every result the same; a title with markup in it
is shown as text; a file that is no deck is refused and the deck stays."""
import json
import os
import shutil
import subprocess

from selenium.webdriver.common.by import By

from page_helpers import NATIVE, SOURCE, check, checked_count, open_file, shot, wait


def compared_count(driver):
    return int(driver.find_element(By.TAG_NAME, "body").get_attribute("data-compared") or 0)


def compare_with(driver, older):
    before = compared_count(driver)
    driver.find_element(By.ID, "older").send_keys(older)
    return wait(driver, lambda d: compared_count(d) > before, "the comparison with %s is shown" % older)


def shown_changes(driver):
    return driver.execute_script("""
        return [...document.querySelectorAll('#changes tbody tr')].map(
            (tr) => [...tr.children].map((c) => c.textContent));""")


def native_changes(older, newer):
    out = subprocess.run([os.path.join(NATIVE, "signfound-check"), "--compare", "--format=json", older, newer],
                         capture_output=True)
    return [json.loads(l) for l in out.stdout.decode("utf-8").splitlines()], out.returncode


def revised(lines):
    """route-9 revised: a comment above, a clay softened, a sign inserted,
    the third problem retitled with markup."""
    lines = list(lines)
    lines.insert(0, "A COMMENT ADDED ABOVE")
    at = lines.index("    0.0   1500.0   125.0   2.0")
    lines[at] = "    0.0   1200.0   125.0   2.0"
    lines.insert(at + 2, "150.0  20.00   4.00   30.00   3.0   4.00")
    title = [i for i, l in enumerate(lines) if l.startswith("*K710103")][0]
    lines[title] = "*K710103<img src=x onerror=alert(1)> SILTY SAND"
    return lines


def run_all(driver, work):
    folder = os.path.join(work, "revisions")
    os.makedirs(folder)
    older = os.path.join(folder, "route 9 rev A.dat")
    newer = os.path.join(folder, "route 9 rev B.dat")
    shutil.copy(os.path.join(SOURCE, "examples", "route-9.dat"), older)
    with open(older, encoding="latin1") as f:
        text = f.read().split("\n")
    with open(newer, "w", encoding="latin1") as f:
        f.write("\n".join(revised(text)))
    before = open_file(driver, newer)
    if not wait(driver, lambda d: checked_count(d) > before, "the revised deck is checked") or not compare_with(driver, older):
        return
    native, status = native_changes(older, newer)
    want = [[str(c["new_line"]), str(c["old_line"] or ""), c["kind"], c["problem"], str(c["sign"] or ""), c["what"]]
            for c in native]
    got = [row[:5] + row[7:] for row in shown_changes(driver)]
    check("the changes are signfound-check --compare's, line by line", status == 1 and got == want and len(want) >= 5,
          "\n  page:   %r\n  native: %r" % (got, want))
    moved = [c for c in native if c["kind"] == "result-moved"][0]
    row = [r for r in shown_changes(driver) if r[0] == str(moved["new_line"])][0]
    check("a moved result shows its base before and now",
          "base %s ft" % moved["old_base"] in row[5] and "base %s ft" % moved["new_base"] in row[6], repr(row))
    check("a title with markup is shown as its text",
          any("<img src=x" in r[7] for r in shown_changes(driver)) and not driver.find_elements(By.CSS_SELECTOR, "#changes img"))
    summary = driver.find_element(By.ID, "compare-summary").text
    check("the summary counts the changes and the results moved",
          summary.startswith("route 9 rev A.dat against route 9 rev B.dat: %d changes" % len(native)) and
          "results moved" in summary, summary)
    driver.execute_script("document.getElementById('revisions').scrollIntoView()")
    shot(driver, "11-comparison")
    driver.find_element(By.CSS_SELECTOR, "#changes button[data-line='%d']" % moved["new_line"]).click()
    check("a change leads to its card", driver.switch_to.active_element.get_attribute("id") == "card-input-%d" % moved["new_line"])

    # The cards are marked against the revision compared with, in words.
    marks = driver.execute_script("""
        return Object.fromEntries([...document.querySelectorAll('#cards .change:not([hidden])')].map(
            (m) => [Number(m.id.slice(7)), m.textContent]));""")
    def words(c):
        kind = c["kind"].replace("-", " ")
        if c["kind"] == "result-moved":
            return kind + ": "
        return c["what"] if c["what"].startswith(kind) else "%s: %s" % (kind, c["what"])
    want = {str(c["new_line"]): "Against route 9 rev A.dat, " + words(c) for c in native}
    check("each card the comparison names is marked Changed against the earlier revision, in its words",
          marks.keys() == want.keys() and all(marks[k].startswith(w) for k, w in want.items()) and
          all("base %s ft -> solved: " % c["old_base"] in marks[str(c["new_line"])] and
              marks[str(c["new_line"])].endswith("base %s ft." % c["new_base"])
              for c in native if c["kind"] == "result-moved"),
          "\n  page:   %r\n  native: %r" % (marks, want))
    shot(driver, "13-changed-against-revision")

    same = os.path.join(folder, "copy of rev B.dat")
    shutil.copy(newer, same)
    if compare_with(driver, same):
        check("two identical decks: no change, every result the same",
              not shown_changes(driver) and "0 changes; every result the same" in driver.find_element(By.ID, "compare-summary").text,
              driver.find_element(By.ID, "compare-summary").text)
    binary = os.path.join(folder, "drawing.dat")
    with open(binary, "wb") as f:
        f.write(bytes(range(256)) * 8)
    driver.find_element(By.ID, "older").send_keys(binary)
    wait(driver, lambda d: "drawing.dat" in d.find_element(By.ID, "status").text, "a file that is no deck is refused")
    check("a file that is no deck is refused as an earlier revision, the deck staying open",
          "is not a deck" in driver.find_element(By.ID, "status").text and
          driver.find_element(By.ID, "card-input-1").get_attribute("value") == "A COMMENT ADDED ABOVE")
