#pragma once

#include <string>
#include <typeinfo>

// A class's own name as written in the source, without its namespaces
// (what a record names as the class an object reports from).
std::string className(const std::type_info& type);
