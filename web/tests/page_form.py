"""The form view: switching keeps your place; each cell is named with its
field, unit and value as read; a value typed in a cell is keyed into the
card exactly as signfound-deck keys it, a text that is no number (or no
field's text reads back as) is refused with the card left as it was; the
keys move through the cells as in a spreadsheet; a sign added and removed,
and a problem added, keep the deck one that signfound reads to its end."""
import json
import os
import shutil
import subprocess

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_helpers import NATIVE, SOURCE, check, checked_count, open_file, page_state, shot, wait

SOIL_COLUMNS = [(1, 7), (8, 16), (17, 24), (25, 30)]
SIGN_COLUMNS = [(1, 5), (6, 12), (13, 19), (20, 27), (28, 33), (34, 40)]
TABLE_COLUMNS = ["friction_angle", "cohesion", "unit_weight", "safety_factor",
                 "area", "height", "start_depth", "intensity", "k", "target_base"]


def card(driver, line):
    return driver.execute_script("return document.getElementById('card-input-%d').value" % line)


def status(driver):
    return driver.find_element(By.ID, "status").get_attribute("textContent")


def native_keyed(role, field, typed):
    """The field's text as signfound-deck keys `typed` from a table."""
    values = ["34", "0", "115", "2", "64", "12", "3", "25", "3", "0"]
    values[field + (0 if role == "soil" else 4)] = typed.strip()
    table = "problem,title," + ",".join(TABLE_COLUMNS) + "\n1,T," + ",".join(values) + "\n"
    deck = subprocess.run([os.path.join(NATIVE, "signfound-deck"), "--from=csv", "-"], input=table.encode(),
                          capture_output=True).stdout.decode("latin1").split("\n")
    text = deck[1 if role == "soil" else 2]
    first, last = (SOIL_COLUMNS if role == "soil" else SIGN_COLUMNS)[field]
    return text.ljust(last)[first - 1:last]


def type_in(driver, line, field, typed):
    before = card(driver, line)
    cell = driver.find_element(By.ID, "cell-%d-%d" % (line, field))
    cell.send_keys(Keys.CONTROL, "a")
    cell.send_keys(typed, Keys.ENTER)
    wait(driver, lambda d: card(d, line) != before or "left as it was" in status(d), "the cell at line %d is keyed" % line)
    return before


def keys_as_signfound_deck(driver):
    # (line of the route-9 deck, its role, field, typed)
    keyed = [(6, "soil", 0, "32.5"), (6, "soil", 1, "1500"), (7, "sign", 0, "72.5"), (7, "sign", 0, "1e3"),
             (8, "sign", 5, "0.1"), (8, "sign", 3, " 25 "), (9, "sign", 1, "0.0032")]
    for line, role, field, typed in keyed:
        type_in(driver, line, field, typed)
        first, last = (SOIL_COLUMNS if role == "soil" else SIGN_COLUMNS)[field]
        got = card(driver, line).ljust(last)[first - 1:last]
        want = native_keyed(role, field, typed)
        check("%r typed in the %s field %d is keyed as signfound-deck keys it" % (typed, role, field + 1),
              got == want, "%r against %r" % (got, want))
    for typed in ("1,500", "abc", "123456", "nan"):
        before = type_in(driver, 7, 0, typed)
        shown = driver.find_element(By.ID, "cell-7-0").get_attribute("value")
        check("%r typed in the area is refused, the card left as it was and the cell showing it" % typed,
              card(driver, 7) == before and "left as it was" in status(driver) and shown == before[:SIGN_COLUMNS[0][1]].strip(),
              "%s; the cell shows %r" % (status(driver), shown))


def what_if_is_a_whole_check(driver, work):
    """A value keyed re-solves only its problem, and the page then shows what
    a whole check of the deck as edited shows."""
    before = checked_count(driver)
    type_in(driver, 18, 5, "7.5")
    if not wait(driver, lambda d: checked_count(d) > before, "the what-if is checked"):
        return
    of = driver.find_element(By.TAG_NAME, "body").get_attribute("data-last-check-of")
    shot(driver, "9-what-if")
    shown = page_state(driver)
    lines = [card(driver, n) for n in range(1, 30)]
    fresh = os.path.join(work, "what-if", "form route.dat")
    os.makedirs(os.path.dirname(fresh), exist_ok=True)
    with open(fresh, "wb") as f:
        f.write(("\n".join(lines) + "\n").encode("latin1"))
    # The form's row of the sign edited, drawn again alone, against the checker.
    rows = subprocess.run([os.path.join(NATIVE, "signfound-check"), "--format=json", fresh], capture_output=True).stdout
    row = [json.loads(r) for r in rows.decode("utf-8").splitlines() if json.loads(r)["line"] == 18][0]
    cells = [c.get_attribute("textContent") for c in driver.find_elements(By.CSS_SELECTOR, "#row-18 td")][6:10]
    check("the what-if's sign shows in the form the result the checker gives the deck as edited",
          cells[0] == row["outcome"] and [float(c) for c in cells[1:]] == [row[k] for k in ("depth", "flange", "base")],
          "%r against %r" % (cells, row))
    before = open_file(driver, fresh)
    if wait(driver, lambda d: checked_count(d) > before, "the deck of the what-if is opened afresh"):
        check("a value keyed re-solves only its problem, and shows what a whole check shows",
              of == "problem" and page_state(driver) == shown,
              "%s; %s" % (of, "\n".join("%r\n%r" % (a, b) for a, b in zip(shown, page_state(driver)) if a != b)[:1500]))


def form_view(driver, work):
    deck = os.path.join(work, "form route.dat")
    shutil.copy(os.path.join(SOURCE, "examples", "route-9.dat"), deck)
    before = open_file(driver, deck)
    if not wait(driver, lambda d: checked_count(d) > before, "the deck of the form is checked"):
        return
    # Each sign's result and verdict beside its card, as the checker's table has it.
    rows = subprocess.run([os.path.join(NATIVE, "signfound-check"), "--format=json", deck], capture_output=True).stdout
    row = [json.loads(r) for r in rows.decode("utf-8").splitlines() if json.loads(r)["line"] == 9][0]
    want = "Result: solved, depth %s ft, flange %s ft, base %s ft. DESIGN OK." % (row["depth"], row["flange"], row["base"])
    got = driver.find_element(By.CSS_SELECTOR, "#card-9 .result").text
    check("a sign's result and verdict stand beside its card", got == want, "%r against %r" % (got, want))
    driver.find_element(By.ID, "card-input-8").click()
    driver.find_element(By.CSS_SELECTOR, "[data-view=form]").click()
    active = driver.switch_to.active_element
    check("switching to the form keeps your place, each cell named with field, unit and value as read",
          active.get_attribute("id") == "cell-8-0" and
          active.get_attribute("aria-label") == "area (sq ft), line 8, read as 120 sq ft",
          "%s: %s" % (active.get_attribute("id"), active.get_attribute("aria-label")))
    active.send_keys(Keys.ARROW_DOWN)
    check("the arrows move through the cells as in a spreadsheet",
          driver.switch_to.active_element.get_attribute("id") == "cell-9-0")
    keys_as_signfound_deck(driver)
    shot(driver, "8-form")
    what_if_is_a_whole_check(driver, work)

    # A sign added after the problem's last, and removed: the deck stays whole.
    original = [card(driver, n) for n in range(1, 30)]
    before = checked_count(driver)
    driver.find_element(By.CSS_SELECTOR, ".problem .add-sign").click()
    if wait(driver, lambda d: checked_count(d) > before, "the deck with a sign added is checked"):
        rows = driver.find_elements(By.CSS_SELECTOR, ".problem:first-of-type tr[id^=row-]")
        check("a sign added is a row of its problem, read before the sentinel, with no error",
              len(rows) == 5 and card(driver, 11) == original[9] and card(driver, 12).startswith("99999") and
              " 0 errors" in status(driver), status(driver))
    before = checked_count(driver)
    driver.find_element(By.CSS_SELECTOR, "#more-11 .remove-sign").click()
    if wait(driver, lambda d: checked_count(d) > before, "the deck with the sign removed is checked"):
        check("a sign removed leaves the deck as it was", [card(driver, n) for n in range(1, 30)] == original)

    # A problem added like the first: its four cards after the first's
    # sentinel, checked with no error, and one more problem in the form.
    before = checked_count(driver)
    driver.find_element(By.CSS_SELECTOR, ".problem .add-problem").click()
    if wait(driver, lambda d: checked_count(d) > before, "the deck with a problem added is checked"):
        added = [card(driver, n) for n in range(12, 16)]
        check("a problem added is a whole problem signfound reads, with no error",
              added == [original[4], original[5], original[6], original[10]] and card(driver, 16) == original[11] and
              len(driver.find_elements(By.CSS_SELECTOR, ".problem")) == 4 and " 0 errors" in status(driver),
              "%r; %s" % (added, status(driver)))
    driver.find_element(By.CSS_SELECTOR, "[data-view=cards]").click()
