/*
 * Builds the services of one signed-in session, publishes them in the registry variables and hands
 * them to a new Core, whose init starts the load chain. A run first stops the Core of the run
 * before if it is still alive, then makes the services in dependency order: the logger before its
 * reporter, the messages before the themes, the book reader and the shelf before the profile
 * manager. The helper made stores a service and records its name. The call counter, the name list
 * and the weak pointer to the running Core outlast a single run.
 */
#include "app/initStage.h"

#include "app/Core.h"
#include "app/EBook.h"
#include "app/ServiceRegistry.h"
#include "app/TabletLocal.h"
#include "app/_Bookshelf.h"
#include "app/_Config.h"
#include "app/_Debug.h"
#include "app/_LanguageManager.h"
#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "app/_ProfileManager.h"
#include "app/_PublishVariables.h"
#include "app/_Reader.h"
#include "app/_StandardFlow.h"
#include "app/globalEventDispatcher.h"
#include "app/ground.h"
#include "forms/FormsManager.h"
#include "framework/core/create.h"
#include "framework/net/XMLLoader.h"
#include "framework/theme/StyleLog.h"
#include "runtime/app/Application.h"
#include "runtime/display/Stage.h"
#include "runtime/graphics/GraphicsLibrary.h"
#include "runtime/input/KeyboardEvent.h"
#include "theme/StyleDocumentSource.h"
#include "theme/ThemeManager.h"

namespace {

int calls = 0;
std::vector<std::string> created;
// The chain of the last sign-in, stopped when the next one starts.
std::weak_ptr<Core> runningCore;
// Owner of the one back-key listener of the run.
const int backKeyOwner = 0;

// Replaces the registry's pointer, so the registry lets go of the service of an earlier run. The
// caller gets the same object back and passes it on without reading the registry again.
template <class T> std::shared_ptr<T> made(std::shared_ptr<T>& variable, std::shared_ptr<T> service, const char* name) {
    variable = service;
    created.emplace_back(name);
    return service;
}

std::string consoleLine() {
    // The platform part stays empty while local is null. Platform "P" with version "1.0" gives
    // "P(1.0) on ", followed by the system and the runtime.
    const std::string platform = local ? local->platform() + "(" + local->version() + ")" : "";
    return platform + " on " + rt::Application::osDescription() + ". " + rt::Application::runtimeName() +
           " version (" + rt::Application::runtimeVersion() + ")";
}

// Saves the profile and quits; Escape, Backspace and the
// window's close button are not the back key.
void handlerBackKey(rt::Event& event) {
    auto* key = event.as<rt::KeyboardEvent>();
    if (!key || key->keyCode != rt::Keys::BACK) return;
    // The profile goes out first; the quit waits for its requests.
    if (flow) flow->saveForQuit();
    if (local) local->exitProgram();
}

} // namespace

void initStage(const std::shared_ptr<rt::DisplayObjectContainer>& program) {
    ++calls;
    created.clear();
    // Runs before the services are replaced below. The pointer is weak, so a chain that has
    // already been released gives null here and there is nothing to stop.
    if (auto previous = runningCore.lock()) previous->stop();
    // With no program, or one that is not on a stage, the run ends here: it has been counted, and
    // the list of created names stays empty.
    if (!program || !program->stage()) return;
    auto stage = std::static_pointer_cast<rt::Stage>(program->stage()->shared_from_this());

    globalEventDispatcher::init(stage);
    ground::init(stage);

    auto log = made(logger, std::make_shared<_Logger>(), "logger");
    auto reporter = made(debug, std::make_shared<_Debug>(log), "debug");
    reporter->createDialog();
    if (auto entry = std::dynamic_pointer_cast<_Reader>(program)) reporter->setHost(entry->reportHost());
    // The reporter is built on the logger, so the logger comes first and gets its link back to the
    // reporter afterwards.
    log->setSink(reporter);
    auto configuration = made(config, std::make_shared<_Config>(), "config");

    reporter->print({consoleLine()});

    auto messages = made(messageManager, std::make_shared<_MessageManager>(log), "messageManager");
    auto settings = made(publishVariables, std::make_shared<_PublishVariables>(), "publishVariables");
    auto texts = made(languageManager, std::make_shared<_LanguageManager>(), "languageManager");
    // T is deduced from both arguments of made, so the pointer is converted to the interface type
    // first; a plain FormsManager pointer would not compile.
    made(formsManager, std::shared_ptr<IFormsManager>(std::make_shared<FormsManager>()), "formsManager");
    auto themes = made(themeManager,
                       std::make_shared<ThemeManager>(std::make_shared<StyleDocumentSource>(local),
                                                      std::make_shared<StyleLog>(log, messages),
                                                      rt::GraphicsLibrary::instance()),
                       "themeManager");
    ground::setThemeManager(themes);
    auto shelf = made(bookshelf, std::make_shared<_Bookshelf>(), "bookshelf");
    auto standardFlow = made(flow, create<_StandardFlow>(), "flow");
    auto ebook = std::make_shared<EBook>();
    made(reader, ebook, "reader");
    // After the reader: it hears the reader's close event from the start.
    auto profile = made(profileManager, std::make_shared<_ProfileManager>(ebook, shelf), "profileManager");

    // The id is built from the same address and name on every run, so a repeated sign-in registers
    // under the identical id.
    rt::Application::instance().addEventListener(rt::KeyboardEvent::KEY_DOWN,
                                                 rt::ListenerId{&backKeyOwner, "backKey"}, handlerBackKey);

    // Made at program start; loaded again by every chain.
    if (!extensionManager) extensionManager = std::make_shared<XMLLoader>();

    Core::Services services;
    services.local = local;
    // The session comes from the tablet platform's context; with another kind of local the field
    // keeps its default.
    if (auto platform = std::dynamic_pointer_cast<TabletLocal>(local)) services.session = platform->context()->session;
    services.preloader = preloader;
    services.logger = log;
    services.debug = reporter;
    services.config = configuration;
    services.messageManager = messages;
    services.publishVariables = settings;
    services.languageManager = texts;
    services.themeManager = themes;
    services.extensionManager = extensionManager;
    services.bookshelf = shelf;
    services.profileManager = profile;
    services.reader = ebook;
    services.flow = standardFlow;
    auto core = std::make_shared<Core>(std::move(services));
    // Remembered before init, so that a run started while init is still working can already find
    // this chain and stop it.
    runningCore = core;
    core->init(stage);
}

int initStageCalls() { return calls; }

const std::vector<std::string>& initStageCreated() { return created; }
