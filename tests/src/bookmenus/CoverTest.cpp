// A cover's size from its book's cover page, its magnification step, its
// image, its opened mark and its tap.
#include "ShelfTestSupport.h"

#include "app/TabletLocal.h"

#include "bookmenus/CoverArranger.h"
#include "bookmenus/DownloadButton.h"
#include "bookmenus/OpenedMask.h"
#include "framework/display/ImagePreloader.h"
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/display/ColorMatrixFilter.h"
#include "runtime/text/TextField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using shelf_test::ShelfSession;

// The height is fixed at 297 at rest and 330 in full, and the width follows the page's
// proportions: 800 x 600 gives 297 * 800 / 600 = 396 and 330 * 800 / 600 = 440. Without a cover
// page, or with a width or height that is not positive, the proportions fall back to three to
// four, so 297 * 3 / 4 = 222.75, and a warning is left.
TEST(CoverTest, RestAndFullSizeFollowTheCoverPageAndAPageWithoutASizeTakesThreeToFour) {
    const struct {
        const char* name;
        int width;
        int height;
        bool coverPage;
        double restWidth;
        double fullWidth;
        const char* warning;  // the start of the record left, or none
    } cases[] = {
        {"portrait 600 x 800", 600, 800, true, 222.75, 247.5, nullptr},
        {"landscape 800 x 600", 800, 600, true, 396, 440, nullptr},
        {"no cover page", 600, 800, false, 222.75, 247.5, "Book cover[9789990100044] not found."},
        {"zero width", 0, 800, true, 222.75, 247.5, "Cover page without a positive size"},
        {"negative height", 600, -10, true, 222.75, 247.5, "Cover page without a positive size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShelfSession s;
        auto book = s.book("public/content/little-kite/", "9789990100044",
                           shelf_test::package("9789990100044", c.width, c.height, c.coverPage));
        auto cover = s.cover(book);
        EXPECT_DOUBLE_EQ(cover->width(), c.restWidth);
        EXPECT_DOUBLE_EQ(cover->height(), 297);
        // The full size is not stored on its own here but reached from the rest size: 222.75 / 0.9
        // = 247.5.
        EXPECT_DOUBLE_EQ(cover->maxScale() * cover->minWidth(), c.fullWidth);
        EXPECT_DOUBLE_EQ(cover->maxScale() * cover->minHeight(), 330);
        const auto records = s.newRecords();
        if (c.warning) {
            // The lookup of the missing cover page reports itself as well.
            const auto warned = std::count_if(records.begin(), records.end(), [&](const std::string& r) {
                // Searching backwards from position 0 can match at the start alone, so this is a
                // test for a prefix.
                return r.rfind(c.warning, 0) == 0;
            });
            // Exactly one record may start with the warning, while other records are allowed
            // beside it.
            EXPECT_EQ(warned, 1) << ::testing::PrintToString(records);
        } else {
            // The message is evaluated when the check fails, which means there is a first record
            // to print.
            EXPECT_TRUE(records.empty()) << records[0];
        }
    }
}

// The growth above 1 is the full growth, 1 / 0.9 - 1, times the intensity and a share that falls
// with distance. At 250 from the centre the share is a half: intensity 1 gives a height of 297 +
// 16.5 = 313.5, intensity 0.5 gives 305.25. From 500 on the cover stays at rest, and the share
// does not turn negative at 900.
TEST(CoverTest, AStepMagnifiesByTheIntensityAndTheDistanceFromThePointer) {
    ShelfSession s;
    auto cover = s.cover(s.sampleBook(shelf_test::SAMPLE_BOOKS[2]));
    const double restW = cover->minWidth();
    // Centre at x = restW / 2 before each step.
    const struct {
        double pointer;
        double intensity;
        double scale;
    } steps[] = {
        {restW / 2, 1, 1 / 0.9},
        {restW / 2 + 250, 1, 1 + 0.5 * (1 / 0.9 - 1)},
        {restW / 2 - 250, 0.5, 1 + 0.25 * (1 / 0.9 - 1)},
        {restW / 2 + 500, 1, 1},
        {restW / 2 + 900, 1, 1},
        {restW / 2, 0, 1},
    };
    for (const auto& step : steps) {
        // Back to rest before each step. The cover was not moved from x = 0, so this also puts its
        // centre at restW / 2 again, the point the table's distances are measured from.
        cover->setSize(restW, 297);
        cover->arrange(step.pointer, step.intensity, CoverArranger::INFLUENCE_RADIUS);
        EXPECT_NEAR(cover->scale(), step.scale, 1e-12) << step.pointer << " at " << step.intensity;
        EXPECT_NEAR(cover->height(), 297 * step.scale, 1e-9);
        EXPECT_NEAR(cover->width(), restW * step.scale, 1e-9);
    }
}

TEST(CoverTest, TheImageStandsOnTheBaselineAtTheCoversSizeAndIsScaledNotDecodedAgain) {
    ShelfSession s;
    auto cover = s.cover(s.sampleBook(shelf_test::SAMPLE_BOOKS[2]));
    s.stage().addChild(cover);
    ASSERT_NE(cover->preloader(), nullptr);
    // Until the image is in, the preloader stands in its place and the loader stays hidden;
    // afterwards the preloader is gone.
    EXPECT_FALSE(cover->loader()->visible());
    ASSERT_TRUE(s.imagesIn({cover}));
    EXPECT_EQ(cover->preloader(), nullptr);
    EXPECT_TRUE(cover->loader()->visible());
    auto bitmap = std::dynamic_pointer_cast<rt::Bitmap>(cover->loader()->content());
    ASSERT_NE(bitmap, nullptr);
    const auto data = bitmap->bitmapData();

    // The last scale is smaller than the one before, so shrinking is tried as well as growing.
    for (const double scale : {1.0, 1 / 0.9, 1.05}) {
        cover->setSize(cover->minWidth() * scale, cover->minHeight() * scale);
        // Measured in the cover's own coordinates, whose origin is the left end of the baseline:
        // the image reaches from y = -height up to y = 0.
        const rt::Rect box = cover->loader()->getBounds(cover.get());
        EXPECT_NEAR(box.x, 0, 1e-9);
        EXPECT_NEAR(box.y, -cover->height(), 1e-9);
        EXPECT_NEAR(box.width, cover->width(), 1e-9);
        EXPECT_NEAR(box.height, cover->height(), 1e-9);
    }
    // The decoded picture stays the one it was (450 x 600 from the site).
    EXPECT_EQ(bitmap->bitmapData(), data);
    EXPECT_EQ(data->width(), 450);
    EXPECT_EQ(data->height(), 600);
    // Taps go to the content container, not to the loader.
    EXPECT_FALSE(cover->loader()->mouseEnabled());
}

TEST(CoverTest, AnOpenedBookIsGreyedWithItsCaptionAndATapAsksToOpenIt) {
    ShelfSession s;
    auto book = s.sampleBook(shelf_test::SAMPLE_BOOKS[0]);
    auto cover = s.cover(book);
    s.stage().addChild(cover);
    // The baseline is now at stage y = 400. A tap at 300 hits the image, which reaches up to 103,
    // and one at 410 falls below it.
    cover->setPosition(100, 400);
    ASSERT_TRUE(s.imagesIn({cover}));
    int clicks = 0;
    cover->addEventListener(Cover::COVER_CLICK, rt::ListenerId{&clicks, "click"}, [&](rt::Event&) { ++clicks; });

    cover->updateOpenStatus();
    EXPECT_FALSE(cover->openedMask()->visible());
    EXPECT_FALSE(cover->greyed());
    s.driver.click(100 + cover->width() / 2, 400 - 100);
    EXPECT_EQ(clicks, 1);

    book->open();
    // The open state is read from the book at this call, so the test makes it after open() and
    // again after close().
    cover->updateOpenStatus();
    EXPECT_TRUE(cover->openedMask()->visible());
    EXPECT_TRUE(cover->openedMask()->textVisible());
    EXPECT_EQ(cover->openedMask()->caption()->text(), "OPENED");
    ASSERT_TRUE(cover->greyed());
    const auto* grey = dynamic_cast<const rt::ColorMatrixFilter*>(cover->content()->filters()[0].get());
    ASSERT_NE(grey, nullptr);
    // Three equal rows give red, green and blue the same value, which is what makes the picture
    // grey. The weights add up to 1, so white stays white, while a pure red of 255 becomes about
    // 79. The last row passes the alpha through unchanged.
    EXPECT_EQ(grey->matrix, (rt::ColorMatrixFilter::Matrix{0.3086, 0.6094, 0.082, 0, 0, 0.3086, 0.6094, 0.082, 0, 0,
                                                           0.3086, 0.6094, 0.082, 0, 0, 0, 0, 0, 1, 0}));
    // The caption is centred in the mask, which covers the image.
    const rt::Rect mask = cover->openedMask()->getBounds(cover.get());
    EXPECT_NEAR(mask.y, -cover->height(), 1e-9);
    EXPECT_NEAR(mask.height, cover->height(), 1e-9);
    const auto& caption = cover->openedMask()->caption();
    // The caption's y is negative like the image's, so its middle is compared with minus half the
    // height.
    EXPECT_NEAR(caption->x() + caption->width() / 2, cover->width() / 2, 1e-9);
    EXPECT_NEAR(caption->y() + caption->height() / 2, -cover->height() / 2, 1e-9);

    // The screen decides whether an open book opens again; the cover tells.
    s.driver.click(100 + cover->width() / 2, 400 - 100);
    EXPECT_EQ(clicks, 2);

    book->close();
    cover->updateOpenStatus();
    EXPECT_FALSE(cover->openedMask()->visible());
    EXPECT_FALSE(cover->greyed());
    // A tap on the download button below the image is no tap on the cover.
    s.driver.click(100 + cover->width() / 2, 400 + 10);
    // The button lies from 5 to 25 below the baseline, so this tap lands on it and the count must
    // stay at 2.
    EXPECT_EQ(clicks, 2);
}

TEST(CoverTest, ABookNotDownloadedHasADownloadButtonCentredBelowTheImage) {
    ShelfSession s;
    auto cover = s.cover(s.sampleBook(shelf_test::SAMPLE_BOOKS[0]));
    ASSERT_NE(cover->downloadButton(), nullptr);
    EXPECT_EQ(cover->downloadButton()->label(), "Download ");
    EXPECT_DOUBLE_EQ(cover->downloadButton()->width(), 150);
    EXPECT_DOUBLE_EQ(cover->downloadButton()->height(), 20);
    // The button keeps its size while the cover grows; its x alone changes. For this book it goes
    // from (222.75 - 150) / 2 = 36.375 at rest to (247.5 - 150) / 2 = 48.75 at full size.
    for (const double scale : {1.0, 1 / 0.9}) {
        cover->setSize(cover->minWidth() * scale, cover->minHeight() * scale);
        EXPECT_DOUBLE_EQ(cover->downloadButton()->x(), (cover->width() - 150) / 2);
        EXPECT_DOUBLE_EQ(cover->downloadButton()->y(), 5);
    }
    // The last argument marks the book as downloaded, and such a cover is made without a button.
    auto stored = s.book("public/content/counting-clouds/", "9789990100020",
                         shelf_test::readSourceFile("site/public/content/counting-clouds/OEBPS/package.xml"), true);
    EXPECT_EQ(s.cover(stored)->downloadButton(), nullptr);
}

// The platform's prompts, kept.
struct PromptingLocal : TabletLocal {
    // Static because it is called for the base class's argument, before the object itself exists.
    static Options options() {
        Options o;
        o.settings = ApiSettings::fromSiteRoot("http://127.0.0.1:9/");
        return o;
    }
    PromptingLocal() : TabletLocal(options()) {}
    // Each value becomes an entry of its own, so the list counts values rather than calls. The
    // test below relies on a prompt carrying a single value.
    void prompt(const std::vector<LogValue>& values) override {
        for (const auto& value : values) prompts.push_back(value.toString());
    }
    std::vector<std::string> prompts;
};

TEST(CoverTest, ATapWhileTheBookIsOpenOrADownloadThatDoesNotStartLeavesTheButtonAnswering) {
    ShelfSession s;
    auto platform = std::make_shared<PromptingLocal>();
    ::local = platform;
    // Built from its package alone, the book is not ready: it gives no download.
    auto book = s.sampleBook(shelf_test::SAMPLE_BOOKS[2]);
    auto cover = s.cover(book);
    s.stage().addChild(cover);
    cover->setPosition(100, 400);
    const auto& button = cover->downloadButton();
    ASSERT_NE(button, nullptr);
    // The middle of the 150 x 20 button, turned into a stage point once. It stays right for the
    // later taps because the cover is neither moved nor resized after this.
    const rt::Point at = button->localToGlobal({75, 10});

    book->open();
    cover->updateOpenStatus();
    s.driver.click(at.x, at.y);
    // While the book is open the tap is ignored: no prompt appears, and the label does not change.
    EXPECT_TRUE(platform->prompts.empty());
    EXPECT_EQ(button->label(), "Download ");
    book->close();
    cover->updateOpenStatus();

    // The second round shows that the failed start did not leave the button dead. A button that
    // stopped answering would keep the count at 1 and end the test at the size check.
    for (int tap = 1; tap <= 2; ++tap) {
        s.driver.click(at.x, at.y);
        ASSERT_EQ(platform->prompts.size(), static_cast<std::size_t>(tap));
        EXPECT_EQ(platform->prompts.back(), "unknow error. the book[9789990100044] status is downloaded.");
        EXPECT_EQ(button->label(), "Download ");
        // The failed start must leave neither the mask nor the grey on the cover.
        EXPECT_FALSE(cover->openedMask()->visible());
        EXPECT_FALSE(cover->greyed());
    }
    ::local.reset();
}

} // namespace
