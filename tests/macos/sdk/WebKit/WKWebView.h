// Pages followed:
//   https://developer.apple.com/documentation/webkit/wkwebview
//   https://developer.apple.com/documentation/webkit/wkwebview/init(frame:configuration:)
//   https://developer.apple.com/documentation/webkit/wkwebview/evaluatejavascript(_:completionhandler:)
//   https://developer.apple.com/documentation/webkit/wkwebview/load(_:)-hgcv
//   https://developer.apple.com/documentation/webkit/wkwebview/underpagebackgroundcolor
//   https://developer.apple.com/documentation/webkit/wkwebview/allowsbackforwardnavigationgestures
#pragma once

#import <AppKit/AppKit.h>

#import <WebKit/WKNavigationDelegate.h>
#import <WebKit/WKUIDelegate.h>
#import <WebKit/WKWebViewConfiguration.h>

#pragma clang assume_nonnull begin

@interface WKWebView : NSView
// The documented parameter is a CGRect, which is NSRect's own type on macOS; GNUstep's NSRect is
// a type of its own, so the stand-in names NSRect.
- (instancetype)initWithFrame:(NSRect)frame
                configuration:(WKWebViewConfiguration*)configuration NS_DESIGNATED_INITIALIZER;
@property(nonatomic, readonly, copy) WKWebViewConfiguration* configuration;
@property(nullable, nonatomic, weak) id<WKNavigationDelegate> navigationDelegate;
@property(nullable, nonatomic, weak) id<WKUIDelegate> UIDelegate;
@property(nullable, nonatomic, readonly, copy) NSURL* URL;
@property(nullable, nonatomic, readonly, copy) NSString* title;
@property(nullable, nonatomic, copy) NSString* customUserAgent;
@property(nonatomic) BOOL allowsBackForwardNavigationGestures;
@property(nonatomic) BOOL allowsLinkPreview;
@property(nonatomic, null_resettable, copy) NSColor* underPageBackgroundColor
    __attribute__((availability(macos, introduced = 12.0)));
- (nullable WKNavigation*)loadRequest:(NSURLRequest*)request;
- (nullable WKNavigation*)reload;
- (void)stopLoading;
- (void)evaluateJavaScript:(NSString*)javaScriptString
         completionHandler:(void (^_Nullable)(_Nullable id result, NSError* _Nullable error))completionHandler;
@end

#pragma clang assume_nonnull end
