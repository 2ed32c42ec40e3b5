/*
 * Checks a box that shows how much of a loader's data has arrived, as a percentage centred on a
 * drawn background. Progress and errors are dispatched by hand on the loader's contentLoaderInfo,
 * and one test loads real PNG bytes. The box watches the loader until completion, an error or
 * Finalize, and later notices no longer change its text.
 */
#include "framework/display/ImagePreloader.h"
#include "runtime/loader/Loader.h"
#include "runtime/loader/LoaderInfo.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/ProgressEvent.h"
#include "runtime/testing/TestDriver.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct Watched {
    // Must stay declared before box: members are initialised in that order, and the box is built
    // from this loader.
    std::shared_ptr<rt::Loader> loader = std::make_shared<rt::Loader>();
    std::shared_ptr<ImagePreloader> box = std::make_shared<ImagePreloader>(loader);

    void progress(std::int64_t loaded, std::int64_t total) {
        loader->contentLoaderInfo()->dispatchEvent(rt::ProgressEvent(rt::ProgressEvent::PROGRESS, loaded, total));
    }
    // The field is centred in the box.
    void expectCentred() const {
        auto field = box->getChildAt(0);
        EXPECT_DOUBLE_EQ(field->x(), (box->width() - field->width()) / 2);
        EXPECT_DOUBLE_EQ(field->y(), (box->height() - field->height()) / 2);
    }
};

TEST(ImagePreloaderTest, ShowsThePercentageOfTheFirstTotal) {
    rt::TestDriver driver;
    const struct {
        std::vector<std::pair<std::int64_t, std::int64_t>> notices;
        const char* shown;
    } cases[] = {
        {{}, "0%"},
        {{{1999, 2000}}, "99%"},
        {{{500, 0}}, "0%"},
        // Later notices only bring the bytes loaded.
        {{{100, 1000}, {500, 0}}, "50%"},
        {{{100, 1000}, {2000, 4000}}, "200%"},
    };
    // The first nonzero total is kept: after 100 of 1000, a notice of 2000 of 4000 reads 2000 /
    // 1000, or 200%, with no cap. Without a total the text stays at 0%, and 1999 of 2000, which is
    // 99.95%, is cut to 99% and not rounded up.
    for (const auto& c : cases) {
        Watched w;
        for (auto [loaded, total] : c.notices) w.progress(loaded, total);
        w.box->setSize(100, 50);
        EXPECT_EQ(w.box->text(), c.shown);
        auto drawn = w.box->graphics().bounds(false);
        ASSERT_TRUE(drawn.has_value());
        EXPECT_EQ(*drawn, (rt::Rect{0, 0, 100, 50}));
        w.expectCentred();
    }
}

TEST(ImagePreloaderTest, AWiderBoxKeepsItsTextCentred) {
    rt::TestDriver driver;
    Watched w;
    w.box->setSize(100, 50);
    // Setting the width alone keeps the height, and the background and text follow with no render
    // pass in between.
    w.box->setWidth(120);
    EXPECT_EQ(w.box->width(), 120);
    EXPECT_EQ(w.box->height(), 50);
    EXPECT_EQ(*w.box->graphics().bounds(false), (rt::Rect{0, 0, 120, 50}));
    w.expectCentred();
}

TEST(ImagePreloaderTest, AnErrorEndsTheWatchAndTheBoxKeepsItsLastProgress) {
    rt::TestDriver driver;
    Watched w;
    w.progress(300, 1000);
    w.loader->contentLoaderInfo()->dispatchEvent(rt::ErrorEvent(rt::ErrorEvent::IO_ERROR, "failed"));
    EXPECT_FALSE(w.box->watching());
    // Sent after the error, this notice must not count, so the text stays at 300 of 1000; resizing
    // still redraws the box.
    w.progress(900, 1000);
    w.box->setSize(80, 40);
    EXPECT_EQ(w.box->text(), "30%");
    EXPECT_EQ(*w.box->graphics().bounds(false), (rt::Rect{0, 0, 80, 40}));

    // Finalize after the end, and twice, does no harm.
    w.box->Finalize();
    w.box->Finalize();
}

TEST(ImagePreloaderTest, CompletionTakesTheLoadersBytes) {
    rt::TestDriver driver;
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    Watched w;
    bool done = false;
    w.loader->contentLoaderInfo()->addEventListener(rt::LoaderInfo::COMPLETE, rt::ListenerId{&done, "done"},
                                                    [&done](rt::Event&) { done = true; });
    // Announces the size with no bytes loaded, so the 100% below has to come from the load itself.
    w.progress(0, png.size());
    w.box->setSize(60, 30);
    EXPECT_EQ(w.box->text(), "0%");
    w.loader->loadBytes(std::vector<std::uint8_t>(png.begin(), png.end()));
    ASSERT_TRUE(driver.waitUntil([&] { return done; }));
    EXPECT_EQ(w.box->text(), "100%");
    EXPECT_FALSE(w.box->watching());
}

TEST(ImagePreloaderTest, FinalizeStopsTheWatch) {
    rt::TestDriver driver;
    Watched w;
    w.box->setSize(60, 30);
    w.box->Finalize();
    EXPECT_FALSE(w.box->watching());
    w.progress(50, 100);
    EXPECT_EQ(w.box->text(), "0%");

    // A box released without Finalize is not reached by its loader either.
    Watched dropped;
    // The loader outlives the box here, so a notice sent now must not reach the released box, and
    // no progress listener may remain.
    dropped.box.reset();
    dropped.progress(60, 100);
    EXPECT_FALSE(dropped.loader->contentLoaderInfo()->hasEventListener(rt::ProgressEvent::PROGRESS));
}

} // namespace
