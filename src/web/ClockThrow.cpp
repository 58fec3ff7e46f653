// The C++ library's clock throws std::system_error when the system cannot tell the time, and that
// thrower brings the error's message formatting (printf with floating point, the error texts):
// some 6 KB of the page's code, for a clock that cannot fail in a browser (it reads the page's
// performance.now()). The link takes this thrower in the library's place (--wrap, in
// CMakeLists.txt); nothing else in the program throws std::system_error.
#include <cstdlib>

extern "C" [[noreturn]] void __wrap__ZNSt3__220__throw_system_errorEiPKc(int, const char *)
{
    std::abort();
}
