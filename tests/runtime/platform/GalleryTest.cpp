/*
 * Checks that no gallery is offered without a factory, and that a scripted one answers browse()
 * with a file path, bytes at once, bytes that arrive later, or a cancel. The answers are collected
 * first and inspected after the factory is cleared.
 */
#include "runtime/platform/Gallery.h"
#include "runtime/platform/ScriptedGallery.h"

#include <gtest/gtest.h>

namespace {

TEST(GalleryTest, TheDesktopHasNoGallery) {
    rt::Gallery::setFactory({});
    EXPECT_FALSE(rt::Gallery::isSupported());
    EXPECT_EQ(rt::Gallery::create(), nullptr);
}

TEST(GalleryTest, AScriptedGalleryAnswersWithAFileOrData) {
    auto gallery = std::make_shared<rt::ScriptedGallery>();
    rt::Gallery::setFactory([gallery] { return gallery; });
    ASSERT_TRUE(rt::Gallery::isSupported());
    auto g = rt::Gallery::create();

    std::vector<rt::GalleryPicture> answers;
    int cancels = 0;
    auto browse = [&] { g->browse([&](const rt::GalleryPicture& p) { answers.push_back(p); }, [&] { ++cancels; }); };

    browse();
    EXPECT_TRUE(gallery->chooseFile("/pictures/a.jpg"));
    browse();
    EXPECT_TRUE(gallery->chooseBytes("JPEG"));
    browse();
    auto later = gallery->chooseBytesLater();
    browse();
    EXPECT_TRUE(gallery->cancel());
    // The browse has just been answered, so there is nothing left to cancel.
    EXPECT_FALSE(gallery->cancel());
    rt::Gallery::setFactory({});

    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(answers[0].file, "/pictures/a.jpg");
    EXPECT_EQ(answers[0].data, nullptr);

    ASSERT_NE(answers[1].data, nullptr);
    EXPECT_FALSE(answers[1].file.has_value());
    EXPECT_FALSE(answers[1].data->isAsync());
    EXPECT_EQ(answers[1].data->readAll(), "JPEG");

    // The picture is handed over before its bytes exist; deliver() fills the same object
    // afterwards.
    ASSERT_EQ(answers[2].data, later);
    EXPECT_TRUE(later->isAsync());
    EXPECT_FALSE(later->isAvailable());
    int completes = 0;
    int owner = 0;
    later->addEventListener(rt::GalleryData::COMPLETE, rt::ListenerId{&owner, "c"}, [&](rt::Event&) {
        ++completes;
        EXPECT_EQ(later->readAll(), "PNG");
    });
    // The first delivery runs the COMPLETE listener with the data already readable. The second
    // changes neither the data nor the count.
    later->deliver("PNG");
    later->deliver("again");
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(later->readAll(), "PNG");
}

} // namespace
