"""Every action the menu sends along the responder chain is one that AppKit's own classes answer.

    check_menu_actions.py <stand-in AppKit folder> <menu source>...

The actions are the @selector(...) names in each source's action_of(). Each must be an action
method (one sender argument, no result) that NSResponder, NSView, NSText, NSWindow or
NSApplication declares in the stand-in headers, which follow Apple's documentation. A selector of
NESK's own (a private requestClose:, say) compiles, but a window AppKit made (the About panel)
does not answer it, so the action falls through the responder chain to the main window instead.
The only others allowed are listed below, each with the reason it is one AppKit answers.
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
        actions = menu_actions(text)
        if not actions:
            problems.append(f"{source}: no action_of() with selectors")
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
    print(f"menu actions: every one is answered by AppKit ({len(answered)} actions declared)")


if __name__ == "__main__":
    main(sys.argv)
