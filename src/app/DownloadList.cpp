/*
 * Converts the set of downloaded books to and from a single text in the working folder. The usual
 * order is read, add, save: save replaces the file's content with what the object holds, so
 * entries that were not read in beforehand are lost.
 */
#include "app/DownloadList.h"

#include "content/LocalBookPaths.h"
#include "runtime/io/Files.h"

#include <string_view>

namespace {

constexpr char SEPARATOR = '|';
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

std::string pathIn(const std::string& workingFolder) { return workingFolder + "/" + DownloadList::FILE_NAME; }

} // namespace

DownloadList DownloadList::read(const std::string& workingFolder) {
    DownloadList list;
    auto bytes = rt::Files::readAll(pathIn(workingFolder));
    if (!bytes) return list;
    std::string_view text = *bytes;
    // Decoding drops a mark that another writer may have left.
    if (text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
    // Empty pieces are skipped: "a||b" is cut into a, nothing and b, and gives two entries. The
    // last piece finds no bar, so it takes the rest of the text and ends the loop.
    while (!text.empty()) {
        const std::size_t bar = text.find(SEPARATOR);
        const std::string_view piece = text.substr(0, bar);
        if (!piece.empty()) list._isbns.emplace(piece);
        if (bar == std::string_view::npos) break;
        text.remove_prefix(bar + 1);
    }
    return list;
}

bool DownloadList::add(const std::string& isbn) {
    if (!LocalBookPaths::isISBN(isbn)) return false;
    _isbns.insert(isbn);
    return true;
}

std::string DownloadList::text() const {
    std::string out;
    // The set yields sorted, unique entries, so equal lists give equal text.
    for (const std::string& isbn : _isbns) {
        if (!out.empty()) out += SEPARATOR;
        out += isbn;
    }
    return out;
}

bool DownloadList::save(const std::string& workingFolder) const {
    if (!rt::Files::createFolder(workingFolder)) return false;
    return rt::Files::writeAllInside(workingFolder, pathIn(workingFolder), text());
}
