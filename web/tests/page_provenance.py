"""A sheet saved by the page names its deck as signfound-check's own sheet
does: the file name, its size, its SHA-256, its time of last change, the
program and the command that makes the sheet again, byte for byte the
native sheet of the same deck but for the time it was made. After an edit
it names the deck as edited: the hash and size of the bytes the page holds,
and the edit's time of change."""
import hashlib
import os
import re
import shutil
import subprocess
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_helpers import NATIVE, SOURCE, card_input, check, checked_count, downloaded, open_file, wait

# The time the sheet was made, which alone is meant to differ: "made 2026-12-16 08:19:27 +0000",
# "at 2026-12-16 08:19:27 +0000." and the footer's "made 2026-12-16".
MADE = re.compile(r"((?:made|at) )\d{4}-\d\d-\d\d(?: \d\d:\d\d:\d\d [+-]\d{4})?")


def unmade(sheet):
    return MADE.sub(r"\1WHEN", sheet)


def native_sheet(folder, deck, output):
    subprocess.run([os.path.join(NATIVE, "signfound-check"), "--format=html", "-o", output, "--", deck], cwd=folder,
                   capture_output=True)
    with open(os.path.join(folder, output), encoding="utf-8") as f:
        return f.read()


def saved_sheet(driver, downloads, name):
    known = set(os.listdir(downloads))
    driver.find_element(By.ID, "save-sheet").click()
    path = downloaded(downloads, name, known)
    if path is None:
        return ""
    time.sleep(0.2)  # the download renamed whole
    with open(path, encoding="utf-8") as f:
        text = f.read()
    os.remove(path)
    return text


def provenance(sheet):
    rows = re.findall(r'<tr class="(file|size|sha256|modified|program|command)"><th>[^<]*</th><td>(.*?)</td></tr>',
                      sheet)
    return dict((k, re.sub(r"</?code>", "", v)) for k, v in rows)


def run_all(driver, work, downloads):
    folder = os.path.join(work, "sheet stamp")
    os.makedirs(folder)
    deck = os.path.join(folder, "route 9.dat")
    shutil.copy(os.path.join(SOURCE, "examples", "route-9.dat"), deck)
    # A time of change well before the sheet's, so that one cannot pass for the other.
    os.utime(deck, (1767323045, 1767323045))
    before = open_file(driver, deck)
    if not wait(driver, lambda d: checked_count(d) > before, "the deck of the stamped sheet is checked"):
        return
    page = saved_sheet(driver, downloads, "route 9-sheet.html")
    native = native_sheet(folder, "route 9.dat", "route 9-sheet.html")
    with open(deck, "rb") as f:
        data = f.read()
    stamp = provenance(page)
    check("the page's sheet names the deck, its size, hash, time of change, program and command",
          stamp.get("file") == "route 9.dat" and stamp.get("size") == "%d bytes" % len(data) and
          stamp.get("sha256") == hashlib.sha256(data).hexdigest() and stamp.get("modified") == provenance(native).get("modified")
          and stamp.get("program", "").startswith("signfound-check ") and
          stamp.get("command") == "signfound-check --format=html -- &#39;route 9.dat&#39;", repr(stamp))
    check("the page's sheet is the native sheet of the same deck but for when it was made",
          page and unmade(page) == unmade(native) and page != unmade(page), "%d bytes against %d" % (len(page), len(native)))

    # Edited in the page: the sheet is of the bytes the page holds.
    before = checked_count(driver)
    card_input(driver, 1).send_keys(Keys.END, " EDITED")
    if not wait(driver, lambda d: checked_count(d) > before, "the edit of the stamped deck is checked"):
        return
    page = saved_sheet(driver, downloads, "route 9-sheet.html")
    edited = data.replace(b"DESIGN RUN 1\n", b"DESIGN RUN 1 EDITED\n", 1)
    with open(deck, "wb") as f:
        f.write(edited)
    native = native_sheet(folder, "route 9.dat", "route 9-sheet.html")
    stamp = provenance(page)
    # The edit's time of change is the page's, which the native file's cannot be: that row alone is set aside.
    unmodified = lambda sheet: re.sub(r'<tr class="modified">.*?</tr>', "", unmade(sheet))
    check("an edited deck's sheet names the edited bytes' hash and size, and a time of change after the file's",
          stamp.get("sha256") == hashlib.sha256(edited).hexdigest() and stamp.get("size") == "%d bytes" % len(edited)
          and stamp.get("modified", "") > "2026-01-03" and unmodified(page) == unmodified(native), repr(stamp))
