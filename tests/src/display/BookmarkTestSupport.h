#pragma once

// Shared by the tests of the page index and its bookmarks: the controls'
// session with the stage layers, the sample theme and interface texts, a
// reporter whose prompts are kept, books written into the application
// folder (pages and thumbnails as pictures of their own), content windows
// showing them, and the profile manager whose documents come from a
// loopback web API.

#include "../contentDisplay/WindowTestSupport.h"
#include "../framework/display/GroundTestSupport.h"
#include "../preference/ProfileSite.h"

#include "app/_Bookshelf.h"
#include "app/_Debug.h"
#include "app/_LanguageManager.h"
#include "app/_ProfileManager.h"
#include "app/commander.h"
#include "content/Book.h"
#include "contentDisplay/ContentWindow.h"
#include "framework/content/INeedle.h"
#include "framework/content/ISpine.h"
#include "framework/core/create.h"
#include "framework/events/ContentWindowEvent.h"
#include "preference/BookSession.h"
#include "runtime/io/Files.h"

#include <QDir>

#include <filesystem>
#include <fstream>

namespace marks_test {

using source_tree::readSourceFile;

struct MarksSession : ui_test::GroundSession {
    std::shared_ptr<content_test::Host> host = std::make_shared<content_test::Host>();
    std::string folder = rt::Files::createTempFolder().value_or("");
    profile_test::ProfileSite profiles;
    std::vector<std::shared_ptr<Book>> books;
    std::vector<std::shared_ptr<ContentWindow>> windows;
    std::vector<std::pair<std::string, const void*>> registered = commander::registrations();
    int reloads = 0;

    MarksSession() {
        ::debug = std::make_shared<_Debug>(::logger);
        ::debug->setHost(host);
        registerButtonGraphics("Bookmark_Delete", 24, 24);
        rt::Files::setFolderOverride(rt::Files::Folder::Application, folder);
        write("private/config/language.xml", readSourceFile("site/private/config/language.xml"));
        ::languageManager->load(rt::Request("private/config/language.xml"));
        EXPECT_TRUE(driver.waitUntil([] { return ::languageManager->inited(); })) << "no language document";
        ::profileManager = std::make_shared<_ProfileManager>(nullptr, std::weak_ptr<_Bookshelf>());
        ::profileManager->bookSession()->addEventListener(BookSession::COMPLETE, rt::ListenerId{this, "reload"},
                                                          [this](rt::Event&) { ++reloads; });
        stage().setStageSize(1024, 768);
        driver.runFrame();
    }
    ~MarksSession() {
        for (auto& window : windows) {
            window->finalize();
            if (window->parent()) window->parent()->removeChild(window.get());
        }
        windows.clear();
        ::profileManager->finalize();
        ::profileManager.reset();
        for (auto& book : books) book->finalize();
        ::debug.reset();
        rt::Files::setFolderOverride(rt::Files::Folder::Application, std::nullopt);
        rt::Files::removeFolder(folder);
        EXPECT_EQ(commander::registrations(), registered);
    }

    void write(const std::string& path, const std::string& bytes) const {
        const auto target = std::filesystem::path(folder) / path;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream(target, std::ios::binary) << bytes;
    }

    // A book of pages p0 .. p(n-1) in a folder of the application folder,
    // its page pictures and thumbnails written there.
    std::shared_ptr<Book> book(const std::string& isbn, int pages, int width = 600, int height = 800) {
        const std::string dir = "books/" + isbn + "/";
        for (int i = 0; i < pages; ++i) {
            const std::string name = "p" + std::to_string(i);
            write(dir + "OEBPS/" + name + ".jpg", window_test::pageJpeg(name, 120, 160, i * 53));
            write(dir + "OEBPS/thumbnail/" + name + ".jpg", window_test::pageJpeg(name, 112, 150, i * 53));
        }
        auto made = std::make_shared<Book>();
        // Without a platform the definition is not asked for.
        auto platform = std::move(::local);
        made->loadFromDir(dir, isbn);
        ::local = std::move(platform);
        EXPECT_TRUE(made->buildModel(source_tree::parse(window_test::packageOf(pages, false, width, height, isbn))));
        books.push_back(made);
        return made;
    }

    // The book's profile document as the server gives it ("" is nothing
    // stored yet; another status fails the load).
    void profile(const std::string& isbn, const std::string& reply = "", int status = 200) {
        profiles.set(isbn, reply, status);
        const int before = reloads;
        ::profileManager->bookSession()->reloadMetadata(isbn);
        EXPECT_TRUE(profile_test::waitFor([&] { return reloads > before; })) << "no profile for " << isbn;
    }
    std::string markup(const std::string& isbn, const std::string& key = "bookmarks") const {
        auto found = ::profileManager->bookSession()->loadMetadata(key, isbn);
        return found.empty() ? "" : found.front().markup();
    }

    // A window on the interface layer showing the book's view at that index
    // and mode, complete.
    std::shared_ptr<ContentWindow> window(const std::shared_ptr<Book>& book, int index, int block,
                                          double w = 1024, double h = 600) {
        auto made = create<ContentWindow>();
        ground::addChild(made);
        made->setSize(w, h);
        windows.push_back(made);
        made->openBook(book, nullptr, -1, block);
        EXPECT_TRUE(shown(*made));
        if (book->spine()->needle()->currentIndex() != index) turnTo(*made, index);
        return made;
    }
    bool shown(const ContentWindow& window) {
        return driver.waitUntil([&] {
            driver.runFrame();
            return window.contentInited() && !window.changing();
        });
    }
    void turnTo(ContentWindow& window, int index) {
        EXPECT_TRUE(window.book()->spine()->needle()->goTo(index));
        settle(window);
    }
    // Runs the clock past the flip and waits for the pages.
    void settle(ContentWindow& window) {
        for (int i = 0; i < 4; ++i) {
            driver.advance(ContentWindow::INIT_MOVE_DELAY_MS / 4);
            shown(window);
        }
    }
};

} // namespace marks_test
