// Every interface text the reader asks for, at its dotted path, with the
// shipped English wording (typos included: they are the system's own).
#include "SiteFiles.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The path starts below the root element, so "language" itself is not part of it.
struct Text {
    const char* path;
    const char* text;
};

// Texts are compared letter for letter, and "{0}" stands in them literally. Changing a wording in
// the site's document means changing its entry here too.
const Text kTexts[] = {
    {"ui.housebar.title", "My Bookshelf"},
    {"ui.bookshelf.cover.opened", "OPENED"},
    {"message.profile.import.wrongISBN", "Wrong ISBN. Profile will not imported."},
    {"message.profile.import.complete", "Import complete."},
    {"message.profile.export.complete", "Export complete."},
    {"ui.page.thumbnail.caption", "Thumbnail"},
    {"ui.page.thumbnail.more", "Maxminize"},
    {"ui.page.thumbnail.less", "Minminize"},
    {"ui.bookmark.caption", "Bookmark"},
    {"toolTips.extension.drawing.line.alpha", "Transparency"},
    {"ui.resource.caption", "Resource Index"},
    {"ui.resource.index.filter.label", "filter:"},
    {"ui.resource.index.filter.result", "{0} items"},
    {"ui.resource.index.sortby.label", "sort by:"},
    {"ui.resource.index.sortby.page", "page"},
    {"ui.resource.index.sortby.type", "type"},
    {"ui.resource.index.sortby.desc", "desc"},
    {"ui.resource.index.item.page", "PAGE"},
    {"ui.resource.sticker.note.empty", "[type by yourself]"},
    {"ui.extension.resourceTool.common.browse", "browse"},
    {"ui.extension.resourceTool.common.remark", "type ur remark here."},
    {"ui.extension.resourceTool.micRecord.remark", "type ur remark here."},
    {"ui.extension.resourceTool.resourceType.Audio", "audio"},
    {"ui.extension.resourceTool.resourceType.MicRecord", "Microphone Record"},
    {"ui.extension.resourceTool.resourceType.Game", "game"},
    {"ui.extension.resourceTool.resourceType.Movie", "movie"},
    {"ui.extension.resourceTool.resourceType.Note", "note"},
    {"ui.extension.resourceTool.resourceType.Picture", "picture"},
    {"ui.extension.resourceTool.resourceType.PPT", "power point"},
    {"ui.extension.resourceTool.resourceType.TeachingNote", "teaching note"},
    {"ui.extension.resourceTool.resourceType.Weblink", "hyperlink"},
    {"ui.extension.resourceTool.resourceType.Worksheet", "worksheet"},
};

// Takes the first child with exactly the segment's name at each step, upper and lower case being
// distinct. "ui.page.caption" goes to ui, then page, then caption; the first missing segment ends
// the walk with a null node.
pugi::xml_node walk(pugi::xml_node node, const std::string& path)
{
    std::stringstream in(path);
    for (std::string name; node && std::getline(in, name, '.');)
        node = node.child(name.c_str());
    return node;
}

}  // namespace

TEST(SiteLanguage, EveryTextTheReaderAsksForIsALeafWithItsWording)
{
    const auto doc = SiteFiles::load(SiteFiles::config("language"));
    // A handle into doc, which therefore has to outlive the loop below.
    const pugi::xml_node root = doc->document_element();
    ASSERT_STREQ(root.name(), "language");
    EXPECT_STREQ(root.attribute("code").value(), "en-US");
    for (const char* group : {"toolTips", "ui", "message"})
        EXPECT_TRUE(root.child(group)) << group;

    for (const Text& text : kTexts) {
        const pugi::xml_node node = walk(root, text.path);
        // Fatal, so the first missing path ends the test and later entries go unchecked until it
        // is there.
        ASSERT_TRUE(node) << text.path;
        // An element with children would give its markup, not a text.
        EXPECT_TRUE(SiteFiles::elements(node).empty()) << text.path;
        // The std::string makes this compare characters; two plain char pointers would be compared
        // by address.
        EXPECT_EQ(std::string(node.text().get()), text.text) << text.path;
    }
}

TEST(SiteLanguage, OversizePromptCarriesTheLimit)
{
    const auto doc = SiteFiles::load(SiteFiles::config("language"));
    // Only the placeholder for the limit is required and the wording is free. A missing element
    // gives an empty text, so it fails the search below as well.
    const std::string text =
        walk(doc->document_element(), "ui.extension.resourceTool.common.resourceOverSize").text().get();
    EXPECT_NE(text.find("{0}"), std::string::npos) << text;
}
