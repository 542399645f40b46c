// expect: undeclared selector 'performClos:'
// A menu action whose selector no class declares: the item would do nothing when chosen.
#import <AppKit/AppKit.h>

NSMenuItem* close_item() {
    return [[NSMenuItem alloc] initWithTitle:@"Close Window" action:@selector(performClos:) keyEquivalent:@"w"];
}
