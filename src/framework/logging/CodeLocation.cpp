/*
 * Joins a class name, qualified only when the text is asked for, and an operation with a slash.
 */
#include "framework/logging/CodeLocation.h"

#include "framework/logging/QualifiedClassName.h"

CodeLocation::CodeLocation(std::string cls, std::string functionName)
    : _class(std::move(cls)), _functionName(std::move(functionName)) {}

std::string CodeLocation::toString() const { return qualifiedClassName(_class) + "/" + _functionName; }
