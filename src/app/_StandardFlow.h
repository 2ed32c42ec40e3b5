#pragma once

#include "framework/core/IObject.h"
#include "framework/utils/XmlNode.h"
#include "runtime/core/EventDispatcher.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class Book;
class BookMenuEvent;
class CommandEvent;
class FlowEvent;
class FlowMovie;
class ICover;

// The application flow: what the user sees between start-up and quitting.
// It walks the steps of the publish settings' `flow` (a movie, the
// bookshelf, the reader) or opens the default book at once, opens the book
// of a tapped cover, brings the bookshelf back on "gotoHome" and on the
// stage-wide "goto", saves the profile when the application goes to the
// background or exits while a book is shown, and quits after the last step.
//
// A movie step plays one of the flow's own compiled-in movies, named by its
// bare file name ("intro.png", "ending.png"); any other name, a path or an
// address loads nothing: it is reported when the flow starts and the step is
// skipped. A reader step whose book does not exist falls back to the
// bookshelf with a warning.
class _StandardFlow : public rt::EventDispatcher, public IObject {
public:
    static constexpr const char* CHANGE = "change";
    // The stage's close event (nothing raises it on the tablet).
    static constexpr const char* STAGE_CLOSE = "close";
    static constexpr const char* WINDOWS_PLATFORM = "windows application";

    _StandardFlow();
    ~_StandardFlow() override;

    // Once per start-up, after the reading screen is built.
    void run();
    bool running() const { return _running; }
    void gotoNext();
    void gotoStepByXML(const XmlNode& step);

    // The step being shown (null for none) and its position (-1 before the walk).
    const XmlNode& currentStep() const { return _currentStep; }
    int stepIndex() const { return _stepIndex; }
    // The movie waiting for its step, by "movie" + the step's position.
    std::shared_ptr<FlowMovie> movie(const std::string& key) const;
    const std::map<std::string, std::shared_ptr<FlowMovie>>& movies() const { return _movies; }

    // Saves the profile on the way out by the back key; the exit that
    // follows saves nothing more.
    void saveForQuit();

    void finalize() override;

protected:
    friend struct CreateAccess;
    void _configListeners();

private:
    void preloadMovies();
    void showMovie(const XmlNode& step);
    void handlerMovieEnd(rt::Event& event);
    void showBookshelf();
    void openBook(const std::shared_ptr<Book>& book, const std::shared_ptr<ICover>& cover, int initPageIndex);
    void fallBackToBookshelf(const std::string& why, const std::string& isbn);
    void backToBookshelf();
    void setHousebarButtons();
    void takeStageSize();
    void listenForResize(bool on);
    void stopWaitingForReader();

    void handlerGotoHome(CommandEvent& event);
    void handlerGoto(FlowEvent& event);
    void handlerBookOpen(BookMenuEvent& event);
    void handlerResize(rt::Event& event);
    void handlerStageClose(rt::Event& event);
    void handlerDeactivate(rt::Event& event);
    void handlerPageLoaded(rt::Event& event);
    void handlerReaderClosedForShelf(rt::Event& event);
    void handlerReaderClosedForClose(rt::Event& event);

    bool isStep(const char* name) const;
    bool readerShowsBook() const;
    void saveProfile();
    void afterStageClose();

    XmlNode _currentStep;
    int _stepIndex = -1;
    int _stageWidth = 0;
    int _stageHeight = 0;
    std::map<std::string, std::shared_ptr<FlowMovie>> _movies;
    // The movie on show, while it plays.
    std::shared_ptr<FlowMovie> _playing;
    // The window whose first "pageLoaded" is awaited.
    std::weak_ptr<rt::EventDispatcher> _pageLoadedWindow;
    bool _listensForResize = false;
    bool _listensForGoto = false;
    bool _running = false;
    bool _quitSaved = false;
    bool _finalized = false;
};
