#pragma once

#include "BookPlan.h"
#include "PagePainter.h"

#include <QImage>

#include <filesystem>
#include <string>

// Draws every picture the sample site's books name into the site's public
// folder: page images, their thumbnails, the shelf covers and resource pictures.
class SiteGenerator {
public:
    static constexpr int THUMBNAIL_HEIGHT = 150;
    static constexpr int COVER_HEIGHT = 600;
    static constexpr int JPEG_QUALITY = 88;

    SiteGenerator(std::filesystem::path siteDir, PagePainter painter);

    // Returns the number of failures; each is reported on standard error.
    int run();

private:
    bool _generateBook(const BookPlan& book);
    bool _save(const QImage& image, const std::filesystem::path& file);

    std::filesystem::path _siteDir;
    PagePainter _painter;
    int _written = 0;
};
