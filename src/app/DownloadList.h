#pragma once

#include <set>
#include <string>

// The download list: the file "download.list" in the working folder, naming
// the books downloaded for offline reading as their ISBNs joined by "|"
// (UTF-8, no separator at the end, in no particular order). The file does
// not exist until the first book has downloaded.
class DownloadList {
public:
    static constexpr const char* FILE_NAME = "download.list";

    // The list in the working folder, read whole and at once; a missing or
    // unreadable file gives an empty list.
    static DownloadList read(const std::string& workingFolder);

    bool contains(const std::string& isbn) const { return _isbns.count(isbn) > 0; }
    // Only ISBN characters are taken: anything else (a "|" above all) would
    // change what the file says when it is read again.
    bool add(const std::string& isbn);
    const std::set<std::string>& isbns() const { return _isbns; }
    // The file's text.
    std::string text() const;
    // Writes the whole list over the old file, through a temporary file, so
    // a failed write leaves the old list; false when it could not be written.
    bool save(const std::string& workingFolder) const;

private:
    std::set<std::string> _isbns;
};
