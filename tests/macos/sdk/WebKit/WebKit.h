// Stand-in for WebKit, limited to the API the macOS adapter uses, for the compile check only:
// the product on a Mac builds against the real SDK. Each header names the documentation pages
// its declarations follow (signatures, nullability, enumeration values); no header of Apple's
// was copied.
#pragma once

#import <AppKit/AppKit.h>

#import <WebKit/WKPreferences.h>
#import <WebKit/WKWebsiteDataStore.h>
#import <WebKit/WKUserContentController.h>
#import <WebKit/WKFrameInfo.h>
#import <WebKit/WKURLSchemeHandler.h>
#import <WebKit/WKWebViewConfiguration.h>
#import <WebKit/WKNavigationDelegate.h>
#import <WebKit/WKUIDelegate.h>
#import <WebKit/WKWebView.h>
