#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/MovieClip.h"
#include "runtime/display/Shape.h"
#include "runtime/display/SimpleButton.h"
#include "runtime/graphics/GraphicsLibrary.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rt {
namespace {

// An example of the art a program registers at start-up.
void registerExampleArt(GraphicsLibrary& library) {
    library.registerBitmap("button_normal_Example", [] {
        auto data = std::make_shared<BitmapData>(24, 16, true, 0xFF99CC00);
        data->fillRect({2, 2, 20, 12}, 0xFFFFFFFF);
        return data;
    });
    library.registerSymbol("button_ContentWindow_Example", [] {
        auto face = [](Rgb c) {
            auto s = std::make_shared<Shape>();
            s->graphics().beginFill(c);
            s->graphics().drawCircle(8, 8, 8);
            return s;
        };
        return std::make_shared<SimpleButton>(face(0x999999), face(0x99CC00), face(0x557700), face(0));
    });
    library.registerSymbol("VideoPlayer_btnExample", [] {
        auto clip = std::make_shared<MovieClip>();
        clip->addFrame({{}, [](Graphics& g) { g.beginFill(0), g.drawRect(0, 0, 10, 10); }});
        clip->addFrame({{}, [](Graphics& g) { g.beginFill(0), g.drawRect(0, 0, 4, 10); }});
        clip->stop();
        return clip;
    });
}

TEST(GraphicsLibraryTest, FindsRegisteredArtByExactName) {
    GraphicsLibrary library;
    registerExampleArt(library);

    EXPECT_EQ(library.kindOf("button_normal_Example"), GraphicsLibrary::Kind::Bitmap);
    EXPECT_EQ(library.kindOf("button_ContentWindow_Example"), GraphicsLibrary::Kind::Symbol);
    EXPECT_EQ(library.kindOf("button_normal_example"), GraphicsLibrary::Kind::None) << "names are exact";
    EXPECT_EQ(library.names().size(), 3u);

    auto a = library.createBitmapData("button_normal_Example");
    auto b = library.createBitmapData("button_normal_Example");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b) << "a new instance per call";
    EXPECT_EQ(a->width(), 24);
    EXPECT_EQ(a->getPixel32(5, 5), 0xFFFFFFFFu);

    auto button = library.createSymbol("button_ContentWindow_Example");
    ASSERT_TRUE(std::dynamic_pointer_cast<SimpleButton>(button));
    EXPECT_NE(button, library.createSymbol("button_ContentWindow_Example"));

    auto clip = std::dynamic_pointer_cast<MovieClip>(library.createSymbol("VideoPlayer_btnExample"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->totalFrames(), 2);
    EXPECT_EQ(clip->currentFrame(), 1);

    // Bitmap data comes wrapped when a display object is asked for.
    auto wrapped = std::dynamic_pointer_cast<Bitmap>(library.createDisplayObject("button_normal_Example"));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->width(), 24);
}

TEST(GraphicsLibraryTest, UnknownAndMismatchedNamesGiveNothing) {
    GraphicsLibrary library;
    registerExampleArt(library);
    for (const char* name : {"", "nothing", "QObject", "button_normal_Example ", "../button_normal_Example"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(library.createBitmapData(name), nullptr);
        EXPECT_EQ(library.createSymbol(name), nullptr);
        EXPECT_EQ(library.createDisplayObject(name), nullptr);
    }
    EXPECT_EQ(library.createSymbol("button_normal_Example"), nullptr);
    EXPECT_EQ(library.createBitmapData("button_ContentWindow_Example"), nullptr);
}

TEST(GraphicsLibraryTest, FirstRegistrationOfANameStays) {
    GraphicsLibrary library;
    EXPECT_TRUE(library.registerBitmap("x", [] { return std::make_shared<BitmapData>(1, 1); }));
    EXPECT_FALSE(library.registerBitmap("x", [] { return std::make_shared<BitmapData>(2, 2); }));
    EXPECT_FALSE(library.registerSymbol("x", [] { return std::make_shared<Shape>(); }));
    EXPECT_FALSE(library.registerBitmap("empty", nullptr));
    EXPECT_EQ(library.createBitmapData("x")->width(), 1);
}

TEST(GraphicsLibraryTest, PicturesFromFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage png(6, 4, QImage::Format_ARGB32);
    png.fill(QColor(0, 128, 255));
    QString pngPath = dir.filePath("logo.png");
    ASSERT_TRUE(png.save(pngPath));
    QString svgPath = dir.filePath("mark.svg");
    {
        QFile f(svgPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<svg xmlns='http://www.w3.org/2000/svg' width='12' height='8'>"
                "<rect width='12' height='8' fill='#ff0000'/></svg>");
    }

    GraphicsLibrary library;
    library.registerImageFile("NBText_Example", pngPath.toStdString());
    library.registerImageFile("Mark_Example", svgPath.toStdString());
    library.registerImageFile("Missing_Example", dir.filePath("none.png").toStdString());

    auto logo = library.createBitmapData("NBText_Example");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->width(), 6);
    EXPECT_EQ(logo->getPixel32(1, 1), 0xFF0080FFu);
    logo->setPixel32(0, 0, 0);
    EXPECT_EQ(library.createBitmapData("NBText_Example")->getPixel32(0, 0), 0xFF0080FFu) << "copies are fresh";

    auto mark = library.createBitmapData("Mark_Example");
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->width(), 12);
    EXPECT_EQ(mark->getPixel32(6, 4), 0xFFFF0000u);

    EXPECT_EQ(library.createBitmapData("Missing_Example"), nullptr);
}

TEST(GraphicsLibraryTest, TheApplicationsLibraryIsOne) {
    EXPECT_EQ(&GraphicsLibrary::instance(), &GraphicsLibrary::instance());
}

} // namespace
} // namespace rt
