// expect: 'init' is unavailable
// A data store made with init instead of one of the class's factories.
#import <WebKit/WebKit.h>

WKWebsiteDataStore* make_store() {
  return [[WKWebsiteDataStore alloc] init];
}
