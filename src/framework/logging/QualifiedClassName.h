#pragma once

#include <string>
#include <string_view>

// The name a class prints under in code locations: its package path with
// dots, "::" and the class name; classes of the top level stand bare. A name
// that already holds "::", or that the table does not know, is kept as given.
std::string qualifiedClassName(std::string_view cls);

// The package root of the shared framework classes.
inline constexpr std::string_view FRAMEWORK_PACKAGE = "velmora.framework";
