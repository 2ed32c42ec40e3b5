/*
 * Gathers what is to be drawn for one book by following its documents from one to the next. The
 * definition under private/books names the package file, and the package gives the title, the page
 * size, the spine order and the page images. The table of contents and the resource index then add
 * labels and pictures. Trouble in the definition or the package fails the book, with the reason in
 * _error; the last two documents are optional, and without them the plan just lacks labels or
 * pictures.
 */
#include "BookReader.h"

#include "SitePath.h"
#include "XmlQuery.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <map>

namespace {

const char* const kContentNamespace = "velmora:corvel:rydex:content:template";
const char* const kPageMediaType = "application/x-jpg";
const char* const kPageTemplate = "jpg";

// Writes `why` only on failure. The caller decides how much that matters: read() passes _error and
// gives up, while the optional documents pass a string that is dropped.
bool loadXml(pugi::xml_document& doc, const std::filesystem::path& file, std::string& why)
{
    const pugi::xml_parse_result result = doc.load_file(file.c_str());
    if (!result) {
        why = file.string() + ": " + result.description();
        return false;
    }
    return true;
}

// A missing element and text that is no number both give 0, which read() later refuses as a page
// size.
int readInt(const pugi::xml_node& node)
{
    return node ? node.text().as_int(0) : 0;
}

std::string lower(std::string text)
{
    // Goes through unsigned char because tolower() is undefined for negative values, which a plain
    // char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

BookReader::BookReader(std::filesystem::path siteDir, std::string shelfDir)
    : _siteDir(std::move(siteDir)), _shelfDir(std::move(shelfDir))
{
}

bool BookReader::_fail(std::string message)
{
    _error = std::move(message);
    return false;
}

std::optional<BookPlan> BookReader::read(const std::string& isbn, const std::string& bookDir)
{
    // Cleared first, so that the message of an earlier book does not stay behind after a success.
    _error.clear();
    const auto definitionFile = SitePath::inside(_siteDir / "private" / "books", isbn + ".xml");
    if (!definitionFile) {
        _fail("unusable ISBN \"" + isbn + "\"");
        return std::nullopt;
    }
    pugi::xml_document definition;
    if (!loadXml(definition, *definitionFile, _error))
        return std::nullopt;
    const pugi::xml_node content = definition.document_element();
    // pugixml does not resolve namespaces, so the xmlns attribute is compared as plain text. A
    // root that binds the same namespace to a prefix has no such attribute and is refused.
    if (XmlQuery::localName(content) != "content"
        || std::string_view(content.attribute("xmlns").value()) != kContentNamespace) {
        _fail(definitionFile->string() + ": not a content template");
        return std::nullopt;
    }
    std::string fullPath;
    // Takes the first template with the wanted id that has a rootfile; one without a rootfile is
    // passed over and the search goes on.
    for (pugi::xml_node tpl : XmlQuery::children(XmlQuery::child(content, "templates"), "template")) {
        if (std::string_view(tpl.attribute("id").value()) != kPageTemplate)
            continue;
        const pugi::xml_node rootfile = XmlQuery::child(XmlQuery::child(tpl, "rootfiles"), "rootfile");
        if (rootfile) {
            fullPath = rootfile.attribute("full-path").value();
            break;
        }
    }

    // The two names are joined as they are, so the separator must be part of one of them: "shelf/"
    // and "b1" give shelf/b1, but "shelf" and "b1" give shelfb1.
    const auto bookFolder = SitePath::inside(_siteDir / "public", _shelfDir + bookDir);
    const auto packageFile = bookFolder ? SitePath::inside(*bookFolder, fullPath) : std::nullopt;
    if (!packageFile) {
        _fail(isbn + ": no usable package path (folder \"" + bookDir + "\", full-path \"" + fullPath + "\")");
        return std::nullopt;
    }
    pugi::xml_document package;
    if (!loadXml(package, *packageFile, _error))
        return std::nullopt;
    const pugi::xml_node root = package.document_element();
    const pugi::xml_node metadata = XmlQuery::child(root, "metadata");

    BookPlan plan;
    // Fixed below the book folder, wherever full-path puts the package file. Page, contents and
    // picture paths are all resolved against this folder.
    plan.pagesDir = *bookFolder / "OEBPS";
    plan.title = XmlQuery::child(metadata, "title").text().get();
    plan.creator = XmlQuery::child(metadata, "creator").text().get();
    plan.width = readInt(XmlQuery::child(metadata, "width"));
    plan.height = readInt(XmlQuery::child(metadata, "height"));
    // If several identifiers carry the id "isbn", the last one counts. With none, plan.isbn stays
    // empty and fails the comparison with a real ISBN below.
    for (pugi::xml_node id : XmlQuery::children(metadata, "identifier"))
        if (std::string_view(id.attribute("id").value()) == "isbn")
            plan.isbn = id.text().get();
    if (plan.isbn != isbn) {
        _fail(packageFile->string() + ": identifier \"" + plan.isbn + "\" differs from the shelf's ISBN " + isbn);
        return std::nullopt;
    }
    // The limits are inclusive: 8000 passes and 8001 does not. A missing width or height arrives
    // here as 0.
    if (plan.width <= 0 || plan.height <= 0 || plan.width > 8000 || plan.height > 8000) {
        _fail(packageFile->string() + ": page size missing or implausible");
        return std::nullopt;
    }

    std::map<std::string, int> spinePositions;
    const auto itemrefs = XmlQuery::children(XmlQuery::child(root, "spine"), "itemref");
    plan.pagesCount = static_cast<int>(itemrefs.size());
    // emplace keeps the first position of a repeated idref. A spine of cover, p1, p1, p2 gives
    // cover 1, p1 2 and p2 4, and pagesCount is 4 although it names three different items.
    for (std::size_t i = 0; i < itemrefs.size(); ++i)
        spinePositions.emplace(itemrefs[i].attribute("idref").value(), static_cast<int>(i) + 1);

    std::string coverHref;
    std::string tocHref;
    // The first reference of each type with a non-empty href wins; one with an empty href leaves
    // the place open for a later one.
    for (pugi::xml_node ref : XmlQuery::children(XmlQuery::child(root, "guide"), "reference")) {
        const std::string_view type = ref.attribute("type").value();
        if (type == "cover" && coverHref.empty())
            coverHref = ref.attribute("href").value();
        else if (type == "other.ncx" && tocHref.empty())
            tocHref = ref.attribute("href").value();
    }

    for (pugi::xml_node item : XmlQuery::children(XmlQuery::child(root, "manifest"), "item")) {
        if (std::string_view(item.attribute("media-type").value()) != kPageMediaType)
            continue;
        BookPlan::Page page;
        page.id = item.attribute("id").value();
        page.href = item.attribute("href").value();
        // A bad page path fails the whole book, whereas _readPictures() merely skips a picture
        // whose path is refused.
        if (!SitePath::inside(plan.pagesDir, page.href)) {
            _fail(packageFile->string() + ": page path \"" + page.href + "\" leaves the book");
            return std::nullopt;
        }
        const auto position = spinePositions.find(page.id);
        // Pages keep the order of the manifest, not of the spine; the number alone tells the
        // reading position.
        page.number = position == spinePositions.end() ? 0 : position->second;
        // An exact text comparison: "./c.jpg" in the guide does not mark the page "c.jpg" as
        // cover.
        page.cover = page.href == coverHref;
        plan.pages.push_back(std::move(page));
    }
    if (plan.pages.empty()) {
        _fail(packageFile->string() + ": no page images in the manifest");
        return std::nullopt;
    }

    if (const auto tocFile = SitePath::inside(plan.pagesDir, tocHref))
        _readLabels(plan, *tocFile);
    // Needs plan.pagesDir, and reports nothing back: an unreadable index leaves plan.pictures
    // empty and the book still counts as read.
    _readPictures(plan);
    return plan;
}

void BookReader::_readLabels(BookPlan& plan, const std::filesystem::path& tocFile)
{
    pugi::xml_document toc;
    std::string ignored;
    if (!loadXml(toc, tocFile, ignored))
        return;
    std::map<std::string, std::string> labels;
    for (pugi::xml_node point : XmlQuery::descendants(XmlQuery::child(toc.document_element(), "navMap"), "navPoint")) {
        const std::string src = XmlQuery::child(point, "content").attribute("src").value();
        const std::string label = XmlQuery::child(XmlQuery::child(point, "navLabel"), "text").text().get();
        // When several points lead to the same page, the first label stays.
        labels.emplace(src, label);
    }
    for (BookPlan::Page& page : plan.pages) {
        // The src must equal the href of the page character by character; with a fragment, as in
        // "p5.jpg#top", it finds no page and the label stays empty.
        const auto found = labels.find(page.href);
        if (found != labels.end())
            page.label = found->second;
    }
}

// Book resources with a relative address lie in the pages folder under the
// lower-case type name followed by "s/"; only pictures need drawing.
void BookReader::_readPictures(BookPlan& plan)
{
    pugi::xml_document index;
    std::string ignored;
    if (!loadXml(index, plan.pagesDir / "resource-index.xml", ignored))
        return;
    for (pugi::xml_node res : XmlQuery::descendants(index, "res")) {
        const pugi::xml_node file = XmlQuery::child(res, "file");
        // A file element takes precedence even when it lacks the url attribute; the address is
        // then empty and the resource is skipped without a look at its url element.
        const std::string url = file ? file.attribute("url").value() : XmlQuery::child(res, "url").text().get();
        if (url.empty() || SitePath::isAbsoluteAddress(url))
            continue;
        // Lower-cased for the test only, so "A.PNG" is accepted and keeps its spelling in the
        // target path.
        const std::string extension = lower(std::filesystem::path(url).extension().string());
        if (extension != ".jpg" && extension != ".jpeg" && extension != ".png")
            continue;
        // Type "Image" with the url "a/b.png" gives images/a/b.png in the pages folder.
        const auto target = SitePath::inside(plan.pagesDir, lower(res.attribute("type").value()) + "s/" + url);
        if (!target)
            continue;
        // Nothing removes duplicates: two resources with the same type and url give two entries,
        // each with its own description, which may be empty.
        plan.pictures.push_back({*target, XmlQuery::child(res, "desc").text().get()});
    }
}
