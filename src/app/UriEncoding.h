#pragma once

#include <string>
#include <string_view>

// The escapes the web API's addresses use.
class UriEncoding {
public:
    UriEncoding() = delete;

    // Letters, digits and - _ . ! ~ * ' ( ) ; / ? : @ & = + $ , # stay; every
    // other byte of the UTF-8 text becomes %XX (upper-case hex).
    static std::string encodeURI(std::string_view text);

    // A value put into a query built by hand: only what would change the
    // query's structure ("&", "=", "#", "+") and bytes that cannot stand in
    // an address (blanks, controls, non-ASCII) are escaped. "%" stays, so an
    // already encoded value is never escaped twice.
    static std::string escapeQueryValue(std::string_view value);
};
