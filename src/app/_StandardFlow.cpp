/*
 * Drives the application through the publish settings' steps, with _stepIndex and _currentStep as
 * the shared position. run() builds the menu and the movies, then either opens the default book or
 * starts the walk, where gotoNext() and gotoStepByXML() call each other until a step shows
 * something. From there events carry control: a movie's end moves on, a tapped cover opens the
 * reader, and the home command or a goto event saves the profile and returns to the shelf.
 * Handlers that change the screen set the position first, because showBookshelf() and the resize
 * and close handlers decide by it. After finalize() the handlers return without acting.
 */
#include "app/_StandardFlow.h"

#include "app/EBook.h"
#include "app/EndingMovie.h"
#include "app/IntroMovie.h"
#include "app/ServiceRegistry.h"
#include "app/_Bookshelf.h"
#include "app/_LanguageManager.h"
#include "app/_ProfileManager.h"
#include "app/_PublishVariables.h"
#include "app/_StandardMenu.h"
#include "app/commander.h"
#include "app/globalEventDispatcher.h"
#include "app/ground.h"
#include "content/Book.h"
#include "contentDisplay/ContentWindow.h"
#include "contentDisplay/WindowsTrack.h"
#include "display/Housebar.h"
#include "display/HousebarButtonName.h"
#include "framework/application/FlowStep.h"
#include "framework/content/ISpine.h"
#include "framework/core/create.h"
#include "framework/events/BookMenuEvent.h"
#include "framework/events/CommandEvent.h"
#include "framework/events/CommandState.h"
#include "framework/events/Commands.h"
#include "framework/events/ContentWindowEvent.h"
#include "framework/events/FlowEvent.h"
#include "framework/logging/logWarning.h"
#include "framework/platform/ILocal.h"
#include "preference/BookSession.h"
#include "runtime/app/Application.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/Stage.h"
#include "runtime/graphics/GraphicsLibrary.h"
#include "runtime/loader/Loader.h"

namespace {

constexpr const char* CLASS = "_StandardFlow";
// _configListeners() and finalize() both loop over this list, so a notice added here is registered
// and removed together. handlerDeactivate() serves both and tells them apart by the event's type.
const char* const LIFE_NOTICES[] = {rt::ApplicationEvents::DEACTIVATE, rt::ApplicationEvents::EXITING};

// The compiled-in movie a play step names by its bare file name; none for
// any other name, a path or an address.
const char* movieSymbol(const std::string& fileName) {
    // The whole name must match stem plus extension, so a folder in front of it or another
    // extension gives nullptr, which preloadMovies() reports and skips.
    const std::string extension = rt::Loader::MOVIE_EXTENSION;
    if (fileName == IntroMovie::FILE_STEM + extension) return IntroMovie::NAME;
    if (fileName == EndingMovie::FILE_STEM + extension) return EndingMovie::NAME;
    return nullptr;
}

int shelfBooksCount() { return bookshelf ? bookshelf->booksCount() : 0; }

// An empty shelf gives none, without the warning of a lookup out of range.
std::shared_ptr<Book> shelfBook(int index) {
    // Checks the upper bound only; a caller must pass an index of zero or more.
    return bookshelf && index < bookshelf->booksCount() ? bookshelf->getBook(index) : nullptr;
}

std::shared_ptr<Book> shelfBookByISBN(const std::string& isbn) {
    return bookshelf ? bookshelf->getBookByISBN(isbn) : nullptr;
}

XMLTextFormat titleFormat() { return Housebar::themeStyle("housebar.title").getTextFormatByID("text"); }

} // namespace

_StandardFlow::_StandardFlow() = default;

// The command bus outlives the session: a flow dropped without finalize
// leaves nothing on it.
_StandardFlow::~_StandardFlow() { commander::removeCommandListener(Commands::GOTO_HOME, this, &_StandardFlow::handlerGotoHome); }

// Needs shared_from_this(), so it can run only once a shared_ptr owns the flow, which is too late
// for the constructor. The dispatcher registrations are weak and do not keep the flow alive; the
// command listener is bound to the raw pointer, which is why the destructor takes it off as well.
void _StandardFlow::_configListeners() {
    commander::addCommandListener(Commands::GOTO_HOME, this, &_StandardFlow::handlerGotoHome);
    auto self = std::static_pointer_cast<_StandardFlow>(shared_from_this());
    listenForResize(true);
    globalEventDispatcher::addWeakEventListener(STAGE_CLOSE, self, &_StandardFlow::handlerStageClose);
    for (const char* notice : LIFE_NOTICES)
        rt::Application::instance().addWeakEventListener(notice, self, &_StandardFlow::handlerDeactivate);
}

void _StandardFlow::listenForResize(bool on) {
    // A repeated call with the same value changes nothing, so the listener is never registered
    // twice. After finalising, switching on is refused but switching off still works, which
    // finalize() relies on because it sets its flag first.
    if (on == _listensForResize || (_finalized && on)) return;
    _listensForResize = on;
    if (on)
        globalEventDispatcher::addWeakEventListener(rt::DisplayEvents::RESIZE,
                                                    std::static_pointer_cast<_StandardFlow>(shared_from_this()),
                                                    &_StandardFlow::handlerResize);
    else
        globalEventDispatcher::removeEventListener(rt::DisplayEvents::RESIZE, this, &_StandardFlow::handlerResize);
}

// The order matters: the stage size is read before the menu is sized, the menu is built before
// anything can show the bookshelf, and the movies are made before the walk reaches their steps.
void _StandardFlow::run() {
    if (_finalized) return;
    _running = true;
    if (reader) reader->createContentWindow();
    // run() may be called again at a later start-up; the flag keeps the goto listener from being
    // added a second time.
    if (!_listensForGoto) {
        _listensForGoto = true;
        globalEventDispatcher::addWeakEventListener(FlowEvent::GOTO,
                                                    std::static_pointer_cast<_StandardFlow>(shared_from_this()),
                                                    &_StandardFlow::handlerGoto);
    }
    takeStageSize();

    // A menu left by an earlier run is shared state: this flow's listeners come off it and it is
    // finalised before a new one takes its place.
    if (bookmenu) {
        bookmenu->removeListenersOf(this);
        bookmenu->finalize();
    }
    bookmenu = create<_StandardMenu>();
    bookmenu->addEventListener(BookMenuEvent::BOOK_OPEN, this, &_StandardFlow::handlerBookOpen);
    // The size goes in before init(), which renders the menu from the size it has.
    bookmenu->setSize(_stageWidth, _stageHeight);
    bookmenu->init();

    if (publishVariables && publishVariables->getStepIndexByType(FlowStep::BOOKSHELF) < 0)
        logWarning("The flow has no bookshelf step: a missing book falls back to the bookshelf all the same.",
                   CLASS, "run");
    preloadMovies();

    if (publishVariables && publishVariables->directToReader()) {
        const std::string isbn = publishVariables->isbn();
        auto book = shelfBookByISBN(isbn);
        if (!book) return fallBackToBookshelf("The default book is not on the shelf.", isbn);
        const std::string pageID = publishVariables->defaultOpenPageID();
        auto spine = book->spine();
        // The page index is -1 when no page is configured or the book has no spine; otherwise the
        // spine turns the page's id into its index.
        openBook(book, nullptr, pageID.empty() || !spine ? -1 : spine->getPageIndexByID(pageID));
        return;
    }
    // gotoNext() increments before it reads, so -1 makes the walk begin at step 0.
    _stepIndex = -1;
    gotoNext();
}

// Builds the movies ahead of the walk so that a step finds its movie ready. Those of an earlier
// run are finalised first, since clearing the map merely drops the references.
void _StandardFlow::preloadMovies() {
    for (const auto& [key, movie] : _movies) movie->finalize();
    _movies.clear();
    if (!publishVariables) return;
    for (const XmlNode& step : publishVariables->getStepsByType(FlowStep::PLAY)) {
        const std::string fileName = step.text();
        const char* symbol = movieSymbol(fileName);
        auto movie = symbol ? std::dynamic_pointer_cast<FlowMovie>(rt::GraphicsLibrary::instance().createSymbol(symbol))
                            : nullptr;
        // Reached both for a name that is not built in and for a symbol that could not be created
        // as a FlowMovie. No entry is stored, and showMovie() later reads the absence as a step to
        // pass over.
        if (!movie) {
            logWarning("Movie[" + fileName + "] is not one of the flow's own movies: its step is skipped.", CLASS,
                       "preloadMovies");
            continue;
        }
        // Stopped at its start until its step plays it.
        movie->gotoAndStop(1);
        // The key comes from the step's child index, the same way showMovie() builds it: a play
        // step with child index 2 is stored as "movie2". Changing one side alone would make each
        // movie step be skipped.
        _movies["movie" + std::to_string(step.childIndex())] = movie;
    }
}

std::shared_ptr<FlowMovie> _StandardFlow::movie(const std::string& key) const {
    auto it = _movies.find(key);
    return it == _movies.end() ? nullptr : it->second;
}

// Moves one step on and shows it. Steps that show nothing call back into here, and as the index
// grows each time the chain ends. With steps 0 to 2, a call at index 2 makes it 3, finds no step
// and leaves the program.
void _StandardFlow::gotoNext() {
    if (_finalized || !publishVariables) return;
    ++_stepIndex;
    const XmlNode step = publishVariables->getStepByIndex(_stepIndex);
    if (!step) {
        if (local) local->exitProgram();
        return;
    }
    gotoStepByXML(step);
}

void _StandardFlow::gotoStepByXML(const XmlNode& step) {
    if (_finalized) return;
    // Stored before the step is shown, because showBookshelf() asks isStep() whether to resize the
    // menu.
    _currentStep = step;
    const std::string name = step.name();
    if (name == FlowStep::PLAY) return showMovie(step);
    if (name == FlowStep::BOOKSHELF) {
        // A shelf of exactly one book offers no choice, so its step is passed over unless the
        // settings ask for it. An empty shelf has a count of 0 and is still shown.
        if (shelfBooksCount() == 1 && !(publishVariables && publishVariables->appearSingleBook())) return gotoNext();
        return showBookshelf();
    }
    if (name == FlowStep::READER) {
        const XmlNode open = step.child("defaultOpen");
        const std::string isbn = open.attribute("isbn");
        // A step without an ISBN opens the first book of the shelf. On an empty shelf this gives
        // null and leads to the fallback below.
        auto book = isbn.empty() ? shelfBook(0) : shelfBookByISBN(isbn);
        if (!book) return fallBackToBookshelf("The reader step's book is not on the shelf.", isbn);
        const std::string pageID = open.attribute("pageId");
        auto spine = book->spine();
        // Three cases: no page id opens at index 1, a page id is looked up in the spine, and a
        // page id for a book without a spine gives -1. The direct opening in run() differs,
        // passing -1 when no page is named.
        openBook(book, nullptr, pageID.empty() ? 1 : spine ? spine->getPageIndexByID(pageID) : -1);
        return;
    }
    // A step of another name shows nothing: the walk goes on.
    logWarning("Unknown flow step[" + name + "]: skipped.", CLASS, "gotoStepByXML");
    gotoNext();
}

void _StandardFlow::fallBackToBookshelf(const std::string& why, const std::string& isbn) {
    logWarning(why + " The bookshelf is shown instead.", CLASS, "gotoStepByXML", {isbn});
    // The position moves to the bookshelf step so that later resizes and steps count from there.
    // Without such a step the index is negative, isStep() finds no bookshelf, and the menu is
    // shown at the size it already has.
    if (publishVariables) {
        _stepIndex = publishVariables->getStepIndexByType(FlowStep::BOOKSHELF);
        _currentStep = publishVariables->getStepByIndex(_stepIndex);
    }
    showBookshelf();
}

void _StandardFlow::showMovie(const XmlNode& step) {
    auto movie = this->movie("movie" + std::to_string(step.childIndex()));
    // Reported when the flow started: nothing to play.
    if (!movie || !ground::inited()) return gotoNext();
    // Kept so that handlerMovieEnd() knows which movie ended and finalize() can take it off the
    // stage. The end listener is added before play(), so an end raised at once is heard too.
    _playing = movie;
    ground::addChild(movie);
    movie->addEventListener(FlowMovie::END, this, &_StandardFlow::handlerMovieEnd);
    movie->play();
}

// Clears _playing before anything else, so a second end event finds null and cannot advance the
// flow twice. The local pointer keeps the movie alive while it is taken off the stage and out of
// the map.
void _StandardFlow::handlerMovieEnd(rt::Event&) {
    auto movie = _playing;
    _playing.reset();
    if (!movie) return;
    movie->removeListenersOf(this);
    movie->finalize();
    if (ground::inited()) ground::removeChild(movie);
    // Searched by pointer, as the key is not remembered. Once erased, the movie is gone until the
    // next preloadMovies(); going back to its step would skip it.
    for (auto it = _movies.begin(); it != _movies.end(); ++it)
        if (it->second == movie) {
            _movies.erase(it);
            break;
        }
    // Last, because the next step may be another movie that sets _playing again.
    gotoNext();
}

void _StandardFlow::takeStageSize() {
    // Without a stage the last known size stays in use, which is 0 by 0 at first.
    if (!ground::inited()) return;
    _stageWidth = ground::stageWidth();
    _stageHeight = ground::stageHeight();
}

bool _StandardFlow::isStep(const char* name) const { return _currentStep && _currentStep.name() == name; }

void _StandardFlow::setHousebarButtons() {
    auto bar = reader ? reader->housebar() : nullptr;
    if (!bar) return;
    // The window buttons are enabled on the desktop platform alone. With no platform object the
    // flow counts as not being on the desktop.
    const bool desktop = local && local->platform() == WINDOWS_PLATFORM;
    for (const char* name : {HousebarButtonName::CLOSE, HousebarButtonName::SIZE, HousebarButtonName::MINIMIZE})
        bar->setButtonEnabled(name, desktop);
    bar->setButtonEnabled(HousebarButtonName::WEBSITE, true);
    bar->setButtonEnabled(HousebarButtonName::HELP, true);
    bar->setButtonEnabled(HousebarButtonName::HOME, false);
}

void _StandardFlow::showBookshelf() {
    if (_finalized || !bookmenu) return;
    auto bar = reader ? reader->housebar() : nullptr;
    if (bar) {
        if (publishVariables && publishVariables->showBranding())
            bar->showBranding();
        else
            bar->showHousebar();
        // The title is looked up on each showing, so a change of language is picked up on the
        // return to the shelf. A missing text gives an empty title.
        const auto title = languageManager ? languageManager->getResourceString("ui.housebar.title") : std::nullopt;
        bar->setTitle(title.value_or(""), titleFormat());
    }
    // The menu may already be on stage, as after a fallback, so it is tested before being added.
    // Index 0 puts it beneath everything else on the ground.
    if (ground::inited() && !ground::contains(bookmenu)) ground::addChildAt(bookmenu, 0);
    // Undoes the disabling done in handlerBookOpen(), which also brings back the menu's drag
    // listening.
    bookmenu->setEnabled(true);
    bookmenu->setBrandingHeight(bar ? bar->height() : 0);
    takeStageSize();
    if (isStep(FlowStep::BOOKSHELF)) bookmenu->setSize(_stageWidth, _stageHeight);
    setHousebarButtons();
}

// Shows the reader with a book and prepares for its pages to load. It returns without a word when
// there is no reader or book; callers that want the bookshelf instead test the book beforehand.
void _StandardFlow::openBook(const std::shared_ptr<Book>& book, const std::shared_ptr<ICover>& cover,
                             int initPageIndex) {
    if (_finalized || !reader || !book) return;
    // A document that did not load at start-up is asked for again, so that
    // what the reader adds to it can be kept.
    auto session = profileManager ? profileManager->bookSession() : nullptr;
    if (session && !session->isMetadataLoaded(book->isbn())) session->reloadMetadata(book->isbn());
    reader->show();
    if (auto bar = reader->housebar()) bar->showHousebar();
    setHousebarButtons();
    takeStageSize();
    // A stage wider than high gets 2, otherwise 1: 1280 by 800 gives 2, while 800 by 1280 and a
    // square stage give 1. handlerPageLoaded() makes the same comparison to choose the page mode.
    reader->openBook(book, 0, cover, initPageIndex, _stageWidth > _stageHeight ? 2 : 1);
    // Resizes concern this flow only for the bookshelf. backToBookshelf() switches the listening
    // on again.
    listenForResize(false);
    // The focused window is asked for after openBook(), since it is the opened book's window that
    // is to be heard. An earlier window still being waited for is dropped first, so its late load
    // cannot set the page mode.
    auto track = reader->contentWindowsTrack();
    auto window = track ? track->focusedWindow() : nullptr;
    if (auto previous = _pageLoadedWindow.lock()) previous->removeListenersOf(this);
    _pageLoadedWindow = window;
    if (window) window->addEventListener(ContentWindowEvent::PAGES_LOADED, this, &_StandardFlow::handlerPageLoaded);
}

// Works once per opened book: it unhooks itself from the window that raised the event, so later
// loads do not override a page mode chosen by the user.
void _StandardFlow::handlerPageLoaded(rt::Event& event) {
    if (auto* window = event.currentTarget()) window->removeEventListener(ContentWindowEvent::PAGES_LOADED, this,
                                                                          &_StandardFlow::handlerPageLoaded);
    _pageLoadedWindow.reset();
    if (_finalized) return;
    // Resize listening is off while the reader is up, so the stage is measured again here in case
    // it was turned during loading.
    takeStageSize();
    commander::dispatchCommand(_stageWidth > _stageHeight ? Commands::PAGE_MODE_DOUBLE : Commands::PAGE_MODE_SINGLE,
                               CommandState::EXECUTE, false);
}

void _StandardFlow::handlerBookOpen(BookMenuEvent& event) {
    if (_finalized) return;
    auto book = std::dynamic_pointer_cast<Book>(event.book);
    if (!book) return;
    if (bookmenu) {
        // Disabled before removal: the menu hears drags through the global dispatcher, so taking
        // it off the stage alone would leave it reacting to touches meant for the reader.
        bookmenu->setEnabled(false);
        if (ground::inited() && ground::contains(bookmenu)) ground::removeChild(bookmenu);
    }
    // The user's tap jumps the position straight to the reader step, whatever lies between, so
    // that closing the stage is handled as leaving the reader.
    if (publishVariables) {
        _stepIndex = publishVariables->getStepIndexByType(FlowStep::READER);
        _currentStep = publishVariables->getStepByIndex(_stepIndex);
    }
    openBook(book, event.cover, 1);
}

void _StandardFlow::handlerGotoHome(CommandEvent&) {
    if (_finalized) return;
    if (publishVariables) {
        _stepIndex = publishVariables->getStepIndexByType(FlowStep::BOOKSHELF);
        _currentStep = publishVariables->getStepByIndex(_stepIndex);
    }
    backToBookshelf();
}

// Saves while the reader still has its book, then hides it. The shelf appears from the reader's
// close event, not from here, unless there is no reader to wait for.
void _StandardFlow::backToBookshelf() {
    saveProfile();
    // Registered before hide: the reader may announce close inside it.
    if (reader) {
        reader->addEventListener(EBook::CLOSE, this, &_StandardFlow::handlerReaderClosedForShelf);
        listenForResize(true);
        reader->hide();
    } else {
        listenForResize(true);
        showBookshelf();
    }
}

void _StandardFlow::handlerReaderClosedForShelf(rt::Event&) {
    // Removed after one use; otherwise a later close that was requested by the stage closing would
    // bring up the shelf as well.
    if (reader) reader->removeEventListener(EBook::CLOSE, this, &_StandardFlow::handlerReaderClosedForShelf);
    showBookshelf();
}

void _StandardFlow::handlerGoto(FlowEvent& event) {
    if (_finalized) return;
    takeStageSize();
    // An event without a step leaves the position alone but still acts on it: a goto on the
    // bookshelf step saves and shows the shelf again.
    if (publishVariables && event.step) {
        _stepIndex = publishVariables->getStepIndexByType(*event.step);
        _currentStep = publishVariables->getStepByIndex(_stepIndex);
    }
    // Only the bookshelf is shown from here. For any other step the position changes and listeners
    // of CHANGE are told.
    if (isStep(FlowStep::BOOKSHELF)) backToBookshelf();
    // A listener of CHANGE may release the last owner of the flow; this reference keeps it alive
    // until the dispatch returns.
    auto keep = shared_from_this();
    dispatchEvent(rt::Event(CHANGE));
}

void _StandardFlow::handlerResize(rt::Event&) {
    if (_finalized) return;
    takeStageSize();
    if (isStep(FlowStep::BOOKSHELF) && bookmenu) bookmenu->setSize(_stageWidth, _stageHeight);
}

bool _StandardFlow::readerShowsBook() const { return reader && reader->shown() && reader->showsBook(); }

void _StandardFlow::handlerDeactivate(rt::Event& event) {
    if (_finalized) return;
    // saveForQuit() has already stored the profile, so the exit notice adds nothing. Going to the
    // background still saves, even after that.
    if (event.type() == rt::ApplicationEvents::EXITING && _quitSaved) return;
    if (readerShowsBook()) saveProfile();
}

void _StandardFlow::saveForQuit() {
    if (_finalized || _quitSaved) return;
    // Set before saving, so a notice raised during the save does not start another. Unlike
    // handlerDeactivate(), this saves whether or not a book is shown.
    _quitSaved = true;
    saveProfile();
}

void _StandardFlow::saveProfile() {
    if (profileManager) profileManager->save();
}

void _StandardFlow::handlerStageClose(rt::Event&) {
    if (_finalized) return;
    // In the reader step the profile is saved first and the flow goes on when the reader reports
    // its close. In any other step there is nothing to wait for.
    if (isStep(FlowStep::READER) && reader) {
        saveProfile();
        reader->addEventListener(EBook::CLOSE, this, &_StandardFlow::handlerReaderClosedForClose);
        reader->hide();
        return;
    }
    afterStageClose();
}

void _StandardFlow::handlerReaderClosedForClose(rt::Event&) {
    if (reader) reader->removeEventListener(EBook::CLOSE, this, &_StandardFlow::handlerReaderClosedForClose);
    afterStageClose();
}

// Continues with whatever follows the reader step. With a movie at 0, the shelf at 1, the reader
// at 2 and an ending movie at 3, the index is set to 2, gotoNext() plays step 3, and its end leads
// to 4 and out of the program. Without a reader step nothing happens.
void _StandardFlow::afterStageClose() {
    if (_finalized || !publishVariables) return;
    _stepIndex = publishVariables->getStepIndexByType(FlowStep::READER);
    if (_stepIndex >= 0) gotoNext();
}

void _StandardFlow::stopWaitingForReader() {
    if (reader) reader->removeListenersOf(this);
    if (auto window = _pageLoadedWindow.lock()) window->removeListenersOf(this);
    _pageLoadedWindow.reset();
}

// The flag is set before the teardown, so an event raised by it finds the flow closed and cannot
// show a new step. A second call does nothing.
void _StandardFlow::finalize() {
    if (_finalized) return;
    _finalized = true;
    _running = false;
    commander::removeCommandListener(Commands::GOTO_HOME, this, &_StandardFlow::handlerGotoHome);
    listenForResize(false);
    globalEventDispatcher::removeEventListener(STAGE_CLOSE, this, &_StandardFlow::handlerStageClose);
    globalEventDispatcher::removeEventListener(FlowEvent::GOTO, this, &_StandardFlow::handlerGoto);
    _listensForGoto = false;
    for (const char* notice : LIFE_NOTICES)
        rt::Application::instance().removeEventListener(notice, this, &_StandardFlow::handlerDeactivate);
    stopWaitingForReader();
    if (bookmenu) {
        bookmenu->removeListenersOf(this);
        if (ground::inited() && ground::contains(bookmenu)) ground::removeChild(bookmenu);
        bookmenu->finalize();
    }
    // A playing movie is still in _movies, since it is erased only at its end. It leaves the stage
    // here and is finalised by the loop below.
    if (_playing && ground::inited()) ground::removeChild(_playing);
    _playing.reset();
    for (const auto& [key, movie] : _movies) {
        movie->removeListenersOf(this);
        movie->finalize();
    }
    _movies.clear();
}
