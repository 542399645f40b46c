// Pages followed:
//   https://developer.apple.com/documentation/webkit/wkwebsitedatastore
//   https://developer.apple.com/documentation/webkit/wkwebsitedatastore/default()
//   https://developer.apple.com/documentation/webkit/wkwebsitedatastore/nonpersistent()
//   https://developer.apple.com/documentation/webkit/wkwebsitedatastore/init(foridentifier:)
#pragma once

#import <Foundation/Foundation.h>

#pragma clang assume_nonnull begin

// Only the class's own factories make a store.
@interface WKWebsiteDataStore : NSObject <NSSecureCoding>
+ (instancetype)new __attribute__((unavailable));
- (instancetype)init __attribute__((unavailable));
+ (WKWebsiteDataStore*)defaultDataStore;
+ (WKWebsiteDataStore*)nonPersistentDataStore;
+ (WKWebsiteDataStore*)dataStoreForIdentifier:(NSUUID*)identifier
    __attribute__((availability(macos, introduced = 14.0)));
@property(nonatomic, readonly, getter=isPersistent) BOOL persistent;
@end

#pragma clang assume_nonnull end
