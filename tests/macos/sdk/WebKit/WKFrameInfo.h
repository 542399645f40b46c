// Pages followed:
//   https://developer.apple.com/documentation/webkit/wkframeinfo
//   https://developer.apple.com/documentation/webkit/wkframeinfo/request
//   https://developer.apple.com/documentation/webkit/wksecurityorigin
#pragma once

#import <Foundation/Foundation.h>

#pragma clang assume_nonnull begin

@class WKWebView;

// Made by WebKit only.
@interface WKSecurityOrigin : NSObject
+ (instancetype)new __attribute__((unavailable));
- (instancetype)init __attribute__((unavailable));
@property(nonatomic, readonly, copy) NSString* protocol;
@property(nonatomic, readonly, copy) NSString* host;
@property(nonatomic, readonly) NSInteger port;
@end

@interface WKFrameInfo : NSObject <NSCopying>
@property(nonatomic, readonly, getter=isMainFrame) BOOL mainFrame;
@property(nonatomic, readonly, copy) NSURLRequest* request;
@property(nonatomic, readonly) WKSecurityOrigin* securityOrigin;
@property(nullable, nonatomic, readonly, weak) WKWebView* webView
    __attribute__((availability(macos, introduced = 11.3)));
@end

#pragma clang assume_nonnull end
