#pragma once

#include <memory>

class IFormsManager;
class ILocal;
class IObject;
class ThemeManager;
class UPreloader;
class XMLLoader;
class EBook;
class _StandardFlow;
class _StandardMenu;
class _Config;
class _Debug;
class _LanguageManager;
class _Logger;
class _MessageManager;
class _Bookshelf;
class _ProfileManager;
class _PublishVariables;
class ThumbnailCollection;

// The package-level service variables. Each is written by its creator and
// read directly by whoever needs the service; a variable holds the newest
// instance. The services of a login session are set by initStage at every
// sign-in and finalised when the session ends (the entry object's teardown);
// variables still empty are skipped there.

// The platform object: the entry object, from program start.
extern std::shared_ptr<ILocal> local;
// The start-up preloader, new at each successful sign-in; never finalised.
extern std::shared_ptr<UPreloader> preloader;
// The extension list's loader, for the whole program run.
extern std::shared_ptr<XMLLoader> extensionManager;

extern std::shared_ptr<_Logger> logger;
extern std::shared_ptr<_Debug> debug;
extern std::shared_ptr<_Config> config;
extern std::shared_ptr<_MessageManager> messageManager;
extern std::shared_ptr<_PublishVariables> publishVariables;
extern std::shared_ptr<_LanguageManager> languageManager;
extern std::shared_ptr<IFormsManager> formsManager;
extern std::shared_ptr<ThemeManager> themeManager;
extern std::shared_ptr<_Bookshelf> bookshelf;
extern std::shared_ptr<_StandardFlow> flow;
extern std::shared_ptr<EBook> reader;
extern std::shared_ptr<_ProfileManager> profileManager;
// The bookshelf screen, made by the flow when it starts.
extern std::shared_ptr<_StandardMenu> bookmenu;
// The page thumbnails of the thumbnail view built last.
extern std::shared_ptr<ThumbnailCollection> thumbnails;

// Empties the variables of a login session's services (all but the three
// program-wide ones above), in the order they are declared.
void resetSessionServices();
// Empties every variable and ends the on-screen prompt; at program end,
// before Qt goes.
void resetAllServices();
