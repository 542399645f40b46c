// expect: assigning to 'id<WKNavigationDelegate> _Nullable' from 'Bystander *'
// An object made the navigation delegate without adopting the protocol.
#import <WebKit/WebKit.h>

@interface Bystander : NSObject
@end

@implementation Bystander
@end

void attach(WKWebView* view, Bystander* bystander) {
    view.navigationDelegate = bystander;
}
