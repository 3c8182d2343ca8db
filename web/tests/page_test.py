#!/usr/bin/python3
"""The page in headless Chromium, driven through WebDriver: a deck opened
through the file input shows the checker's findings; editing the field
removes its finding; the saved report is signfound's, byte for byte apart
from the run stamp; cards added and deleted, and a character no card holds
refused, leave the page showing what a fresh open of the edited deck shows;
hostile deck text and file names stay text; a file that is no deck gets a
clear message, and a table that is no deck's gets signfound-deck's messages
naming it as its file; Cancel stops a long check; "Open sheet to print"
shows the styled sheet in a tab of its own, with the title block's agency;
a long deck's sheet is offered in the parts the checker's sheet lists, and
the part chosen is the sheet opened and saved; and no request leaves the
page.

usage: page_test.py PAGE NATIVE_BUILD SOURCE_DIR [SCREENSHOT_DIR]
Prints "N passed, N failed"; exits 1 when any check fails.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

import page_deck_state
import page_form
import page_provenance
import page_revisions
import page_units
from page_helpers import (LIMIT, NATIVE, PAGE, SOURCE, card_input, check, checked_count, downloaded,
                          native_findings, native_report, open_file, page_state, results, shot, unstamped, wait)

def main():
    work = tempfile.mkdtemp(prefix="signfound-page-")
    profile = os.path.join(work, "profile")
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads)
    options = webdriver.ChromeOptions()
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, "--window-size=1200,1600",
                 # Any host name resolves nowhere: a request could not leave even if one were made.
                 "--host-resolver-rules=MAP * ~NOTFOUND"):
        options.add_argument(flag)
    # Pop-ups are blocked as in a user's browser: a tab opens only where a click allows it.
    options.add_experimental_option("excludeSwitches", ["disable-popup-blocking"])
    # Every save is a download of its own: none is held back as one too many.
    options.add_experimental_option("prefs", {"profile.default_content_setting_values.automatic_downloads": 1})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_page_load_timeout(LIMIT)
    driver.set_script_timeout(LIMIT)
    try:
        driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
        run(driver, work, downloads)
    finally:
        requests = []
        for entry in driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                requests.append(message["params"]["request"]["url"])
        outside = [u for u in requests if not u.startswith(("file:", "data:", "blob:"))]
        check("no request leaves the page", not outside, ", ".join(outside[:5]))
        refused = [e["message"] for e in driver.get_log("browser") if "Content Security Policy" in e["message"]]
        check("nothing the page does is refused by its own policy", not refused, "; ".join(refused[:3]))
        driver.quit()
        shutil.rmtree(work, ignore_errors=True)


def run(driver, work, downloads):
    driver.get_log("performance")  # the browser's own start-up pages before ours
    driver.get("file://" + os.path.abspath(PAGE))
    if not wait(driver, lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true", "the page gets ready"):
        return
    check("the page gets ready", True)

    # A deck through the file input: the checker's findings, each at its card.
    deck = os.path.join(work, "mistakes.dat")
    shutil.copy(os.path.join(SOURCE, "examples", "mistakes.dat"), deck)
    before = open_file(driver, deck)
    if not wait(driver, lambda d: checked_count(d) > before, "the deck is checked"):
        return
    shown = [li.get_attribute("textContent") for li in driver.find_elements(By.CSS_SELECTOR, "#findings li")]
    expected = native_findings(deck, "mistakes.dat")
    check("the page shows the checker's findings", shown == expected and len(expected) > 3,
          "\n  page:   %r\n  native: %r" % (shown[:3], expected[:3]))
    card9 = driver.find_element(By.ID, "card-9")
    check("the implied decimals finding stands at its card",
          "Column 1: warning: the friction angle field" in card9.find_element(By.CLASS_NAME, "findings").text)
    check("a deck whose sheet prints at once offers no parts of it",
          not driver.find_element(By.ID, "sheet-part-choice").is_displayed() and
          not driver.find_element(By.ID, "sheet-part-hint").is_displayed())
    # Each field's box stands under its own columns of the ruler (a box
    # placed in its own small letters' ch stood left of them and narrower).
    misplaced = driver.execute_script("""
      const card = document.getElementById('card-9');
      const text = card.querySelector('.ruler').firstChild;
      const range = document.createRange();
      range.setStart(text, 81);
      range.setEnd(text, 161);
      const line = range.getBoundingClientRect();
      const ch = line.width / 80;
      const wrong = [];
      for (const box of card.querySelectorAll('.box')) {
        const [first, last] = box.title.match(/columns (\\d+)–(\\d+)/).slice(1).map(Number);
        const at = box.getBoundingClientRect();
        if (Math.abs(at.left - (line.left + (first - 1) * ch)) > 1.5 ||
            Math.abs(at.width - (last - first + 1) * ch) > 1.5) wrong.push(box.title);
      }
      return wrong.length ? wrong : (card.querySelectorAll('.box').length ? [] : ['no box']);""")
    check("each field's box stands under its columns of the ruler", misplaced == [], repr(misplaced))
    shot(driver, "1-deck-opened")

    # Editing the field in place removes its finding.
    field = card9.find_element(By.TAG_NAME, "input")
    before = checked_count(driver)
    field.clear()
    field.send_keys("   32.0      0.0   115.0   2.0")
    if wait(driver, lambda d: checked_count(d) > before and "friction angle" not in
            d.find_element(By.ID, "card-9").find_element(By.CLASS_NAME, "findings").text, "editing removes the finding"):
        check("editing removes the finding", True)
    shot(driver, "2-edited")

    # The saved deck and report: the report is signfound's for the saved deck.
    driver.find_element(By.ID, "save-deck").click()
    driver.find_element(By.ID, "save-report").click()
    saved_deck = os.path.join(downloads, "mistakes.dat")
    saved_report = os.path.join(downloads, "mistakes.rpt")
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline and not (os.path.exists(saved_deck) and os.path.exists(saved_report)):
        time.sleep(0.1)
    if os.path.exists(saved_deck) and os.path.exists(saved_report):
        with open(saved_deck, "rb") as f:
            deck_bytes = f.read()
        with open(deck, "rb") as f:
            original = f.read().split(b"\n")
        original[8] = b"   32.0      0.0   115.0   2.0"
        check("the saved deck is the edited deck, byte for byte", deck_bytes == b"\n".join(original))
        with open(saved_report, "rb") as f:
            page_report = f.read()
        native = native_report(saved_deck, work)
        check("the saved report is signfound's apart from the run stamp", unstamped(page_report) == unstamped(native) and len(native) > 100,
              "%d bytes against %d" % (len(page_report), len(native)))
    else:
        check("the deck and the report are saved", False, "no download")

    edit_cards(driver, work, downloads, deck)
    page_provenance.run_all(driver, work, downloads)

    # Hostile text in a deck and in its name stays text.
    hostile_name = os.path.join(work, '<img src=x onerror="document.body.dataset.pwned=1">.dat')
    with open(hostile_name, "wb") as f:
        f.write(b'*K710101<script>document.body.dataset.pwned=2</script>\n'
                b'   30.0      0.0   115.0   2.0\n'
                b'"><img src=x onerror="document.body.dataset.pwned=3">\n'
                b'100.0  20.00   5.00   30.00   3.0   0.00\n99999\n')
    before = open_file(driver, hostile_name)
    if wait(driver, lambda d: checked_count(d) > before, "the hostile deck is checked"):
        body = driver.find_element(By.TAG_NAME, "body")
        check("hostile text runs nothing", body.get_attribute("data-pwned") is None)
        check("hostile text makes no element", not driver.find_elements(By.CSS_SELECTOR, "main img, main script"))
        check("the hostile file name is shown as text",
              'onerror="document.body.dataset.pwned=1">.dat' in driver.find_element(By.ID, "status").get_attribute("textContent"))
        check("the hostile card is shown as text", driver.find_element(By.CSS_SELECTOR, "#card-1 input").get_attribute("value").endswith("</script>"))
        try:
            driver.switch_to.alert
            check("no dialog opens", False)
        except NoAlertPresentException:
            check("no dialog opens", True)
        shot(driver, "3-hostile")

    # A file that is no deck: a clear message, nothing shown as cards.
    binary = os.path.join(work, "drawing.png")
    with open(binary, "wb") as f:
        f.write(bytes(range(256)) * 8)
    driver.find_element(By.ID, "file").send_keys(binary)
    if wait(driver, lambda d: "is not a deck" in d.find_element(By.ID, "status").text, "a file that is no deck is named so"):
        check("a file that is no deck is named so", True)
    shot(driver, "4-not-a-deck")

    cancel_a_long_check(driver, work)

    # A table becomes a deck as signfound-deck writes it.
    before = open_file(driver, os.path.join(SOURCE, "examples", "route-9.csv"))
    if wait(driver, lambda d: checked_count(d) > before, "a table is opened"):
        rows = driver.find_elements(By.CSS_SELECTOR, "#results tbody tr")
        native = subprocess.run([os.path.join(NATIVE, "signfound-deck"), os.path.join(SOURCE, "examples", "route-9.csv")], capture_output=True).stdout
        cards = [c.get_attribute("value") for c in driver.find_elements(By.CSS_SELECTOR, "#cards input")]
        check("a table becomes signfound-deck's deck", cards == native.decode("latin1").rstrip("\n").split("\n") and len(rows) > 0,
              "%r against %r" % (cards[:2], native[:100]))
        shot(driver, "5-table")

    # A table that cannot be made into a deck: signfound-deck's messages, naming the user's file.
    bad_table = os.path.join(work, "-o signs 2.csv")
    with open(bad_table, "w") as f:
        f.write("area,height\n12,abc\n")
    driver.find_element(By.ID, "file").send_keys(bad_table)
    if wait(driver, lambda d: "could not be made into a deck" in d.find_element(By.ID, "status").text,
            "a table that is no deck's is named so"):
        messages = [li.get_attribute("textContent") for li in driver.find_elements(By.CSS_SELECTOR, "#messages li")]
        check("a table's messages name it as its file, and never the worker's",
              bool(messages) and messages[0].startswith("-o signs 2.csv:1:1: error: the header row lacks") and
              not any("/w/" in m for m in messages), repr(messages))

    open_sheet_to_print(driver, work)
    print_in_parts(driver, work, downloads)
    page_form.form_view(driver, work)
    page_units.run_all(driver, work)
    page_revisions.run_all(driver, work)
    page_deck_state.run_all(driver, work, downloads)


def cancel_a_long_check(driver, work):
    """A deck long enough that its check is still running when Cancel shows:
    Cancel stops it and says so, the earlier deck's results go, and the
    page works on (the table opened next is checked by the worker started
    in its place)."""
    big = os.path.join(work, "long.dat")
    subprocess.run([sys.executable, os.path.join(SOURCE, "bench", "gen_deck.py"), "typical", "300000", big], check=True)
    before = open_file(driver, big)
    if not wait(driver, lambda d: d.find_element(By.ID, "cancel").is_displayed() and
                d.find_element(By.ID, "status").text.startswith("Checking long.dat"), "Cancel shows during a long check"):
        return
    driver.find_element(By.ID, "cancel").click()
    if wait(driver, lambda d: d.find_element(By.ID, "status").text.startswith("Cancelled: the deck is not checked"),
            "Cancel stops a long check"):
        check("Cancel stops a long check, and is hidden again",
              checked_count(driver) == before and not driver.find_element(By.ID, "cancel").is_displayed())
        # The deck opened before it had findings: none of them stays beside these cards.
        check("no earlier deck's findings or rows stay on show",
              not driver.find_elements(By.CSS_SELECTOR, "#findings li, #results tr"))


def open_sheet_to_print(driver, work):
    """"Open sheet to print" opens the checker's sheet of the deck shown in a
    tab of its own, styled: the sheet's style element and style attributes
    are applied, not refused by the policy the tab takes from the page. The
    sheet and the re-keying's messages name the deck as its file is named,
    even a name like an option."""
    deck = os.path.join(work, "--cards sheet-deck.dat")
    shutil.copy(os.path.join(SOURCE, "examples", "mistakes.dat"), deck)
    before = open_file(driver, deck)
    if not wait(driver, lambda d: checked_count(d) > before, "the deck of the sheet is checked"):
        return
    page = driver.current_window_handle
    driver.get_log("browser")  # only what the sheet's tab says below
    # The agency, as hostile text, goes to the sheet's title block as the other details do.
    agency = 'District 4 <b>&amp;</b> "Route" --lines=1-2'
    driver.find_element(By.CSS_SELECTOR, "#title-block summary").click()
    driver.find_element(By.ID, "tb-agency").send_keys(agency)
    driver.find_element(By.ID, "open-sheet").click()
    if not wait(driver, lambda d: len(d.window_handles) > 1, "the sheet opens in a tab of its own"):
        return
    driver.switch_to.window([h for h in driver.window_handles if h != page][0])
    try:
        if not wait(driver, lambda d: d.current_url.startswith("blob:") and
                    d.execute_script("return document.readyState") == "complete", "the sheet is shown in its tab"):
            return
        seen = driver.execute_script("""
            const generator = document.querySelector('meta[name=generator]');
            const body = getComputedStyle(document.body);
            const styled = [...document.querySelectorAll('[style]')];
            const agency = document.querySelector('table.titleblock tr.agency td');
            return {generator: generator && generator.content, title: document.title,
                    agency: agency && agency.textContent, signs: document.querySelectorAll('tbody.sign').length,
                    sheets: document.styleSheets.length, maxWidth: body.maxWidth, fontSize: body.fontSize,
                    attributes: styled.length, applied: styled.filter((e) => e.style.length > 0).length};""")
        check("the tab shows the checker's sheet of the deck, named as its file",
              (seen["generator"] or "").startswith("signfound-check ") and
              seen["title"] == "Calculation sheet: --cards sheet-deck.dat", repr(seen))
        check("the agency reaches the sheet's title block as text, the whole deck's sheet still",
              seen["agency"] == agency and seen["signs"] > 2, repr(seen))
        # The sheet's own rules (body at most 1000px wide, 14px type) against
        # the browser's (no width limit, 16px).
        check("the sheet's style element is applied", seen["sheets"] >= 1 and seen["maxWidth"] == "1000px" and
              seen["fontSize"] == "14px", repr(seen))
        # The field boxes of the card images are placed by style attributes;
        # a refused attribute leaves its element no declaration.
        check("the sheet's style attributes are applied", seen["attributes"] > 0 and
              seen["applied"] == seen["attributes"], repr(seen))
        refused = [e["message"] for e in driver.get_log("browser") if "Content Security Policy" in e["message"]]
        check("nothing in the sheet's tab is refused by the policy", not refused, "; ".join(refused[:2]))
        shot(driver, "6-sheet")
    finally:
        driver.close()
        driver.switch_to.window(page)

    # A second sheet replaces the first as the one kept for a tab, and shows as well.
    driver.find_element(By.ID, "open-sheet").click()
    if wait(driver, lambda d: len(d.window_handles) > 1, "a second sheet opens in a tab of its own"):
        driver.switch_to.window([h for h in driver.window_handles if h != page][0])
        try:
            if wait(driver, lambda d: d.current_url.startswith("blob:") and
                    d.execute_script("return document.readyState") == "complete", "the second sheet is shown"):
                check("a second sheet is shown in its tab", driver.title == "Calculation sheet: --cards sheet-deck.dat",
                      driver.title)
        finally:
            driver.close()
            driver.switch_to.window(page)

    # The re-keying's messages name the deck as its file is named too.
    driver.find_element(By.ID, "save-rekeyed").click()
    if wait(driver, lambda d: "re-keyed deck of --cards sheet-deck.dat was not written" in d.find_element(By.ID, "status").text,
            "a deck warned of is not re-keyed"):
        said = [li.get_attribute("textContent") for li in driver.find_elements(By.CSS_SELECTOR, "#messages li")]
        check("the re-keying's messages name the deck as its file, and never the worker's", len(said) > 1 and
              all(line.startswith("--cards sheet-deck.dat:") or line.startswith("signfound-deck: ") for line in said) and
              said[-1].startswith("signfound-deck: ") and not any("/w/" in line for line in said),
              repr(said[:2] + said[-2:]))


def shown_sheet(driver, page, what):
    """Switches to the sheet's tab once it has loaded; None if it never does."""
    if not wait(driver, lambda d: len(d.window_handles) > 1, what):
        return None
    driver.switch_to.window([h for h in driver.window_handles if h != page][0])
    if not wait(driver, lambda d: d.current_url.startswith("blob:") and
                d.execute_script("return document.readyState") == "complete", what):
        return None
    return driver.execute_script(
        "return {title: document.title, signs: [...document.querySelectorAll('tbody.sign')].map((e) => e.id)};")


def native_parts(deck):
    """The parts the checker's whole sheet of `deck` lists, as rows of its
    table and as the page's choice names them, and the lines of its signs."""
    native = subprocess.run([os.path.join(NATIVE, "signfound-check"), "--format=html", deck],
                            capture_output=True).stdout.decode("utf-8")
    listed = re.findall(r'<tr><td>(\d+)</td><td>(\d+)\u2013(\d+)</td><td>(.*?)</td><td>(\d+)</td>'
                        r'<td class="t"><code>--lines=', native)
    problems = lambda text: ("no problem" if "none" in text else
                             ("problems " if "\u2013" in text else "problem ") + text)
    expected = ["the whole deck"] + ["part %s: lines %s\u2013%s, %s, %s sign%s" % (
        n, a, b, problems(p), signs, "" if signs == "1" else "s") for n, a, b, p, signs in listed]
    sign_lines = [int(line) for line in re.findall(r'<tbody class="sign [^"]*" id="d1-L(\d+)"', native)]
    return listed, expected, sign_lines


def print_in_parts(driver, work, downloads):
    """A deck of more signs than a part holds: the page offers the parts
    that the checker's own whole sheet lists, the part chosen is the sheet
    opened and saved, and an edit keeps the choice only while its lines are
    still a part."""
    deck = os.path.join(work, "long route.dat")
    subprocess.run([sys.executable, os.path.join(SOURCE, "bench", "gen_deck.py"), "mixed", "1200", deck], check=True)
    listed, expected, sign_lines = native_parts(deck)
    before = open_file(driver, deck)
    if not wait(driver, lambda d: checked_count(d) > before, "a long deck is checked"):
        return
    choice = driver.find_element(By.ID, "sheet-part")
    offered = [o.text for o in Select(choice).options]
    check("a long deck offers the parts its sheet lists, beside the sheet's buttons",
          offered == expected and len(listed) > 1 and choice.is_displayed() and
          driver.find_element(By.ID, "sheet-part-hint").is_displayed(), "%r against %r" % (offered, expected))
    if len(listed) < 2:
        return
    Select(choice).select_by_index(2)
    shot(driver, "7-sheet-parts")
    first, last = int(listed[1][1]), int(listed[1][2])
    page = driver.current_window_handle
    driver.find_element(By.ID, "open-sheet").click()
    try:
        seen = shown_sheet(driver, page, "the part's sheet is shown in its tab")
        if seen is not None:
            ids = ["d1-L%d" % line for line in sign_lines if first <= line <= last]
            check("the part chosen opens as the sheet of its lines, with every sign of them and no other",
                  seen["title"] == "Calculation sheet: long route.dat, lines %d\u2013%d" % (first, last) and
                  seen["signs"] == ids and ids, "%r: %r against %r" % (seen["title"], seen["signs"][:3], ids[:3]))
    finally:
        if len(driver.window_handles) > 1:
            driver.switch_to.window([h for h in driver.window_handles if h != page][0])
            driver.close()
        driver.switch_to.window(page)

    known = set(os.listdir(downloads))
    driver.find_element(By.ID, "save-sheet").click()
    saved = downloaded(downloads, "long route-sheet-lines-%d-%d.html" % (first, last), known)
    with open(saved, encoding="utf-8") if saved else open(os.devnull) as f:
        text = f.read()
    check("the part's sheet is saved named after its lines",
          saved is not None and os.path.basename(saved) == "long route-sheet-lines-%d-%d.html" % (first, last) and
          "<title>Calculation sheet: long route.dat, lines %d\u2013%d</title>" % (first, last) in text, repr(saved))

    # A blank typed after a sign card's fields keeps every part's lines, and
    # the choice; a card deleted moves the lines after it, and the choice goes
    # back to the whole deck.
    before = checked_count(driver)
    card_input(driver, sign_lines[0]).send_keys(Keys.END, " ")
    if wait(driver, lambda d: checked_count(d) > before, "an edited long deck is checked"):
        check("an edit that keeps the parts keeps the part chosen",
              Select(choice).first_selected_option.text == expected[2], Select(choice).first_selected_option.text)
    before = checked_count(driver)
    driver.find_element(By.CSS_SELECTOR, "#card-1 button.delete").click()
    if wait(driver, lambda d: checked_count(d) > before, "a long deck with a card deleted is checked"):
        now = [o.text for o in Select(choice).options]
        check("an edit that moves the parts goes back to the whole deck",
              Select(choice).first_selected_option.text == "the whole deck" and now[2] != expected[2], repr(now[:3]))

    # A deck signfound stops in midway: its sheet's parts count the signs
    # after the stop too, and so do the page's.
    with open(deck, "rb") as f:
        cards = f.read().split(b"\n")
    stop = next(line for line in sign_lines if line >= 700)
    cards[stop - 1] = cards[stop - 1][:1] + b"O" + cards[stop - 1][2:]
    stopped = os.path.join(work, "stopped route.dat")
    with open(stopped, "wb") as f:
        f.write(b"\n".join(cards))
    listed, expected, _ = native_parts(stopped)
    before = open_file(driver, stopped)
    if wait(driver, lambda d: checked_count(d) > before, "a deck stopped midway is checked"):
        offered = [o.text for o in Select(choice).options]
        check("a deck stopped midway offers the parts its sheet lists, the signs after the stop counted",
              offered == expected and len(listed) > 2, "%r against %r" % (offered, expected))


def edit_cards(driver, work, downloads, deck):
    # The deck as the page holds it (card 9 edited above), edited as below.
    with open(deck, "rb") as f:
        expected = f.read().split(b"\n")[:-1]
    expected[8] = b"   32.0      0.0   115.0   2.0"
    sign = "100.0  20.00   5.00   30.00   3.0   0.00"

    # Enter adds a blank card after the card and moves to it.
    card_input(driver, 10).send_keys(Keys.END, Keys.ENTER)
    active = driver.switch_to.active_element
    check("Enter adds a card and moves to it", active.get_attribute("aria-label") == "Card at line 11" and
          active.get_attribute("value") == "", active.get_attribute("aria-label") or "")
    active.send_keys(sign)
    expected.insert(10, sign.encode())
    # A character past Latin-1 is refused and said; one of Latin-1 is kept.
    active.send_keys(Keys.HOME, "\u20ac")
    refused = driver.find_element(By.CSS_SELECTOR, "#card-11 .refused")
    check("a character no card holds is refused, not changed", card_input(driver, 11).get_attribute("value") == sign
          and refused.is_displayed() and "cannot be keyed" in refused.text and "U+20AC" in refused.text,
          "%r; %r" % (card_input(driver, 11).get_attribute("value"), refused.text))
    card_input(driver, 6).send_keys(Keys.END, " \u00e9")
    expected[5] += b" \xe9"
    # Ctrl+Delete deletes the card; a button does too; another adds one at the end.
    card_input(driver, 12).send_keys(Keys.CONTROL, Keys.DELETE)
    del expected[11]
    driver.find_element(By.CSS_SELECTOR, "#card-1 button.delete").click()
    del expected[0]
    driver.find_element(By.CSS_SELECTOR, "#card-%d button.add" % len(expected)).click()
    expected.append(b"")
    edited = os.path.join(work, "edited")
    os.makedirs(edited)
    fresh = os.path.join(edited, "mistakes.dat")
    with open(fresh, "wb") as f:
        f.write(b"\n".join(expected) + b"\n")
    native = native_findings(fresh, "mistakes.dat")
    if not wait(driver, lambda d: [li.get_attribute("textContent") for li in d.find_elements(By.CSS_SELECTOR, "#findings li")]
                == native, "after cards are added and deleted the page shows the checker's findings"):
        return
    check("after cards are added and deleted the page shows the checker's findings", True)
    # Each card that differs from the deck as opened says how, in words.
    marks = driver.execute_script("""
        return Object.fromEntries([...document.querySelectorAll('#cards .change:not([hidden])')].map(
            (m) => [m.id.slice(7), m.textContent]));""")
    said = lambda words: words[0].upper() + words[1:] + "."
    want = {"1": said("a card deleted just before it"), "5": said("changed since the deck was opened"),
            "8": said("changed since the deck was opened"), "10": said("added since the deck was opened"),
            "11": said("a card deleted just before it"), str(len(expected)): said("added since the deck was opened")}
    note = driver.find_element(By.ID, "changes-note").text
    check("the cards changed, added and beside those deleted since the deck was opened are marked in words",
          marks == want and note.startswith("Since the deck was opened: 2 cards changed, 2 cards added, 2 cards deleted"),
          "%r\n  %r" % (marks, note))
    shot(driver, "2b-cards-added-and-deleted")
    # The deck saved before is moved out of the way of this one's name.
    os.replace(os.path.join(downloads, "mistakes.dat"), os.path.join(work, "first-save.dat"))
    known = set(os.listdir(downloads))
    driver.find_element(By.ID, "save-deck").click()
    saved = downloaded(downloads, "mistakes.dat", known)
    with open(saved, "rb") if saved else open(os.devnull, "rb") as f:
        got = f.read()
        check("the saved deck holds the cards added and deleted, byte for byte", got == b"\n".join(expected) + b"\n",
              "%s: %r" % (saved, got[-300:]))
    edited_state = page_state(driver)
    before = open_file(driver, fresh)
    if wait(driver, lambda d: checked_count(d) > before, "the edited deck is opened afresh"):
        fresh_state = page_state(driver)
        check("the page after edits shows what a fresh open of the edited deck shows",
              edited_state == fresh_state and len(fresh_state[1]) == len(expected),
              "\n  ".join("%r\n  %r" % (a, b) for a, b in zip(edited_state, fresh_state) if a != b)[:2000])


if __name__ == "__main__":
    try:
        main()
    finally:
        print("%d passed, %d failed" % (results["passed"], results["failed"]))
    sys.exit(1 if results["failed"] else 0)
