// The failure of building the compiled-in context; what() is the fatal report's message line.
#pragma once

#include <stdexcept>

namespace nesk {

class ContextBuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace nesk
