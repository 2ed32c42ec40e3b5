/*
 * Locates the sample site's files below READER_SITE_DIR and reads them through pugixml. The
 * searches for several elements build on one filter that drops text and comments, and names are
 * compared without their prefix. The shelf listing joins these helpers and copies what it needs
 * into strings. Nodes handed out otherwise point into a loaded document, which the caller must
 * keep alive.
 */
#include "SiteFiles.h"

std::filesystem::path SiteFiles::root()
{
    return std::filesystem::path(READER_SITE_DIR);
}

std::filesystem::path SiteFiles::config(std::string_view type)
{
    return root() / "private" / "config" / (std::string(type) + ".xml");
}

std::shared_ptr<pugi::xml_document> SiteFiles::load(const std::filesystem::path& file, std::string* error,
                                                    unsigned options)
{
    auto doc = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result = doc->load_file(file.c_str(), options);
    if (!result) {
        if (error)
            *error = file.string() + ": " + result.description();
        // A failed parse can leave the part of the tree read so far, so it is cleared. On success
        // *error keeps its former content.
        doc->reset();
    }
    return doc;
}

std::string_view SiteFiles::localName(const pugi::xml_node& node)
{
    std::string_view name = node.name();
    const auto colon = name.find(':');
    // "dc:title" gives "title". The view points into the node's own name.
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node SiteFiles::child(const pugi::xml_node& parent, std::string_view name)
{
    for (pugi::xml_node node : parent.children())
        if (node.type() == pugi::node_element && localName(node) == name)
            return node;
    return {};
}

std::vector<pugi::xml_node> SiteFiles::children(const pugi::xml_node& parent, std::string_view name)
{
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node node : elements(parent))
        if (localName(node) == name)
            found.push_back(node);
    return found;
}

std::vector<pugi::xml_node> SiteFiles::descendants(const pugi::xml_node& node, std::string_view name)
{
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node element : elements(node)) {
        if (localName(element) == name)
            found.push_back(element);
        // A match is searched as well, so nested matches follow their parent in document order.
        const auto deeper = descendants(element, name);
        found.insert(found.end(), deeper.begin(), deeper.end());
    }
    return found;
}

std::vector<pugi::xml_node> SiteFiles::elements(const pugi::xml_node& parent)
{
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node node : parent.children())
        if (node.type() == pugi::node_element)
            found.push_back(node);
    return found;
}

std::vector<SiteFiles::Book> SiteFiles::shelfBooks()
{
    std::vector<Book> books;
    const auto shelf = load(config("bookshelf"));
    const pugi::xml_node root = shelf->document_element();
    const std::string shelfDir = root.attribute("dir").value();
    // With "books/" and "one/" the folder becomes "books/one/".
    for (pugi::xml_node book : children(child(root, "books"), "book"))
        books.push_back({book.attribute("isbn").value(), shelfDir + book.attribute("dir").value()});
    return books;
}
