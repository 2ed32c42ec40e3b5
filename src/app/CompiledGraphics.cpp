/*
 * Gathers the application's drawn pictures and movie symbols and registers each under the name its
 * own class defines. Bitmaps registered here go through picture(), which draws once and hands out
 * copies, while symbols are constructed anew on every call. Four groups register themselves
 * through their own registerAll.
 */
#include "app/CompiledGraphics.h"

#include "app/BookshelfGraphics.h"
#include "app/ContentWindowButton.h"
#include "app/ExtensionGraphics.h"
#include "app/EndingMovie.h"
#include "app/HousebarGraphics.h"
#include "app/IntroMovie.h"
#include "app/LoadingBar.h"
#include "app/LoginFormBG.h"
#include "app/NBText_Motto.h"
#include "app/NBText_Velmora.h"
#include "app/ToolbarGraphics.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/SimpleButton.h"
#include "runtime/graphics/GraphicsLibrary.h"

#include <QImage>

namespace {

// Drawn once; every lookup gets its own copy of the pixels.
template <QImage (*Draw)()> rt::GraphicsLibrary::BitmapFactory picture() {
    return [] {
        // Each Draw function instantiates its own template and so has its own static image. It is
        // drawn at the first lookup, not at registration, which keeps registering cheap.
        static const QImage drawn = Draw();
        return std::make_shared<rt::BitmapData>(drawn.copy());
    };
}

} // namespace

void CompiledGraphics::registerAll() { registerInto(rt::GraphicsLibrary::instance()); }

void CompiledGraphics::registerInto(rt::GraphicsLibrary& library) {
    library.registerBitmap(LoginFormBG::NAME, picture<&LoginFormBG::draw>());
    library.registerBitmap(NBText_Velmora::NAME, picture<&NBText_Velmora::draw>());
    library.registerBitmap(NBText_Motto::NAME, picture<&NBText_Motto::draw>());
    HousebarGraphics::registerAll(library);
    ExtensionGraphics::registerAll(library);
    BookshelfGraphics::registerAll(library);
    ToolbarGraphics::registerAll(library);
    // Symbols are not cached like the pictures: each is a display object with its own state, so
    // two users must not share one instance.
    library.registerSymbol(IntroMovie::NAME, [] { return std::make_shared<IntroMovie>(); });
    library.registerSymbol(EndingMovie::NAME, [] { return std::make_shared<EndingMovie>(); });
    library.registerSymbol(LoadingBar::NAME, [] { return std::make_shared<LoadingBar>(); });
    using Glyph = ContentWindowButton::Glyph;
    library.registerSymbol(ContentWindowButton::CLOSE, [] { return ContentWindowButton::make(Glyph::Close); });
    library.registerSymbol(ContentWindowButton::ARRANGE, [] { return ContentWindowButton::make(Glyph::Arrange); });
    library.registerSymbol(ContentWindowButton::MAXIMIZE, [] { return ContentWindowButton::make(Glyph::Maximize); });
}
