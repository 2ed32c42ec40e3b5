#pragma once

// The steps of the application flow: the element names of the children of
// the publish settings' `flow`.
class FlowStep {
public:
    FlowStep() = delete;

    // Plays the movie the element's text names.
    static constexpr const char* PLAY = "play";
    static constexpr const char* BOOKSHELF = "bookshelf";
    // Opens the book its `defaultOpen` child names.
    static constexpr const char* READER = "reader";
};
