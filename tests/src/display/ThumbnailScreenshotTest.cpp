// The thumbnail view of the sample book drawn headless from the sample
// theme and the site's thumbnails, saved for a look
// (screenshots/thumbnails-strip.png, thumbnails-full.png and
// thumbnails-full-end.png beside the test
// executable): the strip with Winter open and Summer on its stack, then the
// full view with Summer and its nested chapter open.
#include "PageIndexTestSupport.h"

#include "display/PaperClip.h"
#include "display/ThumbnailCollection.h"
#include "display/ThumbnailView.h"
#include "framework/content/INeedle.h"
#include "framework/content/ISpine.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using page_index_test::PageIndexSession;

bool allLoaded() {
    for (int i = 0; i < ::thumbnails->thumbnailsCount(); ++i)
        if (auto tile = ::thumbnails->getThumbnail(i); tile && !tile->imageLoaded()) return false;
    return true;
}

TEST(ThumbnailScreenshot, TheSampleBooksContentsAsAStripAndAtFullHeight) {
    PageIndexSession s;
    s.stage().setStageSize(1024, 768);
    auto book = s.sampleBookWithContents(shelf_test::SAMPLE_BOOKS[0], 12);
    ASSERT_TRUE(book->spine()->needle()->goTo(3));
    auto view = create<ThumbnailView>(book);
    view->setPosition(5, 670);
    ground::addChild(view);
    view->setSizes(1014, -260, -600);
    view->show();
    ASSERT_TRUE(s.driver.waitUntil(allLoaded, 10000));
    s.driver.runFrame();
    QDir().mkpath("screenshots");
    const QImage strip = s.driver.render();
    EXPECT_TRUE(strip.save("screenshots/thumbnails-strip.png"));
    // The first tile's middle shows its picture, not the white backing.
    const auto first = view->clips()[0]->loader();
    const rt::Point middle = first->localToGlobal({first->width() / 2, first->height() / 2});
    EXPECT_NE(strip.pixel(static_cast<int>(middle.x), static_cast<int>(middle.y)), 0xFFFFFFFFu);

    view->setFullDisplay(true);
    view->clips()[1]->setExpanded(true);
    view->clips()[1]->clips()[1]->setExpanded(true);
    ASSERT_TRUE(s.driver.waitUntil(allLoaded, 10000));
    s.driver.runFrames(120);
    const QImage full = s.driver.render();
    EXPECT_TRUE(full.save("screenshots/thumbnails-full.png"));
    EXPECT_EQ(view->height(), -600);
    // Its end: the nested chapter open below Summer's first sub-entry.
    ASSERT_GT(view->maxScrollY(), 0);
    view->setScrollY(view->maxScrollY());
    s.driver.runFrame();
    EXPECT_TRUE(s.driver.render().save("screenshots/thumbnails-full-end.png"));

    ground::removeChild(view);
    view->finalize();
    ::thumbnails.reset();
}

} // namespace
