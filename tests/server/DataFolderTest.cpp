/*
 * Checks that the server refuses to start when its data folder holds a symbolic link, and that it
 * accepts plain files or a link higher up the path. A helper starts a server on a prepared site
 * and returns the error text, so the folder must be set up before the call.
 */
#include "ContentServer.h"
#include "Log.h"
#include "SqliteStatement.h"
#include "Store.h"
#include "TestSite.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// The message the server stops with, or "" when it starts.
std::string startError(const TestSite& site)
{
    std::ostringstream logText;
    Log log(logText);
    ServerSettings settings;
    settings.site = site.site();
    settings.data = site.data();
    try {
        // Building the server is enough, because the folder is checked in the constructor. Any
        // exception other than a StoreError escapes and fails the test.
        ContentServer server(settings, log);
        return "";
    } catch (const StoreError& e) {
        return e.what();
    }
}

} // namespace

TEST(DataFolder, ALinkInItIsRefusedAtStart)
{
    struct Case {
        const char* name;
        std::function<void(const TestSite&)> prepare;
    };
    const std::vector<Case> cases = {
        {"the database linked to a file the site serves",
         [](const TestSite& site) {
             site.write("public/content.sqlite", "");
             fs::create_symlink(site.site() / "public/content.sqlite", site.data() / Store::FILE_NAME);
         }},
        {"the write-ahead log as a link",
         [](const TestSite& site) {
             fs::create_symlink(site.root() / "elsewhere", site.data() / "content.sqlite-wal");
         }},
        {"a link to a folder", [](const TestSite& site) {
             fs::create_directory_symlink(site.site() / "public", site.data() / "public");
         }},
        {"a dangling link", [](const TestSite& site) {
             fs::create_symlink(site.root() / "missing", site.data() / "notes");
         }},
    };
    for (const auto& c : cases) {
        TestSite site;
        // The folder is made by hand, since the link has to be in it before the server first
        // starts.
        fs::create_directories(site.data());
        c.prepare(site);
        const std::string error = startError(site);
        EXPECT_NE(error.find("symbolic link"), std::string::npos) << c.name << ": " << error;
        // Opening the log through its link could create the target, so its absence shows that the
        // refusal came first.
        EXPECT_FALSE(fs::exists(site.root() / "elsewhere")) << c.name;
        // Only the first case has this file; it must still be empty, with no database written
        // through the link.
        if (fs::exists(site.site() / "public/content.sqlite")) {
            EXPECT_EQ(fs::file_size(site.site() / "public/content.sqlite"), 0u) << c.name;
        }
    }
}

TEST(DataFolder, PlainFilesAndALinkedPathToTheFolderAreFine)
{
    TestSite site;
    fs::create_directories(site.data());
    std::ofstream(site.data() / "notes.txt") << "kept beside the database";
    EXPECT_EQ(startError(site), "");
    EXPECT_EQ(startError(site), ""); // and again, with the database made

    // A link above the data folder is the user's own layout, not the server's data.
    TestSite other;
    // The path runs through the link into the first site's root, so the server opens the database
    // made there by the starts above.
    fs::create_directory_symlink(site.root(), other.root() / "linked");
    ServerSettings settings;
    settings.site = other.site();
    settings.data = other.root() / "linked" / "data";
    std::ostringstream logText;
    Log log(logText);
    EXPECT_NO_THROW(ContentServer(settings, log));
}
