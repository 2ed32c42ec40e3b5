/*
 * Looks up a graphic by name in the compiled-in library and wraps its data in a new bitmap,
 * logging the name when there is none.
 */
#include "framework/extensions/builtInBitmap.h"

#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "app/numberedMessage.h"
#include "framework/logging/Level.h"
#include "framework/theme/StyleLog.h"
#include "runtime/display/Bitmap.h"
#include "runtime/graphics/GraphicsLibrary.h"

std::shared_ptr<rt::Bitmap> builtInBitmap(const std::string& name, const CodeLocation& location) {
    if (auto data = rt::GraphicsLibrary::instance().createBitmapData(name))
        return std::make_shared<rt::Bitmap>(std::move(data));
    // Without a logger the caller still gets null.
    if (logger) logger->log(numberedMessage(StyleLog::GRAPHIC_NOT_FOUND, Level::SEVERE, location, std::nullopt, {name}));
    return nullptr;
}
