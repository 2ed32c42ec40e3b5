/*
 * Looks up the theme's bitmaps for an id in the normal, over and down states and passes them to a
 * new GraphicButton. Without a theme manager all three stay null, and the button is still created
 * with its command, type and alignment.
 */
#include "framework/display/themeGraphicButton.h"

#include "app/ServiceRegistry.h"
#include "framework/core/create.h"
#include "framework/display/ButtonStatus.h"
#include "framework/display/GraphicButton.h"
#include "runtime/display/Bitmap.h"
#include "theme/ThemeManager.h"

std::shared_ptr<GraphicButton> themeGraphicButton(const std::string& id, const std::string& command,
                                                  const std::string& type, const std::string& align) {
    std::shared_ptr<rt::DisplayObject> normal, over, down;
    if (themeManager) {
        normal = themeManager->getButtonBitmap(ButtonStatus::NORMAL, id);
        over = themeManager->getButtonBitmap(ButtonStatus::OVER, id);
        down = themeManager->getButtonBitmap(ButtonStatus::DOWN, id);
    }
    return create<GraphicButton>(normal, over, down, 0, 0, command, type, align);
}
