// Reads the value of one WindowSpec key into the spec, by the key's own rules.
#pragma once

#include <cstddef>

#include <boost/json/value.hpp>

#include "config/window_spec.hpp"

namespace nesk {

// key indexes kWindowSpecKeys; throws json_read::ReadError with the requester's message.
void read_window_spec_field(std::size_t key, const boost::json::value& value, WindowSpec& spec);

}  // namespace nesk
