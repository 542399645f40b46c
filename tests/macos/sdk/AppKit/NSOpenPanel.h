// Pages followed:
//   https://developer.apple.com/documentation/appkit/nsopenpanel
//   https://developer.apple.com/documentation/appkit/nssavepanel/runmodal()
//   https://developer.apple.com/documentation/appkit/nsapplication/modalresponse
#pragma once

#import <AppKit/NSWindow.h>

#pragma clang assume_nonnull begin

typedef NSInteger NSModalResponse;
static const NSModalResponse NSModalResponseOK = 1;
static const NSModalResponse NSModalResponseCancel = 0;

@interface NSPanel : NSWindow
@end

@interface NSSavePanel : NSPanel
- (NSModalResponse)runModal;
@end

@interface NSOpenPanel : NSSavePanel
+ (NSOpenPanel*)openPanel;
@property BOOL canChooseFiles;
@property BOOL canChooseDirectories;
@property BOOL allowsMultipleSelection;
@property(readonly) NSArray<NSURL*>* URLs;
@end

#pragma clang assume_nonnull end
