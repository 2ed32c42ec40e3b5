// sitegen SITE_DIR: draws the sample site's pictures into SITE_DIR/public,
// following SITE_DIR/private/config/bookshelf.xml and the books it names.
#include "PagePainter.h"
#include "SiteGenerator.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <filesystem>
#include <iostream>

namespace {

// The font is loaded from its file so the pictures do not depend on which
// family fontconfig would pick for a name.
QString loadFontFamily()
{
    const char* const files[] = {
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    };
    QString family;
    for (const char* file : files) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        if (id >= 0 && family.isEmpty())
            family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    if (family.isEmpty()) {
        std::cerr << "sitegen: Liberation Sans not found (package fonts-liberation2); using the default font\n";
        family = QStringLiteral("Liberation Sans");
    }
    return family;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: sitegen SITE_DIR\n";
        return 2;
    }
    // A build tool: never needs a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const std::filesystem::path siteDir = std::filesystem::absolute(argv[1]);
    SiteGenerator generator(siteDir, PagePainter(loadFontFamily()));
    return generator.run() == 0 ? 0 : 1;
}
