// What GNUstep Base's headers use from the Objective-C runtime header. GCC's own runtime.h does
// not parse under ARC with the modern runtime (it reads an object's class pointer through `id`),
// and the check never links against a runtime, so these declarations are all it needs.
#pragma once

#include <objc/objc.h>

typedef struct objc_ivar* Ivar;
typedef struct objc_method* Method;
