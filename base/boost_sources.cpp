// Boost.JSON and Boost.URL, compiled into NESK from their headers (each library's documented
// header-only form: its src.hpp in exactly one translation unit). NESK then loads no Boost
// library at run time: on macOS a Homebrew build of them would have to be copied into NESK.app,
// and Homebrew builds its libraries for the build machine's macOS, not for the bundle's minimum.
#include <boost/json/src.hpp>
#include <boost/url/src.hpp>
