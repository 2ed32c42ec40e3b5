#pragma once

#include "framework/core/IObject.h"
#include "framework/net/ApiRequest.h"
#include "framework/utils/XmlDocument.h"
#include "runtime/core/EventDispatcher.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Progresser;

namespace rt {
class NetLoader;
}

// The bookshelf, so far only what start-up needs of it: `load` fetches the
// bookshelf definition, which passes the common reply check, reports its
// one step into the preloader's part "bookshelf" and announces "init"; a
// definition that does not parse is announced as "xmlParsingError". Each
// step of its progress (the definition, then each book) is also announced
// on the shelf as ProgresserEvent "progress2", so that whoever waits for
// the whole shelf can tell a slow shelf from a stalled one. Its books, the
// download list and the filter come later.
class _Bookshelf : public rt::EventDispatcher, public IObject {
public:
    static constexpr const char* INIT = "init";

    _Bookshelf();
    ~_Bookshelf() override;

    void load(const ApiRequest& request, std::optional<std::vector<std::string>> filterBooks = std::nullopt);
    // The definition's own transfer: its completion and error events.
    const std::shared_ptr<rt::NetLoader>& loader() const { return _loader; }
    // A copy of the definition; none before it is in.
    XmlDocument src() const { return _src.isNull() ? XmlDocument() : _src.copy(); }
    bool hasDefinition() const { return !_src.isNull(); }
    int booksCount() const { return 0; }

    // Drops the definition; a reply still on its way changes nothing.
    void finalize() override;

private:
    void handlerComplete(rt::Event& event);
    void countStep();

    std::shared_ptr<rt::NetLoader> _loader;
    XmlDocument _src;
    std::optional<ApiRequest> _url;
    std::optional<std::vector<std::string>> _filterBooks;
    std::shared_ptr<Progresser> _progresser;
    bool finalized_ = false;
};
