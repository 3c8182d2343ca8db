"""Values typed with their units in the form's cells: converted by the
module's units table and keyed as signfound-deck keys a unit-tagged column
(the same field text), the conversion shown with an Undo that puts the card
back in one step; a unit of another quantity and hostile text refused as
text. And Broms' depth beside each design, in the card view and the form,
as the checker's table has it, or the reason there is none. And a control
card's problem number and title keyed in the form as signfound-deck writes
them from a table."""
import json
import os
import shutil
import subprocess

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_form import SIGN_COLUMNS, SOIL_COLUMNS, TABLE_COLUMNS, card, status, type_in
from page_helpers import NATIVE, SOURCE, card_input, check, checked_count, open_file, shot, wait


def native_keyed_in(role, field, number, unit):
    """The field's text as signfound-deck keys `number` from a column tagged
    with `unit` (no unit: the deck's own)."""
    values = ["34", "0", "115", "2", "64", "12", "3", "25", "3", "0"]
    columns = list(TABLE_COLUMNS)
    at = field + (0 if role == "soil" else 4)
    values[at] = number
    if unit:
        columns[at] += " (%s)" % unit
    table = "problem,title," + ",".join(columns) + "\n1,T," + ",".join(values) + "\n"
    deck = subprocess.run([os.path.join(NATIVE, "signfound-deck"), "--from=csv", "-"], input=table.encode(),
                          capture_output=True).stdout.decode("latin1").split("\n")
    cards = [l for l in deck if not l.startswith("UNITS")]
    first, last = (SOIL_COLUMNS if role == "soil" else SIGN_COLUMNS)[field]
    return cards[1 if role == "soil" else 2].ljust(last)[first - 1:last]


def field_of(driver, role, line, field):
    first, last = (SOIL_COLUMNS if role == "soil" else SIGN_COLUMNS)[field]
    return card(driver, line).ljust(last)[first - 1:last]


def conversion(driver):
    shown = driver.find_element(By.ID, "conversion")
    return shown.get_attribute("textContent") if shown.is_displayed() else ""


def run_all(driver, work):
    deck = os.path.join(work, "units", "route 9.dat")
    os.makedirs(os.path.dirname(deck), exist_ok=True)
    shutil.copy(os.path.join(SOURCE, "examples", "route-9.dat"), deck)
    before = open_file(driver, deck)
    if wait(driver, lambda d: checked_count(d) > before, "the deck of the units is checked"):
        broms_line(driver, deck)
        units_as_spoken(driver)
        card_view_units(driver)
        control_fields(driver)


def native_control(number, title):
    """The control card signfound-deck writes for a problem and title."""
    table = "problem,title," + ",".join(TABLE_COLUMNS) + "\n%s,\"%s\",34,0,115,2,64,12,3,25,3,0\n" % (number, title)
    deck = subprocess.run([os.path.join(NATIVE, "signfound-deck"), "--from=csv", "-"], input=table.encode(),
                          capture_output=True).stdout.decode("latin1").split("\n")
    return deck[0]


def control_fields(driver):
    """Route-9's first problem opens at line 5."""
    driver.find_element(By.CSS_SELECTOR, "[data-view=form]").click()
    title = "GROUND-MOUNTED SIGNS, STA. 112+00 TO 131+50 - MEDIUM DENSE SAND"
    for field, typed, number, new_title in ((2, "0201", "0201", title), (2, "7", "7", title),
                                            (3, "<b>RAMP B</b> & SIGNS", "7", "<b>RAMP B</b> & SIGNS")):
        type_in(driver, 5, field, typed)
        check("%r keyed in the control card's field %d as signfound-deck writes it" % (typed, field + 1),
              card(driver, 5) == native_control(number, new_title), "%r against %r" % (card(driver, 5), native_control(number, new_title)))
    heading = driver.find_element(By.CSS_SELECTOR, "#form h3").get_attribute("textContent")
    check("a title with markup is shown as its text", "<b>RAMP B</b>" in heading and
          not driver.find_elements(By.CSS_SELECTOR, "#form h3 b"), heading)
    for typed, said in (("X" * 73, "holds 72"), ("CAF\u00c9", "not printable ASCII"), ("12345", "holds 4")):
        before = type_in(driver, 5, 3 if len(typed) != 5 else 2, typed)
        check("%r refused for the control card, the card left as it was" % typed[:12],
              card(driver, 5) == before and said in status(driver), status(driver))
    driver.find_element(By.CSS_SELECTOR, "[data-view=cards]").click()


def units_as_spoken(driver):
    """In the form view of route-9."""
    driver.find_element(By.CSS_SELECTOR, "[data-view=form]").click()
    # (line, role, field, typed, the number and unit signfound-deck is given, words of the conversion)
    cases = [(6, "soil", 1, "2.2 ksf", "2.2", "ksf", "2.2 ksf = 2200 psf"),
             (9, "sign", 3, "3000 lb", "25", "", "3000 lb = 25 psf"),
             (6, "soil", 2, "18.1 kN/m3", "18.1", "kN/m3", "18.1 kN/m3 = 115.22"),
             (7, "sign", 0, "16.7 m2", "16.7", "m2", "16.7 m2 = 179.75"),
             (8, "sign", 5, "9 in", "9", "in", "9 in = 0.75 ft"),
             (9, "sign", 5, "2'-6\"", "30", "in", "2'-6\" = 30 in = 2.5 ft"),
             (9, "sign", 1, "12 ft", "12", "", "")]
    for line, role, field, typed, number, unit, words in cases:
        type_in(driver, line, field, typed)
        got, want = field_of(driver, role, line, field), native_keyed_in(role, field, number, unit)
        check("%r typed is keyed as signfound-deck keys %s %s, the conversion shown" % (typed, number, unit or "alone"),
              got == want and (words in conversion(driver) if words else conversion(driver) == ""),
              "%r against %r; %r" % (got, want, conversion(driver)))
        if typed == "16.7 m2":
            shot(driver, "10-unit-conversion")

    # One step undoes a conversion: the card is as it was before it.
    before = card(driver, 7)
    type_in(driver, 7, 3, "1.2 kPa")
    converted = card(driver, 7)
    driver.find_element(By.ID, "conversion-undo").click()
    wait(driver, lambda d: card(d, 7) != converted, "the conversion is undone")
    check("Undo puts the card back as it was before the conversion, and the conversion goes",
          converted != before and card(driver, 7) == before and conversion(driver) == "", card(driver, 7))

    # Ctrl+Z is the same one step, from the cell the keyboard moved on to.
    type_in(driver, 7, 3, "1.2 kPa")
    converted = card(driver, 7)
    driver.switch_to.active_element.send_keys(Keys.CONTROL, "z")
    check("Ctrl+Z undoes a conversion in one step, as the Undo button does",
          converted != before and card(driver, 7) == before and conversion(driver) == "", card(driver, 7))

    for typed, said in (("2 ksf", "knows no unit"), ("<img src=x onerror=alert(1)> m2", "does not start with a number"),
                        ("3 <b>kPa</b>", "knows no unit")):
        before = type_in(driver, 7, 0, typed)
        check("%r in the area is refused in words, as text, the card left as it was" % typed,
              card(driver, 7) == before and said in status(driver) and
              not driver.find_elements(By.CSS_SELECTOR, "#status *, #form img, #form b"), status(driver))
    driver.find_element(By.CSS_SELECTOR, "[data-view=cards]").click()


def broms_line(driver, deck):
    """Each sign beside its Broms depth (the checker's broms_depth) or the
    reason there is none, in both views. `deck` is the file the page has open."""
    rows = subprocess.run([os.path.join(NATIVE, "signfound-check"), "--format=json", deck], capture_output=True).stdout
    rows = {r["line"]: r for r in map(json.loads, rows.decode("utf-8").splitlines())}
    with_depth = [l for l, r in rows.items() if r.get("broms_depth") is not None]
    without = [l for l, r in rows.items() if "broms_depth" in r and r["broms_depth"] is None]
    card_text = lambda l: driver.find_element(By.ID, "broms-%d" % l).get_attribute("textContent")
    check("Broms' depth stands beside each design, as the checker's table has it",
          len(with_depth) >= 2 and all(card_text(l).endswith(": %s ft." % rows[l]["broms_depth"]) for l in with_depth),
          "; ".join("%d: %r %r" % (l, card_text(l), rows[l]["broms_depth"]) for l in with_depth))
    reasons = {l: card_text(l) for l in without}
    check("a sign with no Broms depth says why: a trial, a missed sign, a soil of cohesion and friction",
          any("trial" in t for t in reasons.values()) and any("missed" in t for t in reasons.values()) and
          any("both cohesion and friction" in t for t in reasons.values()) and
          all(t.startswith("Broms' depth: none, ") for t in reasons.values()), repr(reasons))
    driver.find_element(By.CSS_SELECTOR, "[data-view=form]").click()
    cells = {int(tr.get_attribute("id")[5:]): tr.find_element(By.CSS_SELECTOR, ".broms").get_attribute("textContent")
             for tr in driver.find_elements(By.CSS_SELECTOR, "#form tr[id^=more-]")}
    check("the form gives each sign's row its Broms depth or the reason for none",
          all(cells.get(l) == "%s ft" % rows[l]["broms_depth"] for l in with_depth) and
          all(cells.get(l, "").startswith("none: ") for l in without), repr(cells))
    driver.find_element(By.CSS_SELECTOR, "[data-view=cards]").click()


def type_in_card(driver, line, role, field, typed):
    """Types `typed` over a field's columns in the card view, and leaves the card."""
    first, last = (SOIL_COLUMNS if role == "soil" else SIGN_COLUMNS)[field]
    before = card(driver, line)
    entry = card_input(driver, line)
    entry.click()
    driver.execute_script("arguments[0].setSelectionRange(arguments[1], arguments[2])", entry, first - 1, last)
    entry.send_keys(typed)
    typed_card = card(driver, line)
    entry.send_keys(Keys.TAB)
    return before, typed_card


def card_view_units(driver):
    """A value typed with its unit over a card's field in the card view is
    converted as the card is left, by the form's own keying, with the same
    Undo (and Ctrl+Z); a number alone, or a unit of another quantity, stays
    as typed."""
    before, typed = type_in_card(driver, 6, "soil", 1, "2.2 ksf")
    wait(driver, lambda d: card(d, 6) != typed, "a value with its unit typed in a card is converted")
    got, want = field_of(driver, "soil", 6, 1), native_keyed_in("soil", 1, "2.2", "ksf")
    check("2.2 ksf typed over a card's cohesion is keyed as signfound-deck keys it, the conversion shown",
          got == want and "2.2 ksf = 2200 psf" in conversion(driver), "%r against %r; %r" % (got, want, conversion(driver)))
    driver.switch_to.active_element.send_keys(Keys.CONTROL, "z")
    check("Ctrl+Z in the cards puts the card back as it was before the typing",
          card(driver, 6) == before and conversion(driver) == "", "%r against %r" % (card(driver, 6), before))
    shot(driver, "12-card-view-conversion")
    for line, role, field, typed, said in ((7, "sign", 0, "2 ksf", "is not converted"), (7, "sign", 1, "1500", "")):
        before, typed_card = type_in_card(driver, line, role, field, typed)
        if said:
            wait(driver, lambda d: said in status(d), "a unit of another quantity is said")
        check("%r typed over a card's field stays as typed%s" % (typed, ", and is said" if said else ""),
              card(driver, line) == typed_card != before and conversion(driver) == "" and
              (said in status(driver) if said else True), "%r; %s" % (card(driver, line), status(driver)))
