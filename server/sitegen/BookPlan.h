#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What the generator draws for one book, gathered from its documents.
struct BookPlan {
    struct Page {
        std::string id;
        std::string href;
        std::string label;  // from the table of contents; may be empty
        int number = 0;     // spine position counted from 1; 0 when the spine omits it
        bool cover = false;
    };
    struct Picture {
        std::filesystem::path file;  // inside the pages folder
        std::string description;
    };

    std::string isbn;
    std::string title;
    std::string creator;
    int width = 0;
    int height = 0;
    int pagesCount = 0;
    std::filesystem::path pagesDir;  // absolute, inside the output root
    std::vector<Page> pages;
    std::vector<Picture> pictures;
};
