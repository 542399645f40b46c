// Pages followed:
//   https://developer.apple.com/documentation/appkit/nsmenu
//   https://developer.apple.com/documentation/appkit/nsmenu/autoenablesitems
//   https://developer.apple.com/documentation/appkit/nsmenu/performkeyequivalent(with:)
//   https://developer.apple.com/documentation/appkit/nsmenuitem
//   https://developer.apple.com/documentation/appkit/nsmenuitem/init(title:action:keyequivalent:)
//   https://developer.apple.com/documentation/appkit/nsmenuitem/keyequivalentmodifiermask
//   https://developer.apple.com/documentation/appkit/nsmenuitem/representedobject
#pragma once

#import <AppKit/NSEvent.h>

#pragma clang assume_nonnull begin

@class NSMenuItem;

@interface NSMenu : NSObject <NSCopying, NSCoding>
- (instancetype)initWithTitle:(NSString*)title NS_DESIGNATED_INITIALIZER;
- (instancetype)initWithCoder:(NSCoder*)coder NS_DESIGNATED_INITIALIZER;
@property(copy) NSString* title;
@property BOOL autoenablesItems;
@property(readonly) NSInteger numberOfItems;
- (void)addItem:(NSMenuItem*)newItem;
- (nullable NSMenuItem*)itemAtIndex:(NSInteger)index;
- (BOOL)performKeyEquivalent:(NSEvent*)event;
@end

@interface NSMenuItem : NSObject <NSCopying, NSCoding>
+ (NSMenuItem*)separatorItem;
- (instancetype)initWithTitle:(NSString*)string
                       action:(nullable SEL)selector
                keyEquivalent:(NSString*)charCode NS_DESIGNATED_INITIALIZER;
- (instancetype)initWithCoder:(NSCoder*)coder NS_DESIGNATED_INITIALIZER;
@property(copy) NSString* title;
@property(copy) NSString* keyEquivalent;
@property NSEventModifierFlags keyEquivalentModifierMask;
@property(nullable, weak) id target;
@property(nullable) SEL action;
@property(getter=isEnabled) BOOL enabled;
@property(nullable, strong) NSMenu* submenu;
@property(nullable, strong) id representedObject;
@end

#pragma clang assume_nonnull end
