// The menu's Close Window item sending a selector of NESK's own, declared in a protocol of its
// own so that it compiles: the About panel does not answer it, so ⌘W with the panel in front
// falls through to the main window and closes it. check_appkit_use.py must refuse it.
#import <AppKit/AppKit.h>

@protocol NeskWindowActions
- (void)requestClose:(id)sender;
@end

SEL action_of(int kind) {
    switch (kind) {
        case 0: return @selector(copy:);
        case 1: return @selector(requestClose:);
    }
    return nullptr;
}
