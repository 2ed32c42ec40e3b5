#pragma once

#include "runtime/core/Event.h"

#include <string>

// A book (or its table of contents) that cannot become ready: announced once
// per load, in place of "init". `shown` tells whether the user has already
// seen a prompt for it (a parse error, a transfer error), so whoever counts
// the book need not show the same failure again.
class BookEvent : public rt::EventOf<BookEvent> {
public:
    static constexpr const char* LOAD_FAILED = "loadFailed";

    enum class Reason {
        Refused,    // the reply failed the common reply check
        Structure,  // the document lacks a part the model needs
        Template,   // the book definition names no package document
        Parse,      // the document is not well-formed
        Transfer,   // the transfer failed
        Timeout,    // the transfer took longer than its time limit
        NoPages,    // no spine entry has a paper
    };

    BookEvent(std::string type, Reason reason, std::string detail, bool shown)
        : EventOf(std::move(type)), reason(reason), detail(std::move(detail)), shown(shown) {}

    static const char* describe(Reason reason) {
        switch (reason) {
        case Reason::Refused: return "reply refused";
        case Reason::Structure: return "structure check failed";
        case Reason::Template: return "no package document in the book definition";
        case Reason::Parse: return "not well-formed";
        case Reason::Transfer: return "transfer failed";
        case Reason::Timeout: return "timed out";
        case Reason::NoPages: return "no page has a paper";
        }
        return "";
    }

    Reason reason;
    // What failed, for logs; names no session.
    std::string detail;
    bool shown;
};
