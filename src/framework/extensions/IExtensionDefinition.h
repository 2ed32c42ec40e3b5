#pragma once

#include "framework/utils/NumberText.h"

#include <memory>
#include <string>

class IExtension;

// The main object of a separately built extension: it makes the extension
// for a folder and tells which versions it supports. Nothing in the reader
// loads such extensions; the built-in ones are made directly.
class IExtensionDefinition {
public:
    virtual ~IExtensionDefinition() = default;

    virtual std::shared_ptr<IExtension> getInstance(const std::string& dir) = 0;
    virtual std::string version() const = 0;
    // Both read as numbers: ver up to version is supported ("" reads 0; a
    // text that is no number is never supported).
    virtual bool isSupportsVersion(const std::string& ver) const {
        return textToNumber(ver) <= textToNumber(version());
    }
};
