#pragma once

#include "framework/utils/XmlDocument.h"

#include <string>
#include <vector>

// The publish settings' book filter applied to a bookshelf definition: a new
// definition "bookshelf" with the server's root `dir`, holding a copy of the
// first `books/book` of each filter ISBN, in filter order, and one
// `order/bookref` per book found (so no groups). An ISBN the definition
// lacks is logged and left out.
class BookFilter {
public:
    BookFilter() = delete;

    static XmlDocument apply(const XmlDocument& definition, const std::vector<std::string>& isbns);
};
