// Pages followed:
//   https://developer.apple.com/documentation/webkit/wkuidelegate
//   https://developer.apple.com/documentation/webkit/wkuidelegate/webview(_:createwebviewwith:for:windowfeatures:)
//   https://developer.apple.com/documentation/webkit/wkuidelegate/webview(_:runopenpanelwith:initiatedbyframe:completionhandler:)
//   https://developer.apple.com/documentation/webkit/wkuidelegate/webview(_:requestmediacapturepermissionfor:initiatedbyframe:type:decisionhandler:)
//   https://developer.apple.com/documentation/webkit/wkopenpanelparameters
//   https://developer.apple.com/documentation/webkit/wkpermissiondecision
//   https://developer.apple.com/documentation/webkit/wkmediacapturetype
#pragma once

#import <Foundation/Foundation.h>

#import <WebKit/WKFrameInfo.h>
#import <WebKit/WKNavigationDelegate.h>

#pragma clang assume_nonnull begin

@class WKWebView;
@class WKWebViewConfiguration;

typedef NS_ENUM(NSInteger, WKPermissionDecision) {
    WKPermissionDecisionPrompt = 0,
    WKPermissionDecisionGrant = 1,
    WKPermissionDecisionDeny = 2,
} __attribute__((availability(macos, introduced = 12.0)));

typedef NS_ENUM(NSInteger, WKMediaCaptureType) {
    WKMediaCaptureTypeCamera = 0,
    WKMediaCaptureTypeMicrophone = 1,
    WKMediaCaptureTypeCameraAndMicrophone = 2,
} __attribute__((availability(macos, introduced = 12.0)));

@interface WKWindowFeatures : NSObject
@end

@interface WKOpenPanelParameters : NSObject
@property(nonatomic, readonly) BOOL allowsMultipleSelection;
@property(nonatomic, readonly) BOOL allowsDirectories __attribute__((availability(macos, introduced = 10.13.4)));
@end

@protocol WKUIDelegate <NSObject>
@optional
- (nullable WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)navigationAction
                    windowFeatures:(WKWindowFeatures*)windowFeatures;
- (void)webView:(WKWebView*)webView
    runOpenPanelWithParameters:(WKOpenPanelParameters*)parameters
              initiatedByFrame:(WKFrameInfo*)frame
             completionHandler:(void (^)(NSArray<NSURL*>* _Nullable URLs))completionHandler
    __attribute__((availability(macos, introduced = 10.12)));
- (void)webView:(WKWebView*)webView
    requestMediaCapturePermissionForOrigin:(WKSecurityOrigin*)origin
                          initiatedByFrame:(WKFrameInfo*)frame
                                      type:(WKMediaCaptureType)type
                           decisionHandler:(void (^)(WKPermissionDecision decision))decisionHandler
    __attribute__((availability(macos, introduced = 12.0)));
@end

#pragma clang assume_nonnull end
