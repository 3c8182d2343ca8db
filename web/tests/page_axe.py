#!/usr/bin/python3
"""The page against WCAG 2.1 A and AA, as axe-core (pinned in axe/) finds it,
in headless Chromium through WebDriver: with a deck open that has findings,
in each of the page's views, and with a finding followed to its field by the
keyboard. Prints each violation; exits 1 when there is any.

usage: page_axe.py PAGE SOURCE_DIR
"""
import os
import shutil
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

PAGE, SOURCE = (os.path.abspath(a) for a in sys.argv[1:3])
AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "axe", "node_modules", "axe-core", "axe.min.js")
LIMIT = 60
TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"]


def body(driver, key):
    return driver.find_element(By.TAG_NAME, "body").get_attribute("data-" + key)


def violations(driver, where):
    """axe's violations of the page as it stands, each printed."""
    with open(AXE, encoding="utf-8") as f:
        driver.execute_script(f.read())
    found = driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "axe.run(document, {runOnly: {type: 'tag', values: arguments[0]}, resultTypes: ['violations']})"
        ".then((r) => done(r.violations.map((v) => ({id: v.id, impact: v.impact, nodes: v.nodes.length,"
        " sample: v.nodes.slice(0, 2).map((n) => n.target.join(' ') + ': ' + n.failureSummary)}))),"
        " (e) => done([{id: 'axe-failed', impact: 'critical', nodes: 0, sample: [String(e)]}]));", TAGS)
    for v in found:
        print("%s: %s (%s): %d element(s); %s" % (where, v["id"], v["impact"], v["nodes"], " | ".join(v["sample"])))
    print("%s: %d violation(s), %d element(s)" % (where, len(found), sum(v["nodes"] for v in found)), flush=True)
    return found


def main():
    work = tempfile.mkdtemp(prefix="signfound-axe-")
    options = webdriver.ChromeOptions()
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--user-data-dir=" + os.path.join(work, "profile"), "--window-size=1200,1600",
                 "--host-resolver-rules=MAP * ~NOTFOUND"):
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_script_timeout(LIMIT)
    found = []
    try:
        driver.get("file://" + PAGE)
        WebDriverWait(driver, LIMIT).until(lambda d: body(d, "ready") == "true")
        before = int(body(driver, "checked") or 0)
        driver.find_element(By.ID, "file").send_keys(os.path.join(SOURCE, "examples", "route-9.dat"))
        WebDriverWait(driver, LIMIT).until(lambda d: int(body(d, "checked") or 0) > before)
        # A card edited, so that its mark of a change is there to be judged too.
        before = int(body(driver, "checked") or 0)
        driver.find_element(By.ID, "card-input-2").send_keys(Keys.END, " EDITED")
        WebDriverWait(driver, LIMIT).until(lambda d: int(body(d, "checked") or 0) > before)
        marked = driver.find_elements(By.CSS_SELECTOR, "#card-2 .change:not([hidden])")
        print("an edited card is marked: %s" % ("yes" if marked else "no"))
        if not marked:
            found.append({"id": "changed-card-mark"})
        found += violations(driver, "card view")
        # A finding followed to its field by the keyboard.
        finding = driver.find_element(By.CSS_SELECTOR, "#findings li[data-line]")
        finding.send_keys(Keys.ENTER)
        active = driver.switch_to.active_element
        ok = active.get_attribute("id") == "card-input-" + finding.get_attribute("data-line")
        print("a finding leads the keyboard to its card: %s" % ("yes" if ok else "no"))
        if not ok:
            found.append({"id": "finding-to-field"})
        views = driver.find_elements(By.CSS_SELECTOR, "[data-view=form]")
        if views:
            views[0].click()
            WebDriverWait(driver, LIMIT).until(lambda d: body(d, "view") == "form")
            found += violations(driver, "form view")
        else:
            print("form view: none on this page")
    finally:
        driver.quit()
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
