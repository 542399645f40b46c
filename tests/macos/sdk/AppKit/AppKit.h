// Stand-in for AppKit, limited to the API the macOS adapter uses, for the compile check only:
// the product on a Mac builds against the real SDK. Each header names the documentation pages
// its declarations follow (signatures, nullability, enumeration values); no header of Apple's
// was copied.
#pragma once

#import <Foundation/Foundation.h>
#import <CoreGraphics/CoreGraphics.h>

#import <AppKit/NSResponder.h>
#import <AppKit/NSEvent.h>
#import <AppKit/NSAppearance.h>
#import <AppKit/NSColor.h>
#import <AppKit/NSImage.h>
#import <AppKit/NSPasteboard.h>
#import <AppKit/NSDragging.h>
#import <AppKit/NSView.h>
#import <AppKit/NSButton.h>
#import <AppKit/NSText.h>
#import <AppKit/NSMenu.h>
#import <AppKit/NSWindow.h>
#import <AppKit/NSOpenPanel.h>
#import <AppKit/NSRunningApplication.h>
#import <AppKit/NSDockTile.h>
#import <AppKit/NSApplication.h>
