#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How the reader's requests encode their values.
namespace encoding {

// application/x-www-form-urlencoded: a blank becomes "+".
std::string form(std::string_view text);
// URI-encoding: letters, digits and - _ . ! ~ * ' ( ) ; / ? : @ & = + $ , #
// stay; every other byte becomes its percent escape.
std::string uri(std::string_view text);
// Form-encoded pairs joined by "&".
std::string fields(const std::vector<std::pair<std::string, std::string>>& pairs);

} // namespace encoding
