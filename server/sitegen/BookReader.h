#pragma once

#include "BookPlan.h"

#include <filesystem>
#include <optional>
#include <string>

// Reads one book the way the reader finds it: the book definition names the
// package document, whose manifest, spine and guide name the pictures to draw.
class BookReader {
public:
    BookReader(std::filesystem::path siteDir, std::string shelfDir);

    // Empty on failure, with the reason in error().
    std::optional<BookPlan> read(const std::string& isbn, const std::string& bookDir);
    const std::string& error() const { return _error; }

private:
    bool _fail(std::string message);
    void _readLabels(BookPlan& plan, const std::filesystem::path& tocFile);
    void _readPictures(BookPlan& plan);

    std::filesystem::path _siteDir;
    std::string _shelfDir;
    std::string _error;
};
