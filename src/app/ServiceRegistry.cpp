/*
 * Defines the shared service variables and empties them in a fixed order. Emptying gives up only
 * this variable's share, so a service lives on while another owner holds it.
 */
#include "app/ServiceRegistry.h"

#include "app/AlertBox.h"
#include "app/EBook.h"
#include "app/_Bookshelf.h"
#include "app/_Config.h"
#include "app/_Debug.h"
#include "app/_LanguageManager.h"
#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "app/_ProfileManager.h"
#include "app/_PublishVariables.h"
#include "app/_StandardFlow.h"
#include "app/_StandardMenu.h"
#include "display/ThumbnailCollection.h"
#include "framework/core/IObject.h"
#include "framework/forms/IFormsManager.h"
#include "framework/net/XMLLoader.h"
#include "framework/platform/ILocal.h"
#include "net/UPreloader.h"
#include "theme/ThemeManager.h"

std::shared_ptr<ILocal> local;
std::shared_ptr<UPreloader> preloader;
std::shared_ptr<XMLLoader> extensionManager;

std::shared_ptr<_Logger> logger;
std::shared_ptr<_Debug> debug;
std::shared_ptr<_Config> config;
std::shared_ptr<_MessageManager> messageManager;
std::shared_ptr<_PublishVariables> publishVariables;
std::shared_ptr<_LanguageManager> languageManager;
std::shared_ptr<IFormsManager> formsManager;
std::shared_ptr<ThemeManager> themeManager;
std::shared_ptr<_Bookshelf> bookshelf;
std::shared_ptr<_StandardFlow> flow;
std::shared_ptr<EBook> reader;
std::shared_ptr<_ProfileManager> profileManager;
std::shared_ptr<_StandardMenu> bookmenu;
std::shared_ptr<ThumbnailCollection> thumbnails;

// A variable is already null while its old object is being destroyed. With logger emptied first, a
// destructor run by a later line finds no logger here, but still finds the variables further down.
// Keep this in mind when changing the order.
void resetSessionServices() {
    logger.reset();
    debug.reset();
    config.reset();
    messageManager.reset();
    publishVariables.reset();
    languageManager.reset();
    formsManager.reset();
    themeManager.reset();
    bookshelf.reset();
    flow.reset();
    reader.reset();
    profileManager.reset();
    bookmenu.reset();
    thumbnails.reset();
}

void resetAllServices() {
    // The prompt's fade runs on the scheduler, which outlives no static.
    AlertBox::release();
    // The program-wide three go before the session's services, so a service destroyed by the last
    // call can no longer reach the platform object through local.
    local.reset();
    preloader.reset();
    extensionManager.reset();
    resetSessionServices();
}
