/*
 * Walks the ISBN list rather than the source books, so the list alone decides which books the new
 * document holds and in what order.
 */
#include "app/BookFilter.h"

#include "app/ServiceRegistry.h"
#include "app/_Logger.h"
#include "framework/logging/Level.h"
#include "framework/logging/Message.h"

XmlDocument BookFilter::apply(const XmlDocument& definition, const std::vector<std::string>& isbns) {
    const XmlNode source = definition.root();
    XmlDocument filtered = XmlDocument::create("bookshelf");
    XmlNode root = filtered.root();
    root.setAttribute("dir", source.attribute("dir"));
    XmlNode books = root.appendElement("books");
    XmlNode order = root.appendElement("order");
    const XmlNode sourceBooks = source.child("books");
    // A repeated ISBN yields its book and its bookref twice, and an empty list leaves `books` and
    // `order` as empty elements.
    for (const std::string& isbn : isbns) {
        const XmlNode entry = sourceBooks.childWhere("book", "isbn", isbn);
        if (!entry) {
            if (logger)
                logger->log(Message("Filtering unknown isbn[" + isbn + "].", Level::SEVERE,
                                    CodeLocation("_Bookshelf", "_parseXML")));
            continue;
        }
        books.appendCopy(entry);
        order.appendElement("bookref").setAttribute("isbnref", isbn);
    }
    return filtered;
}
