/*
 * Builds the publish settings by laying chosen values of a reply over a built-in XML document,
 * then answers typed questions from the result. _parseXML has the reply checked and passes it to
 * _overlay; applyVariables later writes the launch parameters into the settings in _src, so they
 * win over the other two sources. The getters look up dotted paths and convert the text at each
 * call, so no number is stored that could go stale. The book filter is kept beside the document,
 * in _filterBooks, and a later source replaces it whole.
 */
#include "app/_PublishVariables.h"

#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "framework/logging/Level.h"
#include "framework/theme/StylePath.h"
#include "framework/utils/MediaCacher.h"
#include "framework/utils/NumberText.h"
#include "runtime/loader/Loader.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// The page element in defaultText carries the same 2. The two must change together, or
// takesCacheSize would measure replies against a figure that is no longer the default.
constexpr std::uint32_t DEFAULT_CACHE_SIZE = 2;

// _overlay looks up its targets among these elements, so one that is taken out here leaves the
// reply's value without a place to go.
std::string defaultText() {
    const std::string movie = rt::Loader::MOVIE_EXTENSION;
    return R"(<publish>
  <language default="en-US"/>
  <flow directToReader="0">
    <play>intro)" + movie + R"(</play>
    <bookshelf/>
    <reader>
      <defaultOpen isbn="" pageId="">
        <focus x="0" y="0" w="0" h="0"/>
      </defaultOpen>
    </reader>
    <play>ending)" + movie + R"(</play>
  </flow>
  <housebar branding="1"/>
  <toolbar>
    <zoom defaultPreset="1.5"/>
    <block defaultSize="2" lock="0"/>
    <resourceIndex disable="0"/>
    <bookmark disable="0"/>
    <newWindow disable="0"/>
    <pageHistory disable="0"/>
    <hand disable="0"/>
    <tour disable="0"/>
    <moreExtensions disable="0"/>
  </toolbar>
  <extensions>
    <resourceTool>
      <common maxFileSize="1024"/>
      <micRecord maxRecordLength="60"/>
    </resourceTool>
  </extensions>
  <page cacheSize="2"/>
</publish>)";
}

// An absent attribute leaves the default standing, while one that is present is copied as it is,
// without a check. With branding at 1 by default, a reply without it keeps 1 and a reply with 0
// gives 0.
void takeAttribute(const XmlNode& from, XmlNode to, std::string_view name) {
    if (from.hasAttribute(name)) to.setAttribute(name, from.attribute(name));
}

// Replaces (or adds) the child of that name by a copy of the reply's one.
void takeElement(const XmlNode& from, XmlNode to, std::string_view name) {
    const XmlNode taken = from.child(name);
    if (taken.isNull()) return;
    // Replacing keeps a single child of the name, which the getters rely on when they look it up.
    // The default housebar has neither website nor help, so for these two the copy is appended.
    const XmlNode old = to.child(name);
    if (old.isNull()) to.appendCopy(taken);
    else to.replaceChild(old, taken);
}

bool blank(std::string_view text) {
    // The parameter is unsigned char because isspace is undefined for negative values, which bytes
    // of non-ASCII text can have as plain char. Empty text counts as blank.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// A cache size is taken only when it reads as a whole count above the
// default: a negative or non-numeric text would wrap to a huge unsigned one.
bool takesCacheSize(const std::string& text) {
    // The signed value is tested first, since the unsigned one cannot tell -1 from a huge count.
    // So 5 is taken, while 2, -1 and a word are turned down and the default stays.
    const double value = textToNumber(text);
    return std::isfinite(value) && value >= 0 && textToUint32(text) > DEFAULT_CACHE_SIZE;
}

} // namespace

// The parse result is dereferenced directly, so defaultText must remain well-formed XML. Each call
// parses again, which lets _overlay change its copy freely.
XmlDocument _PublishVariables::defaultDocument() { return *XmlDocument::parse(defaultText()).document; }

XmlDocument _PublishVariables::_parseXML(const std::string& text) {
    const std::optional<XmlDocument> reply = _parseReply(text);
    return reply ? _overlay(*reply) : XmlDocument();
}

XmlDocument _PublishVariables::_overlay(const XmlDocument& reply) {
    XmlDocument settings = defaultDocument();
    const XmlNode from = reply.isNull() ? XmlNode() : reply.root();
    if (from.isNull()) return settings;
    XmlNode to = settings.root();

    takeAttribute(from.child("language"), to.child("language"), "default");

    const XmlNode replyFlow = from.child("flow");
    // The flow is taken whole, never merged step by step, because the order of its steps matters.
    // A reply flow without child elements is passed over along with its attributes, so its
    // directToReader has no effect.
    if (replyFlow.hasChildElements()) to.replaceChild(to.child("flow"), replyFlow);
    const std::vector<XmlNode> books = replyFlow.child("bookshelf").children("book");
    // One book with text is enough to set the filter, and then every entry is copied, blank ones
    // included. If all are blank, _filterBooks keeps what it held.
    if (std::any_of(books.begin(), books.end(), [](const XmlNode& b) { return !blank(b.text()); })) {
        std::vector<std::string> filter;
        for (const XmlNode& book : books) filter.push_back(book.text());
        _filterBooks = std::move(filter);
    }

    const XmlNode housebar = from.child("housebar");
    takeAttribute(housebar, to.child("housebar"), "branding");
    takeElement(housebar, to.child("housebar"), "website");
    takeElement(housebar, to.child("housebar"), "help");

    const XmlNode toolbar = from.child("toolbar");
    XmlNode ownToolbar = to.child("toolbar");
    if (toolbar.child("block").hasAttribute("defaultSize")) {
        takeAttribute(toolbar.child("block"), ownToolbar.child("block"), "defaultSize");
    } else {
        // This branch only logs: the copied default document already holds the size 2.
        if (logger)
            logger->log(Message("Default block size is not expected value(0) or undefined. Set to default value(2).",
                                Level::WARNING, CodeLocation("_PublishVariables", "handlerConfigInit"),
                                std::string("publish.xml")));
    }
    takeAttribute(toolbar.child("block"), ownToolbar.child("block"), "lock");
    // The names have to agree with the elements in defaultText and with the strings the header
    // passes to shown. A button left out here keeps its default whatever the reply says.
    for (const char* button : {"resourceIndex", "bookmark", "pageHistory", "hand", "tour", "newWindow", "moreExtensions"})
        takeAttribute(toolbar.child(button), ownToolbar.child(button), "disable");
    takeAttribute(toolbar.child("zoom"), ownToolbar.child("zoom"), "defaultPreset");

    const XmlNode page = from.child("page");
    // Only the lower side is checked here; pageCacheSize applies the upper limit when the value is
    // read.
    if (page.hasAttribute("cacheSize") && takesCacheSize(page.attribute("cacheSize")))
        to.child("page").setAttribute("cacheSize", page.attribute("cacheSize"));
    return settings;
}

// Expects the settings to be loaded. Before that, the book, page and page mode are dropped, while
// the book filter is still taken, since it does not live in the document.
void _PublishVariables::applyVariables(const XmlDocument& status) {
    const XmlNode params = status.isNull() ? XmlNode() : status.root();
    if (params.isNull()) return;
    // The default book is set on the flow's reader step; a flow without one
    // gets none, since a new step would change the walk.
    XmlNode readerStep = _src.isNull() ? XmlNode() : StylePath::walk(_src.root(), "flow.reader");
    // The element is made only when there is a value to write, and the second use finds the one
    // made by the first. Callers test readerStep beforehand.
    auto defaultOpen = [&readerStep] {
        XmlNode open = readerStep.child("defaultOpen");
        return open.isNull() ? readerStep.appendElement("defaultOpen") : open;
    };
    if (XmlNode isbn = params.child("isbn"); !isbn.isNull() && !readerStep.isNull())
        defaultOpen().setAttribute("isbn", isbn.text());
    if (XmlNode page = params.child("defaultOpenPage"); !page.isNull() && !readerStep.isNull())
        defaultOpen().setAttribute("pageId", page.text());
    if (XmlNode filter = params.child("filterBooks"); !filter.isNull() && !blank(filter.text())) {
        std::vector<std::string> pieces;
        const std::string text = filter.text();
        // Splits at each comma without trimming or dropping empty pieces: "a,,b" gives "a", "" and
        // "b", and "a," gives "a" and "". Text without a comma becomes a single piece.
        for (size_t start = 0;;) {
            const size_t comma = text.find(',', start);
            pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        _filterBooks = std::move(pieces);
    }
    if (XmlNode mode = params.child("pageMode"); !mode.isNull() && !_src.isNull())
        StylePath::walk(_src.root(), "toolbar.block").setAttribute("defaultSize", mode.text());
}

std::optional<std::string> _PublishVariables::read(std::string_view path, std::string_view attribute) const {
    if (_src.isNull()) {
        _emptyAccess();
        return std::nullopt;
    }
    return StylePath::walk(_src.root(), path).attribute(attribute);
}

std::optional<std::string> _PublishVariables::readText(std::string_view path) const {
    if (_src.isNull()) {
        _emptyAccess();
        return std::nullopt;
    }
    return StylePath::walk(_src.root(), path).text();
}

// The text is cut to an integer before the test, so 1 and -1 switch on, while 0.5 becomes 0 and
// stays off. A missing attribute reads as empty text and is off too.
bool _PublishVariables::integerSwitch(std::string_view path, std::string_view attribute) const {
    const auto text = read(path, attribute);
    return text && textToInt32(*text) != 0;
}

// Works on the uncut number, so a disable of 0.5 hides the button, where integerSwitch would read
// it as 0. A missing attribute counts as 0 and shows the button; before the document is in, the
// button is hidden.
bool _PublishVariables::shown(const char* button) const {
    const auto text = read(std::string("toolbar.") + button, "disable");
    if (!text) return false;
    const double disable = textToNumber(*text);
    return std::isnan(disable) || disable == 0;
}

bool _PublishVariables::directToReader() const { return integerSwitch("flow", "directToReader"); }
std::string _PublishVariables::isbn() const { return read("flow.reader.defaultOpen", "isbn").value_or(""); }
std::string _PublishVariables::defaultOpenPageID() const {
    return read("flow.reader.defaultOpen", "pageId").value_or("");
}
bool _PublishVariables::appearSingleBook() const { return integerSwitch("flow.bookshelf", "appearSingle"); }
bool _PublishVariables::showBranding() const { return integerSwitch("housebar", "branding"); }
std::string _PublishVariables::websiteLink() const { return readText("housebar.website").value_or(""); }
std::string _PublishVariables::helpLink() const { return readText("housebar.help").value_or(""); }
std::string _PublishVariables::defaultLanguage() const { return read("language", "default").value_or(""); }

double _PublishVariables::defaultPresetZoom() const {
    const auto text = read("toolbar.zoom", "defaultPreset");
    return text ? textToNumber(*text) : std::nan("");
}

std::int32_t _PublishVariables::blockSize() const {
    return textToInt32(read("toolbar.block", "defaultSize").value_or(""));
}

bool _PublishVariables::blockSizeLocked() const { return integerSwitch("toolbar.block", "lock"); }

std::uint32_t _PublishVariables::pageCacheSize() const {
    const auto text = read("page", "cacheSize");
    if (!text) return 0;
    const std::uint32_t size = textToUint32(*text);
    // The document keeps the larger text, so each call cuts and reports it again.
    const auto limit = static_cast<std::uint32_t>(MediaCacher::MAX_SIZE);
    if (size <= limit) return size;
    // A cache is made at the size it is given, so an unbounded one is cut here.
    _warnOutOfRange("_PublishVariables", "pageCacheSize", size, DEFAULT_CACHE_SIZE, limit);
    return limit;
}

std::int32_t _PublishVariables::maxResourceFileSize() const {
    return textToInt32(read("extensions.resourceTool.common", "maxFileSize").value_or(""));
}

std::int32_t _PublishVariables::maxRecordLength() const {
    return textToInt32(read("extensions.resourceTool.micRecord", "maxRecordLength").value_or(""));
}

std::optional<XmlNode> _PublishVariables::steps() const {
    if (_src.isNull()) {
        _emptyAccess();
        return std::nullopt;
    }
    return _src.root().child("flow");
}

XmlNode _PublishVariables::getStepByIndex(int index) const {
    const auto flowNode = steps();
    if (!flowNode) return {};
    const std::vector<XmlNode> children = flowNode->children();
    if (index < 0 || index >= static_cast<int>(children.size())) return {};
    return children[static_cast<size_t>(index)];
}

std::vector<XmlNode> _PublishVariables::getStepsByType(std::string_view type) const {
    const auto flowNode = steps();
    return flowNode ? flowNode->children(type) : std::vector<XmlNode>();
}

// Searches the same children list that getStepByIndex uses, so the result can be passed straight
// to it. For the steps play, bookshelf, reader, play, the type "play" gives 0 and "reader" gives
// 2.
int _PublishVariables::getStepIndexByType(std::string_view type) const {
    const auto flowNode = steps();
    if (!flowNode) return -1;
    const std::vector<XmlNode> children = flowNode->children();
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i].name() == type) return static_cast<int>(i);
    return -1;
}
