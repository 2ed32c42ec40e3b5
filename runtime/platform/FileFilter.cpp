#include "runtime/platform/FileFilter.h"

#include <algorithm>
#include <cctype>

namespace rt {

namespace {

std::string trimmed(const std::string& s) {
    auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(s.begin(), s.end(), isBlank);
    auto end = std::find_if_not(s.rbegin(), std::string::const_reverse_iterator(begin), isBlank).base();
    return std::string(begin, end);
}

} // namespace

std::vector<std::string> FileFilter::patternList() const {
    std::vector<std::string> out;
    std::size_t start = 0;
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
    return name.empty() ? joined : name + " (" + joined + ")";
}

} // namespace rt
