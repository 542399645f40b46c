// Pages followed:
//   https://developer.apple.com/documentation/webkit/wknavigationdelegate
//   https://developer.apple.com/documentation/webkit/wknavigationactionpolicy
//   https://developer.apple.com/documentation/webkit/wknavigationresponsepolicy
//   https://developer.apple.com/documentation/webkit/wknavigationaction
//   https://developer.apple.com/documentation/webkit/wknavigationaction/shouldperformdownload
//   https://developer.apple.com/documentation/webkit/wknavigationresponse
//   https://developer.apple.com/documentation/webkit/wkdownload
//   https://developer.apple.com/documentation/webkit/wkdownload/cancel(_:)
#pragma once

#import <Foundation/Foundation.h>

#import <WebKit/WKFrameInfo.h>

#pragma clang assume_nonnull begin

@class WKWebView;

typedef NS_ENUM(NSInteger, WKNavigationActionPolicy) {
    WKNavigationActionPolicyCancel = 0,
    WKNavigationActionPolicyAllow = 1,
    WKNavigationActionPolicyDownload __attribute__((availability(macos, introduced = 11.3))) = 2,
};

typedef NS_ENUM(NSInteger, WKNavigationResponsePolicy) {
    WKNavigationResponsePolicyCancel = 0,
    WKNavigationResponsePolicyAllow = 1,
    WKNavigationResponsePolicyDownload __attribute__((availability(macos, introduced = 11.3))) = 2,
};

@interface WKNavigation : NSObject
@end

@interface WKNavigationAction : NSObject
@property(nonatomic, readonly, copy) NSURLRequest* request;
@property(nullable, nonatomic, readonly, copy) WKFrameInfo* targetFrame;
@property(nonatomic, readonly) BOOL shouldPerformDownload __attribute__((availability(macos, introduced = 11.3)));
@end

@interface WKNavigationResponse : NSObject
@property(nonatomic, readonly, getter=isForMainFrame) BOOL forMainFrame;
@property(nonatomic, readonly, copy) NSURLResponse* response;
@property(nonatomic, readonly) BOOL canShowMIMEType;
@end

__attribute__((availability(macos, introduced = 11.3)))
@interface WKDownload : NSObject
- (void)cancel:(void (^_Nullable)(NSData* _Nullable resumeData))completionHandler;
@end

@protocol WKNavigationDelegate <NSObject>
@optional
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)navigationAction
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decisionHandler;
- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationResponse:(WKNavigationResponse*)navigationResponse
                      decisionHandler:(void (^)(WKNavigationResponsePolicy))decisionHandler;
- (void)webView:(WKWebView*)webView didCommitNavigation:(null_unspecified WKNavigation*)navigation;
- (void)webView:(WKWebView*)webView didFinishNavigation:(null_unspecified WKNavigation*)navigation;
- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView;
- (void)webView:(WKWebView*)webView
     navigationAction:(WKNavigationAction*)navigationAction
    didBecomeDownload:(WKDownload*)download __attribute__((availability(macos, introduced = 11.3)));
- (void)webView:(WKWebView*)webView
    navigationResponse:(WKNavigationResponse*)navigationResponse
     didBecomeDownload:(WKDownload*)download __attribute__((availability(macos, introduced = 11.3)));
@end

#pragma clang assume_nonnull end
