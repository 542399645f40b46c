"""Two rules for how the macOS adapter uses AppKit and WebKit, which compiling cannot check.

    check_appkit_use.py <stand-in AppKit folder> <adapter source>...

1. Every action the menu sends along the responder chain is one that AppKit's own classes
   answer. The actions are the @selector(...) names in a source's action_of(). Each must be an
   action method (one sender argument, no result) that NSResponder, NSView, NSText, NSWindow or
   NSApplication declares in the stand-in headers, which follow Apple's documentation. A selector
   of NESK's own (a private requestClose:, say) compiles, but a window AppKit made (the About
   panel) does not answer it, so the action falls through the responder chain to the main window
   instead. The only others allowed are listed below, each with the reason AppKit answers it.
2. Every call that Apple documents to raise an exception sits inside an @try block, so the raise
   becomes the adapter's own failure (a window that fails to build, a task already stopped)
   instead of ending the program past the start-up failure report.
"""
import pathlib
import re
import sys

RESPONDER_CLASSES = {"NSResponder", "NSView", "NSText", "NSWindow", "NSApplication"}

# Actions AppKit answers without declaring them in a public header.
UNDECLARED = {
    "undo:": "NSWindow answers it at run time through its undo manager (Edit menu's Undo)",
    "redo:": "NSWindow answers it at run time through its undo manager (Edit menu's Redo)",
}
# Actions sent to an explicit target, which must declare them in the same source.
TARGETED = {"fireMenuItemAction:"}

# Messages documented to raise, with what raises them.
RAISING = {
    "setURLSchemeHandler:": "a scheme WebKit handles itself, or one already registered",
    "addScriptMessageHandler:": "a handler name the controller already has",
    "dataStoreForIdentifier:": "an identifier that is not valid",
    "didReceiveResponse:": "a scheme task after it was stopped",
    "didReceiveData:": "a scheme task after it was stopped",
    "didFinish]": "a scheme task after it was stopped",
    "didFailWithError:": "a scheme task after it was stopped",
}

INTERFACE = re.compile(r"@interface\s+(\w+)\b(.*?)@end", re.S)
ACTION = re.compile(r"^\s*-\s*\(\s*(?:void|IBAction)\s*\)\s*(\w+)\s*:\s*\((?:nullable\s+)?id\s*\)\s*\w+\s*;", re.M)


def actions_declared(text, classes=None):
    """The action methods of each @interface (class or category) of `classes` in `text`."""
    found = set()
    for match in INTERFACE.finditer(text):
        if classes is None or match.group(1) in classes:
            found.update(name + ":" for name in ACTION.findall(match.group(2)))
    return found


def menu_actions(text):
    """The selectors named in the body of action_of()."""
    start = text.find("SEL action_of(")
    if start == -1:
        return None
    end = text.find("\n}\n", start)
    return re.findall(r"@selector\(\s*([\w:]+)\s*\)", text[start:end])


def try_blocks(text):
    """The spans of the bodies of every @try block in `text`."""
    spans = []
    for match in re.finditer(r"@try\s*\{", text):
        depth, at = 1, match.end()
        while depth and at < len(text):
            depth += {"{": 1, "}": -1}.get(text[at], 0)
            at += 1
        spans.append((match.end(), at))
    return spans


def unguarded_raising_calls(text):
    """Each documented-to-raise message in `text` outside every @try block: (line, message)."""
    spans = try_blocks(text)
    found = []
    for message in RAISING:
        for match in re.finditer(r"\s" + re.escape(message), text):
            line_start = text.rfind("\n", 0, match.start()) + 1
            if "//" in text[line_start:match.start()]:
                continue  # named in a comment
            if not any(start <= match.start() < end for start, end in spans):
                found.append((text.count("\n", 0, match.start()) + 1, message.rstrip("]")))
    return found


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    appkit = pathlib.Path(argv[1])
    answered = set()
    for header in sorted(appkit.glob("*.h")):
        answered |= actions_declared(header.read_text(), RESPONDER_CLASSES)
    if "performClose:" not in answered:
        sys.exit(f"no NSWindow actions found under {appkit}: not the stand-in AppKit headers")

    problems = []
    for source in argv[2:]:
        text = pathlib.Path(source).read_text()
        for line, message in unguarded_raising_calls(text):
            reason = RAISING.get(message) or RAISING[message + "]"]
            problems.append(f"{source}:{line}: {message} raises for {reason}, "
                            "but is not inside an @try block")
        actions = menu_actions(text)
        if actions is None:
            continue
        if not actions:
            problems.append(f"{source}: action_of() names no selector")
            continue
        own = actions_declared(text)
        for action in actions:
            if action in answered or action in UNDECLARED:
                continue
            if action in TARGETED and action in own:
                continue
            problems.append(f"{source}: menu action {action} is not one AppKit's classes answer "
                            f"({', '.join(sorted(RESPONDER_CLASSES))})")
    if problems:
        sys.exit("\n".join(problems))
    print(f"{len(argv) - 2} sources: every menu action is one AppKit answers ({len(answered)} declared), "
          "every documented-to-raise call is inside @try")


if __name__ == "__main__":
    main(sys.argv)
