// The style document must hold every style and item the interface looks up,
// found the way the theme manager finds them: the path in the body, then
// items and sub-styles in the node or else in the head class it borrows.
#include "SiteFiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Where a path led, and the head class that node names, or a null node when the head has no such
// class. Both are handles into the theme's document and must not outlive it.
struct Style {
    pugi::xml_node node;
    pugi::xml_node cls;
};

// No empty part follows the last separator: "a,b" gives two parts and "" gives none. The empty
// extras in the table below rely on this, as their loop then does not run.
std::vector<std::string> split(const std::string& path, char by)
{
    std::vector<std::string> parts;
    std::stringstream in(path);
    for (std::string part; std::getline(in, part, by);)
        parts.push_back(part);
    return parts;
}

// Resolves styles in one style document. Borrowing goes one level deep: a node gets the head class
// it names, but a class attribute on that head class itself is not followed.
class Theme {
public:
    // A file that cannot be read leaves an empty document, in which each lookup simply finds
    // nothing.
    explicit Theme(const std::string& id)
        : _doc(SiteFiles::load(SiteFiles::root() / "private" / "styles" / (id + ".xml")))
    {
    }

    // The name is compared as a whole, so the dot in "form.handle" is part of the name and no path
    // step. The first class of that name wins.
    pugi::xml_node headClass(const std::string& name) const
    {
        for (pugi::xml_node cls : SiteFiles::elements(_doc->document_element().child("head")))
            if (name == cls.attribute("name").value())
                return cls;
        return {};
    }

    // Follows the path through body nodes alone. Classes named by nodes along the way are not
    // consulted; only the last node's class is attached to the result.
    std::optional<Style> style(const std::string& path) const
    {
        const pugi::xml_node node = _walk(_doc->document_element().child("body"), path);
        if (!node)
            return std::nullopt;
        return Style{node, headClass(node.attribute("class").value())};
    }

    // Resolves a sub-style, where the node's own children win over those of its class. The path is
    // walked whole in one or the other and does not start in the node and end in the class. A
    // sub-node found in the node brings its own class along, and the parent's class no longer
    // counts for its items.
    std::optional<Style> style(const Style& from, const std::string& path) const
    {
        pugi::xml_node node = _walk(from.node, path);
        if (!node && from.cls)
            node = _walk(from.cls, path);
        if (!node)
            return std::nullopt;
        return Style{node, headClass(node.attribute("class").value())};
    }

    // Id and type must both match, since one id can serve several types: "background" has a fill
    // and a gradient that are both called "bg". Items in the node hide those of the class, and a
    // null class just has no children to search.
    static pugi::xml_node item(const Style& style, const char* type, const std::string& id)
    {
        for (pugi::xml_node owner : {style.node, style.cls})
            for (pugi::xml_node item : owner.children("style"))
                if (id == item.attribute("id").value() && std::string_view(type) == item.attribute("type").value())
                    return item;
        return {};
    }

private:
    // Once a segment is missing, the node stays null through the remaining segments. An empty path
    // gives back the starting node.
    static pugi::xml_node _walk(pugi::xml_node node, const std::string& path)
    {
        for (const std::string& segment : split(path, '.'))
            node = node ? node.child(segment.c_str()) : pugi::xml_node();
        return node;
    }

    // Owns the tree that the handles returned by the lookups point into.
    std::shared_ptr<pugi::xml_document> _doc;
};

// What an item of each type must carry for its consumer to draw with it.
::testing::AssertionResult complete(pugi::xml_node item, const std::string& type)
{
    // A null node has no attributes, so an item without the expected child element fails here too.
    // Only the presence of an attribute counts.
    auto has = [](pugi::xml_node node, std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (!node.attribute(name))
                return false;
        return true;
    };
    // Stays false for a type not handled below, so a misspelt type in the table fails instead of
    // passing unchecked.
    bool ok = false;
    if (type == "fill")
        ok = has(item.child("color"), {"color", "alpha"});
    else if (type == "line")
        ok = has(item.child("line"), {"width", "color", "alpha"});
    else if (type == "text")
        ok = has(item.child("text"), {"font", "size", "color", "alpha", "bold", "italic", "underline"});
    else if (type == "gradient") {
        // Starts from true because each stop is combined with "and"; the count then rejects a
        // gradient with too few stops. One complete stop leaves ok true but stops at 1, so the
        // item is incomplete.
        int stops = 0;
        ok = true;
        for (pugi::xml_node stop : item.children("color")) {
            ok = ok && has(stop, {"color", "alpha", "ratio"});
            ++stops;
        }
        ok = ok && stops >= 2;
    } else if (type == "filter")
        ok = has(item.child("dropShadow"), {"distance", "angle", "color", "alpha", "blurX", "blurY", "strength",
                                            "quality", "inner", "knockout", "hideObject"});
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "incomplete " << type << " item";
}

// One entry can cover several items: "caption,captionHighlight" with the extra "sizeDecrease"
// checks two items, and each of them must carry that attribute.
struct Lookup {
    const char* path;     // from the body
    const char* sub;      // below it, resolved relatively; "" for none
    const char* type;
    const char* ids;      // comma separated
    const char* extras;   // attributes the consumer reads off the item, comma separated
};

// Putting a name in sub rather than in the path changes the search: "common.pulldown" with "item"
// may find the item in the class of the pulldown, while "common.pulldown.item" has to exist in the
// body.
const Lookup kLookups[] = {
    {"background", "", "fill", "bg", ""},
    {"background", "", "gradient", "bg", ""},
    {"housebar", "branding", "fill", "bg", ""},
    {"housebar.title", "", "text", "text", ""},
    {"bookshelf.cover.opened", "", "fill", "bg", ""},
    {"bookshelf.cover.opened", "", "text", "caption", ""},
    {"common.bookshelf.group", "", "text", "caption", ""},
    {"common.bookshelf.group", "", "fill", "normal,over,selected", ""},
    {"common.button", "", "text", "caption", ""},
    {"common.button", "", "filter", "shadow", ""},
    {"common.button", "normal", "gradient", "bg", "ellipse"},
    {"common.button", "over", "gradient", "bg", "ellipse"},
    {"common.button", "down", "gradient", "bg", "ellipse"},
    {"common.button", "normal", "fill", "fg", "ellipse"},
    {"common.button", "over", "fill", "fg", "ellipse"},
    {"common.button", "down", "fill", "fg", "ellipse"},
    {"common.menu", "separator", "line", "left,right", ""},
    {"common.menu", "button", "fill", "bg", "ellipse"},
    {"extension.menu", "separator", "line", "left,right", ""},
    {"toolbar.panel", "separator", "line", "left,right", ""},
    {"common.expandButton", "", "fill", "bg", "ellipse"},
    {"common.scrollbar", "", "fill", "bg", "ellipse"},
    {"common.scrollbar", "", "line", "border", ""},
    {"common.pulldown", "", "line", "border", ""},
    {"common.pulldown", "", "fill", "bg", ""},
    {"common.pulldown", "item", "text", "caption", ""},
    {"common.pulldown.item", "", "text", "caption", ""},
    {"common.pulldown.item", "", "fill", "highlight", ""},
    {"common.pulldown.open", "", "fill", "highlight,arrow,bg", ""},
    {"common.form.body", "", "fill", "bg", "ellipse"},
    {"common.form.handle", "", "gradient", "bg", "ellipse"},
    {"common.form.handle", "", "line", "border", ""},
    {"common.form.handle", "", "text", "caption", ""},
    {"common.bubbleForm", "", "filter", "shadow", ""},
    {"common.bubbleForm", "", "line", "border", ""},
    {"common.bubbleForm", "", "fill", "bg", "ellipse,arrowWidth,arrowHeight"},
    {"common.label", "", "text", "text", ""},
    {"common.listBubble.item", "", "text", "caption", ""},
    {"common.listBubble.item", "", "fill", "highlight", ""},
    {"contentDisplay.window", "", "fill", "border,borderFocused,bg", ""},
    {"contentDisplay.window", "", "text", "title", ""},
    {"extension", "", "fill", "bg", "ellipse"},
    {"toolbar.background", "", "fill", "bg", ""},
    {"toolbar.background", "", "fill", "fg", "ellipse"},
    {"toolbar.handle", "", "gradient", "bg", "ellipse"},
    {"toolbar.paging", "", "text", "prevText,currentText,nextText", ""},
    {"toolbar.paging", "", "fill", "bg", ""},
    {"toolbar.paging", "", "line", "border", ""},
    {"pagesIndex.thumbnail", "", "line", "border,border-highlight", ""},
    {"pagesIndex.thumbnail", "", "text", "caption,captionHighlight", "sizeDecrease"},
    {"pagesIndex.thumbnail", "", "text", "num", ""},
    {"pagesIndex.thumbnail", "", "fill", "bg", ""},
    {"pagesIndex.clip", "", "text", "caption,captionHighlight", "sizeDecrease"},
    {"pagesIndex.clip", "", "text", "num", ""},
    {"pagesIndex.clip", "", "fill", "bg", "transformRatio"},
    {"bookmarkView.bookmark", "", "text", "num", ""},
    {"bookmarkView.bookmark", "caption", "line", "border", ""},
    {"bookmarkView.bookmark", "caption", "fill", "bg", ""},
    {"bookmarkView.bookmark", "caption", "text", "format", ""},
    {"bookmarkView.bookmark.visibleArea", "", "fill", "bg", ""},
    {"bookmarkView.bookmark.visibleArea", "", "line", "border", ""},
    {"resource.index", "", "text", "labels,filter", ""},
    {"resource.index", "", "fill", "bgRes", ""},
};

std::string defaultTheme()
{
    // The document is a temporary that dies with this statement; the value is copied into the
    // returned string before that.
    return SiteFiles::load(SiteFiles::config("themes"))->document_element().attribute("default").value();
}

}  // namespace

TEST(SiteTheme, EveryLookedUpStyleAndItemResolvesCompletely)
{
    const Theme theme(defaultTheme());
    for (const Lookup& lookup : kLookups) {
        const std::string where = std::string(lookup.path) + (*lookup.sub ? std::string(" / ") + lookup.sub : "");
        SCOPED_TRACE(where);
        std::optional<Style> style = theme.style(lookup.path);
        // Fatal because the optional is dereferenced below; the scoped trace names the entry
        // concerned.
        ASSERT_TRUE(style) << "no style";
        if (*lookup.sub) {
            style = theme.style(*style, lookup.sub);
            ASSERT_TRUE(style) << "no sub-style";
        }
        // Each id is looked up in the same resolved style, so one may come from the node and the
        // next from its class.
        for (const std::string& id : split(lookup.ids, ',')) {
            const pugi::xml_node item = Theme::item(*style, lookup.type, id);
            ASSERT_TRUE(item) << lookup.type << " \"" << id << "\" missing";
            EXPECT_TRUE(complete(item, lookup.type)) << id;
            // Extras sit on the item element itself, unlike the attributes checked by complete,
            // which sit on its children.
            for (const std::string& extra : split(lookup.extras, ','))
                EXPECT_TRUE(item.attribute(extra.c_str())) << id << " lacks " << extra;
        }
    }
}

TEST(SiteTheme, BodyNodesBorrowOnlyExistingHeadClasses)
{
    const Theme theme(defaultTheme());
    // These classes must exist by name even if no body node borrows them.
    for (const char* name : {"form.handle", "form.body", "button", "menu"})
        EXPECT_TRUE(theme.headClass(name)) << name;
    // Loaded a second time because Theme keeps its own document private and the walk below needs
    // the whole body.
    const auto doc = SiteFiles::load(SiteFiles::root() / "private" / "styles" / (defaultTheme() + ".xml"));
    // A misspelt class name silently gives a node without a class, so every
    // class attribute must name a head class.
    std::vector<pugi::xml_node> pending = SiteFiles::elements(doc->document_element().child("body"));
    // Visits the body's descendants with an explicit stack. Nodes come off in no particular
    // document order, which does not matter as each is checked by itself.
    while (!pending.empty()) {
        const pugi::xml_node node = pending.back();
        pending.pop_back();
        if (node.attribute("class")) {
            EXPECT_TRUE(theme.headClass(node.attribute("class").value())) << node.attribute("class").value();
        }
        for (pugi::xml_node child : SiteFiles::elements(node))
            pending.push_back(child);
    }
}
