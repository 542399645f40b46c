// Pages followed:
//   https://developer.apple.com/documentation/appkit/nspasteboard
//   https://developer.apple.com/documentation/appkit/nspasteboard/availabletype(from:)
//   https://developer.apple.com/documentation/appkit/nspasteboard/propertylist(fortype:)
//   https://developer.apple.com/documentation/appkit/nsfilenamespboardtype
#pragma once

#import <Foundation/Foundation.h>

#pragma clang assume_nonnull begin

typedef NSString* NSPasteboardType;

extern NSPasteboardType const NSFilenamesPboardType
    __attribute__((availability(macos, introduced = 10.0, deprecated = 10.14,
                                message = "Create multiple pasteboard items with NSPasteboardTypeFileURL instead")));
extern NSPasteboardType const NSPasteboardTypeFileURL __attribute__((availability(macos, introduced = 10.13)));
extern NSPasteboardType const NSPasteboardTypeString;

@interface NSPasteboard : NSObject
- (nullable NSPasteboardType)availableTypeFromArray:(NSArray<NSPasteboardType>*)types;
- (nullable id)propertyListForType:(NSPasteboardType)dataType;
@end

#pragma clang assume_nonnull end
