// Pages followed:
//   https://developer.apple.com/documentation/webkit/wkwebviewconfiguration
//   https://developer.apple.com/documentation/webkit/wkwebviewconfiguration/seturlschemehandler(_:forurlscheme:)
//   https://developer.apple.com/documentation/webkit/wkwebviewconfiguration/mediatypesrequiringuseractionforplayback
//   https://developer.apple.com/documentation/webkit/wkaudiovisualmediatypes
#pragma once

#import <WebKit/WKPreferences.h>
#import <WebKit/WKURLSchemeHandler.h>
#import <WebKit/WKUserContentController.h>
#import <WebKit/WKWebsiteDataStore.h>

#pragma clang assume_nonnull begin

typedef NS_OPTIONS(NSUInteger, WKAudiovisualMediaTypes) {
    WKAudiovisualMediaTypeNone = 0,
    WKAudiovisualMediaTypeAudio = 1 << 0,
    WKAudiovisualMediaTypeVideo = 1 << 1,
    WKAudiovisualMediaTypeAll = NSUIntegerMax,
};

@interface WKWebViewConfiguration : NSObject <NSSecureCoding, NSCopying>
@property(nonatomic, strong) WKWebsiteDataStore* websiteDataStore;
@property(nonatomic, strong) WKUserContentController* userContentController;
@property(nonatomic, strong) WKPreferences* preferences;
@property(null_resettable, nonatomic, copy) WKWebpagePreferences* defaultWebpagePreferences
    __attribute__((availability(macos, introduced = 10.15)));
@property(nonatomic) WKAudiovisualMediaTypes mediaTypesRequiringUserActionForPlayback
    __attribute__((availability(macos, introduced = 10.12)));
- (void)setURLSchemeHandler:(nullable id<WKURLSchemeHandler>)urlSchemeHandler forURLScheme:(NSString*)urlScheme;
- (nullable id<WKURLSchemeHandler>)urlSchemeHandlerForURLScheme:(NSString*)urlScheme;
@end

#pragma clang assume_nonnull end
