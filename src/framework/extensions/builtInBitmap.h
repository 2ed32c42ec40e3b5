#pragma once

#include "framework/logging/CodeLocation.h"

#include <memory>
#include <string>

namespace rt { class Bitmap; }

// A new bitmap of the application's compiled-in graphic of that name, or
// none after logging message 10038 (SEVERE, no resource) from `location`.
std::shared_ptr<rt::Bitmap> builtInBitmap(const std::string& name, const CodeLocation& location);
