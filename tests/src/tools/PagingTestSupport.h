#pragma once

// Shared by the tests of the paging wheel and the toolbar frame: books of
// page ids with two digits, and the global registrations an object holds.

#include "../SourceTreeFiles.h"

#include "app/globalEventDispatcher.h"
#include "content/Book.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

namespace paging_test {

// A spine described by tokens: "C" the cover, "1" a page, "2" a wide page
// (block size 2). The pages' ids are the prefix and their index in two
// digits: "p00", "p01" ...
inline std::string packageFrom(const std::string& tokens, const std::string& prefix = "p") {
    std::istringstream in(tokens);
    std::string token, items, refs, cover;
    for (int i = 0; in >> token; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "%s%02d", prefix.c_str(), i);
        const std::string block = token == "C" ? "1" : token;
        items += "<item id=\"" + std::string(id) + "\" href=\"" + id + ".jpg\" media-type=\"application/x-jpg\" blockSize=\"" +
                 block + "\"/>";
        refs += "<itemref idref=\"" + std::string(id) + "\"/>";
        if (token == "C") cover = "<reference type=\"cover\" href=\"" + std::string(id) + ".jpg\"/>";
    }
    return "<package xmlns=\"http://www.idpf.org/2007/opf\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
           "<dc:title>Tokens</dc:title><dc:identifier id=\"isbn\">9780000000101</dc:identifier>"
           "<dc:width>600</dc:width><dc:height>800</dc:height></metadata><manifest>" +
           items + "</manifest><spine>" + refs + "</spine><guide>" + cover + "</guide></package>";
}

inline std::shared_ptr<Book> bookFrom(const std::string& tokens, const std::string& prefix = "p") {
    auto book = std::make_shared<Book>();
    EXPECT_TRUE(book->buildModel(source_tree::parse(packageFrom(tokens, prefix)))) << tokens;
    return book;
}

// How many stage-wide registrations the owner still holds.
inline int globalRegistrationsOf(const void* owner) {
    int n = 0;
    for (const auto& r : globalEventDispatcher::registrations()) n += r.owner == owner;
    return n;
}

} // namespace paging_test
