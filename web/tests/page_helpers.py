"""What the page's browser tests share: the page and the native build they
are given, the tally of checks, and waiting on the page for a sign that it
is ready (never on the clock)."""
import os
import re
import subprocess
import sys
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

PAGE, NATIVE, SOURCE = (os.path.abspath(a) for a in sys.argv[1:4])
SHOTS = sys.argv[4] if len(sys.argv) > 4 else None
LIMIT = 60  # seconds for any one thing the page does
results = {"passed": 0, "failed": 0}


def check(name, ok, detail=""):
    results["passed" if ok else "failed"] += 1
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else ": " + detail), flush=True)


def native_findings(deck, shown_name):
    out = subprocess.run([os.path.join(NATIVE, "signfound-check"), "--cards", deck], capture_output=True).stdout
    lines = out.decode("latin1").split("\n")
    return [shown_name + l[len(deck):] for l in lines if re.match(re.escape(deck) + r":\d+:\d+: (error|warning|note): ", l)]


def native_report(deck, folder):
    report = os.path.join(folder, "native.rpt")
    subprocess.run([os.path.join(NATIVE, "signfound")], input=(deck + "\n" + report + "\nY\n").encode(), capture_output=True)
    with open(report, "rb") as f:
        return f.read()


def unstamped(report):
    text = report.decode("latin1")
    return re.sub(r"\d\d-[A-Z]{3}-\d\d", "DD-MON-YY", re.sub(r"\d\d:\d\d:\d\d", "HH:MM:SS", text))


def wait(driver, condition, what):
    try:
        WebDriverWait(driver, LIMIT).until(lambda d: condition(d))
        return True
    except Exception:
        check(what, False, "timed out; status: " + driver.find_element(By.ID, "status").text)
        return False


def checked_count(driver):
    return int(driver.find_element(By.TAG_NAME, "body").get_attribute("data-checked") or 0)


def open_file(driver, path):
    before = checked_count(driver)
    driver.find_element(By.ID, "file").send_keys(path)
    return before


def shot(driver, name):
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        driver.save_screenshot(os.path.join(SHOTS, name + ".png"))


def card_input(driver, line):
    return driver.find_element(By.CSS_SELECTOR, "#card-%d input" % line)


def downloaded(downloads, name, known):
    """The file saved as `name`, or as the browser renames it, that is not
    among `known`, once it is whole."""
    stem, dot, ext = name.rpartition(".")
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline:
        new = [f for f in os.listdir(downloads) if f not in known and f.startswith(stem) and f.endswith(dot + ext)
               and not any(g.endswith(".crdownload") for g in os.listdir(downloads))]
        if new:
            return os.path.join(downloads, new[0])
        time.sleep(0.1)
    return None


def page_state(driver):
    """What the page shows of a deck: its findings and the cards they lead
    to, each card's caption, fields and findings, the results table, and
    the form view's problems with their cells, when it is shown."""
    return driver.execute_script("""
        const text = (selector) => [...document.querySelectorAll(selector)].map((e) => e.textContent);
        const form = document.getElementById('form').hidden ? [] :
            [text('#form .problem'), [...document.querySelectorAll('#form input')].map(
                (e) => e.id + ' ' + e.value + ' ' + e.getAttribute('aria-label'))];
        return [text('#findings li'), text('#cards .caption'), text('#cards .box'), text('#cards .finding'),
                [...document.querySelectorAll('#cards input')].map((e) => e.value), text('#results tr'),
                [...document.querySelectorAll('#findings li')].map((e) => e.dataset.line), form];""")
