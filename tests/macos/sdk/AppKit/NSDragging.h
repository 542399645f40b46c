// Pages followed:
//   https://developer.apple.com/documentation/appkit/nsdragginginfo
//   https://developer.apple.com/documentation/appkit/nsdraggingdestination
//   https://developer.apple.com/documentation/appkit/nsdragoperation
#pragma once

#import <Foundation/Foundation.h>

#pragma clang assume_nonnull begin

@class NSPasteboard;

typedef NS_OPTIONS(NSUInteger, NSDragOperation) {
    NSDragOperationNone = 0,
    NSDragOperationCopy = 1,
    NSDragOperationLink = 2,
    NSDragOperationGeneric = 4,
    NSDragOperationPrivate = 8,
    NSDragOperationMove = 16,
    NSDragOperationDelete = 32,
    NSDragOperationEvery = NSUIntegerMax,
};

@protocol NSDraggingInfo <NSObject>
@property(readonly, strong) NSPasteboard* draggingPasteboard;
@property(readonly) NSPoint draggingLocation;
@property(readonly) NSDragOperation draggingSourceOperationMask;
@end

@protocol NSDraggingDestination <NSObject>
@optional
- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)sender;
- (NSDragOperation)draggingUpdated:(id<NSDraggingInfo>)sender;
- (void)draggingExited:(nullable id<NSDraggingInfo>)sender;
- (BOOL)prepareForDragOperation:(id<NSDraggingInfo>)sender;
- (BOOL)performDragOperation:(id<NSDraggingInfo>)sender;
- (void)concludeDragOperation:(nullable id<NSDraggingInfo>)sender;
@end

#pragma clang assume_nonnull end
