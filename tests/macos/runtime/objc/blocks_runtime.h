// GNUstep Base's headers ask for the blocks runtime header that only libobjc2 ships; the
// blocks runtime of libblocksruntime-dev declares the same.
#pragma once
#include <Block.h>
