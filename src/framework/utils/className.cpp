/*
 * Demangles the type's runtime name and keeps what follows the last "::", so app::Loader gives
 * Loader; a failed demangling falls back to type.name().
 */
#include "framework/utils/className.h"

#include <cxxabi.h>

#include <cstdlib>

std::string className(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // __cxa_demangle allocates its result with malloc; after a failure this frees null, which does
    // nothing.
    std::free(demangled);
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}
