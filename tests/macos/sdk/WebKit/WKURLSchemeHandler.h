// Pages followed:
//   https://developer.apple.com/documentation/webkit/wkurlschemehandler
//   https://developer.apple.com/documentation/webkit/wkurlschemetask
//   https://developer.apple.com/documentation/webkit/wkurlschemetask/didreceive(_:)-2u23r
//   https://developer.apple.com/documentation/webkit/wkurlschemetask/didfinish()
#pragma once

#import <Foundation/Foundation.h>

#pragma clang assume_nonnull begin

@class WKWebView;

@protocol WKURLSchemeTask <NSObject>
@property(nonatomic, readonly, copy) NSURLRequest* request;
- (void)didReceiveResponse:(NSURLResponse*)response;
- (void)didReceiveData:(NSData*)data;
- (void)didFinish;
- (void)didFailWithError:(NSError*)error;
@end

@protocol WKURLSchemeHandler <NSObject>
@required
- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;
- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)urlSchemeTask;
@end

#pragma clang assume_nonnull end
