// Stand-in for the Core Graphics API the macOS adapter uses (main display geometry), written for
// the compile check from Apple's documentation. Pages followed:
//   https://developer.apple.com/documentation/coregraphics/1456599-cgmaindisplayid
//   https://developer.apple.com/documentation/coregraphics/1456395-cgdisplaybounds
//   https://developer.apple.com/documentation/corefoundation/cgrect
#pragma once

#include <stdint.h>

#import <Foundation/Foundation.h>  // CGFloat

#ifdef __cplusplus
extern "C" {
#endif

struct CGPoint {
    CGFloat x;
    CGFloat y;
};
typedef struct CGPoint CGPoint;

struct CGSize {
    CGFloat width;
    CGFloat height;
};
typedef struct CGSize CGSize;

struct CGRect {
    CGPoint origin;
    CGSize size;
};
typedef struct CGRect CGRect;

typedef uint32_t CGDirectDisplayID;

CGDirectDisplayID CGMainDisplayID(void);
CGRect CGDisplayBounds(CGDirectDisplayID display);

#ifdef __cplusplus
}
#endif
