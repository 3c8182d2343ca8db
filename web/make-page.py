#!/usr/bin/env python3
"""Builds signfound.html from its template: the style, the page's script,
and the worker (its own script followed by the module) put inside it, and the
Content-Security-Policy given the hash of the inline script, so that nothing
but it runs and nothing is fetched.

usage: make-page.py TEMPLATE STYLE WORKER MODULE VERSION OUTPUT SCRIPT...

The page's scripts, each of one job, are joined in the order given inside
one function, so that they share its scope and nothing else.
"""
import base64
import hashlib
import os
import sys


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii") + "'"


def main():
    template, style, worker, module, version, output = sys.argv[1:7]
    scripts = sys.argv[7:]
    if not scripts:
        sys.exit("make-page.py: no script given")
    read = lambda path: open(path, encoding="utf-8").read()
    page = read(template)
    style_text = read(style)
    script_text = ("'use strict';\n(() => {\n" + "\n".join("// " + os.path.basename(path) + "\n" + read(path)
                                                     for path in scripts) + "})();\n")
    worker_text = read(worker) + "\n" + read(module)
    # The worker's text sits in a script element of a type that never runs;
    # it must not close that element early.
    if "</script" in worker_text.lower() or "</script" in script_text.lower():
        sys.exit("make-page.py: a script holds </script")
    # Styles are allowed inline, not by the page style's hash: the sheet that
    # "Open sheet to print" opens is a blob document and so takes this policy,
    # and its style element and style attributes vary with the deck. No style
    # can fetch anything under the rest of the policy.
    policy = ("default-src 'none'; script-src " + digest(script_text) + " 'wasm-unsafe-eval'; "
              "style-src 'unsafe-inline'; worker-src blob:; img-src data: blob:; "
              "connect-src 'none'; form-action 'none'; base-uri 'none'; frame-src blob:")
    for key, value in (("@POLICY@", policy), ("@VERSION@", version), ("@STYLE@", style_text),
                       ("@WORKER@", worker_text), ("@SCRIPT@", script_text)):
        if key not in page:
            sys.exit("make-page.py: the template lacks " + key)
        page = page.replace(key, value)
    with open(output + ".part", "w", encoding="utf-8") as out:
        out.write(page)
    os.replace(output + ".part", output)


if __name__ == "__main__":
    main()
