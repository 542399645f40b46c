// expect: with an rvalue of type 'void (^)(NSString *__strong)'
// A completion handler whose parameters do not match what WebKit calls it with.
#import <WebKit/WebKit.h>

void run(WKWebView* view) {
    [view evaluateJavaScript:@"1 + 1"
           completionHandler:^(NSString* result) {
             (void)result;
           }];
}
