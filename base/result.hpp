// An expected refusal as a value: the one way the core reports that an input is not acceptable
// (a version text, a window description, a bridge request). The refusal's text is what reaches
// the page or standard error, so it travels with the result instead of in an exception.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace nesk {

template <class T>
struct Result {
    std::optional<T> value;
    std::string error;  // set exactly when value is absent

    static Result refused(std::string why) { return {std::nullopt, std::move(why)}; }

    explicit operator bool() const { return value.has_value(); }
    T& operator*() { return *value; }
    const T& operator*() const { return *value; }
    T* operator->() { return &*value; }
    const T* operator->() const { return &*value; }
};

// A call with nothing to give back: it went through, or it was refused with the refusal's text.
template <>
struct Result<void> {
    bool ok = true;
    std::string error;  // set exactly when refused

    static Result refused(std::string why) { return {false, std::move(why)}; }
    explicit operator bool() const { return ok; }
};

}  // namespace nesk
