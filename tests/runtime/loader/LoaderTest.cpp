/*
 * Hands pictures and other data to a Loader, by address or as bytes, and checks what its
 * LoaderInfo announces. Results arrive later, so a test attaches a Watch, starts a load, runs the
 * TestDriver until the Watch has seen an end, and only then looks at events, content and sizes.
 * The fixture gives each test its own temporary application folder, driver and loader. Where one
 * loader serves several cases, each case takes its Watch off again before the Watch goes out of
 * scope.
 */
#include "runtime/display/Bitmap.h"
#include "runtime/display/BitmapData.h"
#include "runtime/io/ByteBuffer.h"
#include "runtime/loader/Loader.h"
#include "runtime/loader/LoaderInfo.h"
#include "runtime/net/ErrorEvent.h"
#include "runtime/net/NetError.h"
#include "runtime/net/ProgressEvent.h"
#include "runtime/net/Request.h"
#include "runtime/io/Files.h"
#include "runtime/testing/TestDriver.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rt;

namespace {

// Encodes in memory: the buffer writes straight into bytes, and the format name picks Qt's image
// writer.
std::vector<std::uint8_t> encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return {bytes.begin(), bytes.end()};
}

// The sides differ, so swapped width and height would show. The red is opaque, so a pixel reads
// back as 0xFFFF0000.
QImage redPicture() {
    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    return image;
}

// A 1 by 1 GIF with one white pixel (Qt reads GIF but does not write it).
const std::vector<std::uint8_t> kGif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                        0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                        0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

// Records what a loader announces, in order.
struct Watch {
    // The listeners capture this, so a Watch must stay where it is while they are attached. Their
    // ids also carry this, which lets removeListenersOf(&watch) take off all five at once.
    explicit Watch(Loader& loader) {
        auto& info = *loader.contentLoaderInfo();
        for (const char* t : {LoaderInfo::INIT, LoaderInfo::COMPLETE, ErrorEvent::IO_ERROR,
                              ErrorEvent::SECURITY_ERROR, ProgressEvent::PROGRESS})
            info.addEventListener(t, ListenerId{this, t}, [this](Event& e) {
                std::string line = e.type();
                // A progress event also gets its counts, so 35 of 35 bytes becomes "progress
                // 35/35" and one string comparison covers type and numbers.
                if (auto* p = e.as<ProgressEvent>())
                    line += " " + std::to_string(p->bytesLoaded) + "/" + std::to_string(p->bytesTotal);
                if (auto* err = e.as<ErrorEvent>()) {
                    text = err->text;
                    errorID = err->errorID;
                }
                events.push_back(line);
            });
    }
    // Looks at the newest event only: "init" and progress do not end a load. Before a Watch is
    // used for a second load, its events must be cleared, or the first load's end still counts.
    bool ended() const {
        return !events.empty() && (events.back() == "complete" || events.back() == "ioError" ||
                                   events.back() == "securityError");
    }
    std::string last() const { return events.empty() ? "" : events.back(); }
    std::vector<std::string> events;
    std::string text;
    // Stays -1 until an error event arrives.
    int errorID = -1;
};

class LoaderTest : public ::testing::Test {
protected:
    // The members already exist when this body runs, so folder has its path and root() can be
    // used. mkpath creates "app" along with "pics", and both files written below need those
    // folders.
    LoaderTest() {
        Files::setFolderOverride(Files::Folder::Application, root());
        QDir(QString::fromStdString(root())).mkpath("pics");
        redPicture().save(QString::fromStdString(root() + "/pics/red.png"));
        QFile notes(QString::fromStdString(root() + "/notes.txt"));
        notes.open(QIODevice::WriteOnly);
        notes.write("not a picture");
    }
    // The override is static state that would outlast this test. It is cleared here before the
    // members go, so it never points at a deleted temporary folder.
    ~LoaderTest() override { Files::setFolderOverride(Files::Folder::Application, std::nullopt); }
    std::string root() const { return folder.path().toStdString() + "/app"; }

    // Members are destroyed from the bottom up: the loader first, then the driver, and the folder
    // with its files last.
    QTemporaryDir folder;
    TestDriver driver{100, 100};
    std::shared_ptr<Loader> loader = std::make_shared<Loader>();
};

} // namespace

// One loader takes all three formats in turn, so from the second case on each load also has to
// replace an earlier picture.
TEST_F(LoaderTest, LoadsPicturesFromBytesInEveryFormat) {
    struct Case {
        const char* format;
        std::vector<std::uint8_t> bytes;
        int width, height;
    } cases[] = {
        {"PNG", encoded(redPicture(), "PNG"), 30, 20},
        {"JPEG", encoded(redPicture(), "JPG"), 30, 20},
        {"GIF", kGif, 1, 1},
    };
    for (const auto& c : cases) {
        Watch watch(*loader);
        loader->loadBytes(c.bytes);
        // Even bytes already in memory must be announced later, so that a caller can still add
        // listeners after loadBytes().
        EXPECT_TRUE(watch.events.empty()) << c.format << ": announced from inside the call";
        ASSERT_TRUE(driver.waitUntil([&] { return watch.ended(); })) << c.format;
        const std::string size = std::to_string(c.bytes.size());
        // The whole list is compared: one progress notice with both counts at the full size, then
        // "init", then "complete", and nothing else.
        EXPECT_EQ(watch.events, (std::vector<std::string>{"progress " + size + "/" + size, "init", "complete"}))
            << c.format;
        auto bitmap = std::dynamic_pointer_cast<Bitmap>(loader->content());
        ASSERT_NE(bitmap, nullptr) << c.format;
        // The picture becomes a display child of the loader, which is why the loader's own width
        // below follows the picture's.
        EXPECT_EQ(bitmap->parent(), loader.get());
        EXPECT_EQ(loader->contentLoaderInfo()->width(), c.width);
        EXPECT_EQ(loader->contentLoaderInfo()->height(), c.height);
        EXPECT_DOUBLE_EQ(loader->width(), c.width);
        EXPECT_EQ(loader->contentLoaderInfo()->bytesLoaded(), static_cast<std::int64_t>(c.bytes.size()));
        EXPECT_EQ(loader->contentLoaderInfo()->content(), bitmap);
        // The loader outlives this pass but the Watch does not. Left attached, its listeners would
        // write into a dead object during the next case.
        loader->contentLoaderInfo()->removeListenersOf(&watch);
    }
    // The GIF was the last case, so its picture is the one still held.
    auto bitmap = std::dynamic_pointer_cast<Bitmap>(loader->content());
    EXPECT_EQ(bitmap->bitmapData()->getPixel32(0, 0), 0xFFFFFFFFu); // the GIF's white pixel
}

TEST_F(LoaderTest, LoadsTheWholeOfAByteBuffer) {
    const auto png = encoded(redPicture(), "PNG");
    ByteBuffer buffer(std::string(png.begin(), png.end()));
    // With the position at the end, a read from there would find no bytes. Completion therefore
    // shows that the loader takes the buffer from its start.
    buffer.setPosition(buffer.length()); // as left after writing it
    Watch watch(*loader);
    loader->loadBytes(buffer);
    ASSERT_TRUE(driver.waitUntil([&] { return watch.ended(); }));
    EXPECT_EQ(watch.last(), "complete") << watch.text;
    EXPECT_EQ(loader->contentLoaderInfo()->width(), 30);
}

TEST_F(LoaderTest, LoadsLocalFilesOfTheApplicationFolder) {
    const std::string absolute = root() + "/pics/red.png";
    // Four spellings of one file: relative, relative with dot segments, absolute, and as a file
    // URL. All must end at the same red picture.
    for (const std::string& address : {std::string("pics/red.png"), std::string("./pics/../pics/red.png"), absolute,
                                       "file://" + absolute}) {
        Watch watch(*loader);
        loader->load(address);
        ASSERT_TRUE(driver.waitUntil([&] { return watch.ended(); })) << address;
        EXPECT_EQ(watch.last(), "complete") << address << ": " << watch.text;
        ASSERT_NE(loader->content(), nullptr);
        auto bitmap = std::dynamic_pointer_cast<Bitmap>(loader->content());
        EXPECT_EQ(bitmap->bitmapData()->getPixel32(5, 5), 0xFFFF0000u);
        // url() gives back the address as it was passed in, not the path it was resolved to.
        EXPECT_EQ(loader->contentLoaderInfo()->url(), address);
        loader->contentLoaderInfo()->removeListenersOf(&watch);
    }
}

// The file outside is a real PNG, so a refusal can only come from where it lies and not from what
// it holds.
TEST_F(LoaderTest, RefusesAddressesOutsideTheFolderAndOtherSchemes) {
    QFile outside(folder.path() + "/outside.png");
    outside.open(QIODevice::WriteOnly);
    const auto png = encoded(redPicture(), "PNG");
    outside.write(reinterpret_cast<const char*>(png.data()), static_cast<qint64>(png.size()));
    // Closing writes out buffered data, so the complete picture is on disk before any load.
    outside.close();
    // A link inside the folder that leads out of it.
    ASSERT_TRUE(QFile::link(outside.fileName(), QString::fromStdString(root() + "/pics/away.png")));
    // The paths leave the folder in different ways. "pics/../../outside.png" goes down one level
    // and up two, ending beside "app", while "pics/away.png" looks harmless as text and leaves
    // only when the link is followed.
    const std::string cases[] = {
        "pics/away.png",
        "../outside.png",
        "pics/../../outside.png",
        folder.path().toStdString() + "/outside.png",
        "file://" + folder.path().toStdString() + "/outside.png",
        "ftp://example.com/outside.png",
        "data:image/png;base64,AAAA",
        "",
    };
    for (const auto& address : cases) {
        Watch watch(*loader);
        loader->load(address);
        EXPECT_TRUE(watch.events.empty()) << address << ": announced from inside the call";
        ASSERT_TRUE(driver.waitUntil([&] { return watch.ended(); })) << address;
        // A refusal is the sole event: no progress comes before it, so nothing suggests that data
        // was read.
        EXPECT_EQ(watch.events, (std::vector<std::string>{"securityError"})) << address;
        EXPECT_EQ(watch.text.find("outside.png"), std::string::npos) << "the text names the address: " << watch.text;
        EXPECT_EQ(loader->content(), nullptr);
        loader->contentLoaderInfo()->removeListenersOf(&watch);
    }
}

TEST_F(LoaderTest, MissingFilesAndOtherDataAreIoErrors) {
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    const auto bmp = encoded(redPicture(), "BMP");
    using K = NetError::Kind;
    // Runs parallel to the values of i below: entry 0 belongs to the missing file, entries 1 to 3
    // to data that exists but is not accepted as a picture. Keep both in the same order.
    const K kinds[] = {K::FileNotFound, K::NotAPicture, K::NotAPicture, K::NotAPicture};
    for (int i = 0; i < 4; ++i) {
        Watch watch(*loader);
        if (i == 0) loader->load("pics/missing.png");
        if (i == 1) loader->load("notes.txt");
        if (i == 2) loader->loadBytes(text);
        if (i == 3) loader->loadBytes(bmp); // a picture, but not one of ours
        ASSERT_TRUE(driver.waitUntil([&] { return watch.ended(); })) << i;
        // No progress is expected either, although cases 2 and 3 hand over all their bytes in the
        // call.
        EXPECT_EQ(watch.events, (std::vector<std::string>{"ioError"})) << i;
        EXPECT_FALSE(watch.text.empty());
        EXPECT_EQ(watch.errorID, static_cast<int>(kinds[i])) << i << ": " << watch.text;
        EXPECT_EQ(loader->content(), nullptr);
        loader->contentLoaderInfo()->removeListenersOf(&watch);
    }
}

TEST_F(LoaderTest, CloseInFlightAnnouncesNothing) {
    Watch watch(*loader);
    loader->load("pics/red.png");
    loader->close();
    // The second loader works as a marker: once it has ended, the driver has demonstrably been
    // delivering results, so silence from the first loader means something.
    auto other = std::make_shared<Loader>();
    Watch otherWatch(*other);
    other->load("notes.txt");
    // Closing is tried for both ways in, first after load() and now after loadBytes().
    loader->loadBytes(encoded(redPicture(), "PNG"));
    loader->close();
    ASSERT_TRUE(driver.waitUntil([&] { return otherWatch.ended(); }));
    // The condition never holds, so the driver runs for the full limit and gives a late
    // announcement its chance to appear.
    driver.waitUntil([] { return false; }, 200);
    EXPECT_TRUE(watch.events.empty());
    EXPECT_EQ(loader->content(), nullptr);
}

TEST_F(LoaderTest, ANewLoadReplacesThePictureAndUnloadRemovesIt) {
    Watch watch(*loader);
    loader->load("pics/red.png");
    ASSERT_TRUE(driver.waitUntil([&] { return watch.ended(); }));
    // Holding the old picture here keeps it alive after the loader lets go, so its parent can
    // still be checked.
    auto first = loader->content();
    ASSERT_NE(first, nullptr);
    loader->loadBytes(kGif);
    // The old picture and its byte counts go inside loadBytes() itself, before the new picture is
    // ready.
    EXPECT_EQ(loader->content(), nullptr);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(loader->contentLoaderInfo()->bytesTotal(), 0);
    // Without this, the "complete" of the first load would end the next wait at once. Nothing of
    // the new load is lost, since it announces only later.
    watch.events.clear();
    ASSERT_TRUE(driver.waitUntil([&] { return watch.ended(); }));
    EXPECT_EQ(loader->contentLoaderInfo()->width(), 1);
    loader->unload();
    EXPECT_EQ(loader->content(), nullptr);
    EXPECT_EQ(loader->numChildren(), 0);
    EXPECT_EQ(loader->contentLoaderInfo()->width(), 0);
}

// Two cases with different results: unloading during "init" suppresses "complete", while dropping
// the last reference to the loader does not.
TEST_F(LoaderTest, AListenerMayUnloadOrDropTheLoaderDuringInit) {
    Watch watch(*loader);
    loader->contentLoaderInfo()->addEventListener(LoaderInfo::INIT, ListenerId{this, "unload"},
                                                  [this](Event&) { loader->unload(); });
    loader->loadBytes(kGif);
    ASSERT_TRUE(driver.waitUntil([&] { return !watch.events.empty() && watch.last() == "init"; }));
    // Allows time for a wrong "complete" to follow before the next line looks.
    driver.waitUntil([] { return false; }, 50);
    EXPECT_EQ(watch.last(), "init"); // no complete for a picture already gone

    // Kept separately so that the info can be listened to and asked after the loader is gone.
    auto info = loader->contentLoaderInfo();
    bool completed = false;
    info->addEventListener(LoaderInfo::COMPLETE, ListenerId{this, "c"}, [&](Event&) { completed = true; });
    // Left in place, this listener would unload the second picture too and so prevent the
    // "complete" expected below.
    info->removeEventListener(LoaderInfo::INIT, ListenerId{this, "unload"});
    info->addEventListener(LoaderInfo::INIT, ListenerId{this, "drop"}, [this](Event&) { loader.reset(); });
    loader->loadBytes(kGif);
    // The fixture's own pointer turns null inside the listener, which makes it the sign that
    // "init" was announced.
    ASSERT_TRUE(driver.waitUntil([&] { return !loader; }));
    driver.waitUntil([] { return false; }, 50);
    EXPECT_TRUE(completed);
    EXPECT_EQ(info->loader(), nullptr);
}

// The info and its listener stay alive here, so silence must come from releasing the loader and
// not from having no one left to hear.
TEST_F(LoaderTest, ALoaderReleasedInFlightIsSilent) {
    auto info = loader->contentLoaderInfo();
    bool heard = false;
    info->addEventListener(LoaderInfo::COMPLETE, ListenerId{this, "c"}, [&](Event&) { heard = true; });
    loader->load("pics/red.png");
    loader.reset();
    driver.waitUntil([] { return false; }, 200);
    EXPECT_FALSE(heard);
}

TEST_F(LoaderTest, ALocalPictureLargerThanItsLoadAllowsIsAnIoError) {
    const auto size = static_cast<std::int64_t>(QFileInfo(QString::fromStdString(root() + "/pics/red.png")).size());
    // Keeps the smaller limit, size - 1, above zero.
    ASSERT_GT(size, 1);
    struct Case {
        std::int64_t limit;
        bool complete;
    } cases[] = {{size, true}, {size - 1, false}};
    // The limit is inclusive. If the file had 100 bytes, a limit of 100 would complete and 99
    // would fail as too large.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        Watch watch(*loader);
        Request request("pics/red.png");
        request.sizeLimit = c.limit;
        loader->load(request);
        ASSERT_TRUE(driver.waitUntil([&] { return watch.ended(); }));
        if (c.complete) {
            EXPECT_EQ(watch.last(), "complete");
        } else {
            EXPECT_EQ(watch.events, (std::vector<std::string>{"ioError"}));
            EXPECT_EQ(watch.text, "I/O error: reply too large");
            EXPECT_EQ(watch.errorID, static_cast<int>(NetError::Kind::TooLarge));
        }
        loader->contentLoaderInfo()->removeListenersOf(&watch);
    }
}
