/*
 * Splits the pattern text at semicolons and joins the pieces again in the form a Qt file dialog
 * takes.
 */
#include "runtime/platform/FileFilter.h"

#include "runtime/core/trimmed.h"

namespace rt {

std::vector<std::string> FileFilter::patternList() const {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Start may equal the size after a trailing ";": "*.jpg;*.png;" then yields an empty last
    // piece, which is dropped, and the loop ends.
    while (start <= patterns.size()) {
        std::size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string p = trimmed(patterns.substr(start, end - start));
        if (!p.empty()) out.push_back(std::move(p));
        start = end + 1;
    }
    return out;
}

std::string FileFilter::nameFilter() const {
    auto list = patternList();
    if (list.empty()) list.push_back("*");
    std::string joined;
    for (const auto& p : list) {
        if (!joined.empty()) joined += ' ';
        joined += p;
    }
    const std::string name = trimmed(description);
    // Without a description the patterns stand alone, as "*.jpg *.png".
    return name.empty() ? joined : name + " (" + joined + ")";
}

} // namespace rt
