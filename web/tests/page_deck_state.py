"""The page's state belongs to one deck: a file refused changes nothing (the
deck open keeps its name, cards and findings, and saves as itself); a save
asked for takes its name and content from the deck open then, whatever opens
meanwhile; a line of megabytes is shown cut, not laid out whole, and saved
whole; a long file name reaches the saved table; a finding's quoted text
keeps its blanks on screen; a fault inside the module is said in words."""
import csv
import io
import os
import shutil
import subprocess
import sys

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_helpers import PAGE, SOURCE, card_input, check, checked_count, downloaded, open_file, page_state, wait


def status(driver):
    return driver.find_element(By.ID, "status").get_attribute("textContent")


def saved(driver, downloads, button, name):
    known = set(os.listdir(downloads))
    driver.find_element(By.ID, button).click()
    path = downloaded(downloads, name, known)
    if path is None:
        return None
    with open(path, "rb") as f:
        data = f.read()
    os.remove(path)
    return data


def refused_files_change_nothing(driver, work, downloads):
    deck = os.path.join(work, "route-9.dat")
    shutil.copy(os.path.join(SOURCE, "examples", "route-9.dat"), deck)
    before = open_file(driver, deck)
    if not wait(driver, lambda d: checked_count(d) > before, "route-9 is checked"):
        return
    before = checked_count(driver)
    card_input(driver, 1).send_keys(Keys.END, " EDITED")
    if not wait(driver, lambda d: checked_count(d) > before, "the edit is checked"):
        return
    with open(deck, "rb") as f:
        edited = f.read().split(b"\n")
    edited[0] += b" EDITED"
    edited = b"\n".join(edited)
    shown = page_state(driver)

    big = os.path.join(work, "big65.dat")
    with open(big, "wb") as f:
        f.truncate(68 * 1024 * 1024)
    zipped = os.path.join(work, "archive.dat")
    with open(zipped, "wb") as f:
        f.write(b"PK\x03\x04" + bytes(range(256)) * 40)
    table = os.path.join(work, "bad header.csv")
    with open(table, "w") as f:
        f.write("area,height\n12,abc\n")
    for path, said in ((big, "larger than any deck"), (zipped, "is not a deck"), (table, "could not be made into a deck")):
        name = os.path.basename(path)
        driver.find_element(By.ID, "file").send_keys(path)
        if not wait(driver, lambda d: name in status(d) and "route-9.dat stays open" in status(d),
                    "a refused " + name + " is said"):
            continue
        check("refused " + name + ": said, and the deck open is shown as it was",
              said in status(driver) and page_state(driver) == shown, status(driver))
    messages = [li.get_attribute("textContent") for li in driver.find_elements(By.CSS_SELECTOR, "#messages li")]
    check("a refused table's messages stand apart from the open deck's findings",
              messages and messages[0].startswith("bad header.csv:1:1: error:") and page_state(driver) == shown,
              repr(messages[:2]))
    got = saved(driver, downloads, "save-deck", "route-9.dat")
    check("after refused files the deck saves as itself, edited", got == edited, repr((got or b"")[:80]))
    got = saved(driver, downloads, "save-csv", "route-9.csv")
    rows = list(csv.DictReader(io.StringIO((got or b"").decode("utf-8"))))
    check("and its table names it", rows and all(r["deck"] == "route-9.dat" for r in rows), repr(rows[:1]))


def a_save_keeps_its_deck(driver, work, downloads):
    """Results (CSV) asked for a large deck, and another deck opened at once:
    the CSV saved is the large deck's, named after it."""
    big = os.path.join(work, "many signs.dat")
    subprocess.run([sys.executable, os.path.join(SOURCE, "bench", "gen_deck.py"), "typical", "60000", big], check=True)
    before = open_file(driver, big)
    if not wait(driver, lambda d: checked_count(d) > before, "a large deck is checked"):
        return
    signs = int(driver.execute_script("return document.getElementById('status').textContent.match(/(\\d+) signs/)[1]"))
    known = set(os.listdir(downloads))
    driver.find_element(By.ID, "save-csv").click()
    before = open_file(driver, os.path.join(SOURCE, "examples", "route-9.dat"))
    path = downloaded(downloads, "many signs.csv", known)
    wait(driver, lambda d: checked_count(d) > before and status(d).startswith("route-9.dat:"), "the deck opened next is checked")
    with open(path, "rb") if path else open(os.devnull, "rb") as f:
        rows = f.read().decode("utf-8").split("\r\n")
    check("a save takes its deck's name and content, whatever opens meanwhile",
          path is not None and len(rows) == signs + 2 and rows[1].startswith("many signs.dat,") and
          not [n for n in os.listdir(downloads) if n.startswith("route-9") and n not in known],
          "%s: %d rows for %d signs" % (path, len(rows), signs))
    if path:
        os.remove(path)


def a_long_line_is_shown_cut(driver, work, downloads):
    """A deck that is one line of 20 MB: read and cut by the worker, shown cut
    and read-only, saved whole."""
    deck = os.path.join(work, "one line.dat")
    content = b"*K710101" + b"9" * (20 * 1024 * 1024)
    with open(deck, "wb") as f:
        f.write(content)
    before = open_file(driver, deck)
    if not wait(driver, lambda d: checked_count(d) > before, "a deck of one long line is checked"):
        return
    card = card_input(driver, 1)
    note = driver.find_element(By.CSS_SELECTOR, "#card-1 .long")
    check("a line of megabytes is shown cut, read-only, and said so",
          len(card.get_attribute("value")) == 4096 and card.get_attribute("readonly") is not None and
          note.is_displayed() and "cannot be edited here" in note.text, note.text)
    check("and saved whole", saved(driver, downloads, "save-deck", "one line.dat") == content)


def a_long_name_is_kept(driver, work, downloads):
    name = "route 9 " + "widening " * 24 + "run 1.dat"
    deck = os.path.join(work, name)
    shutil.copy(os.path.join(SOURCE, "examples", "route-9.dat"), deck)
    before = open_file(driver, deck)
    if not wait(driver, lambda d: checked_count(d) > before, "a deck with a long name is checked"):
        return
    got = saved(driver, downloads, "save-csv", name[:40] + ".csv")
    rows = list(csv.DictReader(io.StringIO((got or b"").decode("utf-8"))))
    check("a name of %d characters is the saved table's deck" % len(name),
          rows and all(r["deck"] == name for r in rows), repr(rows[:1]))


def findings_keep_their_blanks(driver, work):
    deck = os.path.join(work, "blanks.dat")
    with open(deck, "wb") as f:
        f.write(b"*K710101BLANKS\n     32      0.0   115.0   2.0\n100.0  20.00   5.00   30.00   3.0   0.00\n99999\n")
    before = open_file(driver, deck)
    if not wait(driver, lambda d: checked_count(d) > before, "a deck with a quoted field is checked"):
        return
    quoted = [li for li in driver.find_elements(By.CSS_SELECTOR, "#findings li") if '"  ' in li.get_attribute("textContent")]
    check("a finding's quoted text shows with its blanks",
          quoted and all(li.get_attribute("textContent") in li.get_attribute("innerText") for li in quoted),
          repr([li.get_attribute("innerText") for li in quoted][:2]))


def run_all(driver, work, downloads):
    refused_files_change_nothing(driver, work, downloads)
    a_save_keeps_its_deck(driver, work, downloads)
    a_long_line_is_shown_cut(driver, work, downloads)
    a_long_name_is_kept(driver, work, downloads)
    findings_keep_their_blanks(driver, work)
    # Last: it loads the page afresh, with its memory bounded.
    a_module_fault_is_said(driver, work)


# Run in the worker before its own script: the module's memory may grow to
# 20 MB and no more, as a browser's may stop at any size.
LIMITED_MEMORY = """
(() => {
  const RealBlob = Blob;
  const limit = `(() => {
    const grow = WebAssembly.Memory.prototype.grow;
    WebAssembly.Memory.prototype.grow = function (pages) {
      if ((this.buffer.byteLength >> 16) + pages > 320) throw new RangeError('no more memory');
      return grow.call(this, pages);
    };
  })();`;
  window.Blob = function (parts, options) {
    if (options && options.type === 'text/javascript') parts = [limit].concat(parts);
    return new RealBlob(parts, options);
  };
})();
"""


def a_module_fault_is_said(driver, work):
    """The module out of memory midway through a check: the page says what
    failed and that the deck is unchanged, and works on."""
    added = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": LIMITED_MEMORY})
    try:
        driver.get("file://" + PAGE)
        if not wait(driver, lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true",
                    "the page with its memory bounded gets ready"):
            return
        deck = os.path.join(work, "many findings.dat")
        subprocess.run([sys.executable, os.path.join(SOURCE, "bench", "gen_deck.py"), "typical", "60000", deck], check=True)
        before = open_file(driver, deck)
        if not wait(driver, lambda d: checked_count(d) > before, "a deck of many findings is checked"):
            return
        driver.find_element(By.ID, "list-all").click()
        if wait(driver, lambda d: "failed" in status(d), "a fault in the module is said"):
            check("a fault in the module is said in words: what failed, and that the deck is unchanged",
                  status(driver).startswith("Checking many findings.dat failed: the page's module ran out of memory.") and
                  "The deck is unchanged" in status(driver) and "[object" not in status(driver), status(driver))
        before = open_file(driver, os.path.join(SOURCE, "examples", "route-9.dat"))
        check("after a fault the page works on",
              wait(driver, lambda d: checked_count(d) > before and status(d).startswith("route-9.dat:"),
                   "after a fault the page works on"), status(driver))
    finally:
        driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": added["identifier"]})
