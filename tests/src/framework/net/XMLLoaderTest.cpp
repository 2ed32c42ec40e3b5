// The XML document loader and the load-status watcher, on local files of a
// temporary application folder.
#include "app/ServiceRegistry.h"
#include "../../LogRecords.h"
#include "app/_Config.h"
#include "app/_Debug.h"
#include "app/_Logger.h"
#include "app/_MessageManager.h"
#include "framework/events/XMLErrorEvent.h"
#include "framework/logging/IReportHost.h"
#include "framework/net/LoaderStatusProxy.h"
#include "framework/net/XMLLoader.h"
#include "runtime/io/Files.h"
#include "runtime/net/NetLoader.h"
#include "runtime/testing/TestDriver.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Collects what would be shown to the user, so that a test can count and compare the prompts. A
// request to exit fails the test, as the load errors here must stay recoverable.
struct Host : IReportHost {
    std::vector<std::string> prompts;
    bool arePlatformReady() const override { return true; }
    void prompt(const std::string& text) override { prompts.push_back(text); }
    void exitProgram(int) override { ADD_FAILURE() << "nothing here is fatal"; }
};

// Reads a file of the source tree, in binary mode so that line ends stay as they are. A file that
// can't be opened gives an empty string.
std::string sourceFile(const std::string& relative) {
    std::ifstream in(std::filesystem::path(READER_SOURCE_DIR) / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A loader whose hooks the tests can reach.
struct Probe : XMLLoader {
    using XMLLoader::_checkXPath;
    // The result of the structure check is set by the test, and the counter tells a check that
    // passed from one that was never run.
    bool structureOk = true;
    int checks = 0;
    bool _checkXMLStructure(const XmlDocument&) override {
        ++checks;
        return structureOk;
    }
};

class XMLLoading : public ::testing::Test {
protected:
    rt::TestDriver driver{320, 240};
    std::string folder = *rt::Files::createTempFolder();
    std::shared_ptr<Host> host = std::make_shared<Host>();

    // The folder override makes relative addresses resolve inside the temporary folder. The logger
    // comes first because the other services are built on it.
    void SetUp() override {
        rt::Files::setFolderOverride(rt::Files::Folder::Application, folder);
        ::logger = std::make_shared<_Logger>();
        ::debug = std::make_shared<_Debug>(::logger);
        ::debug->setHost(host);
        ::messageManager = std::make_shared<_MessageManager>(::logger);
    }
    // Services go in the reverse order of their making. The configuration is set by one test only
    // and is cleared here so that the next test starts without one.
    void TearDown() override {
        ::config.reset();
        ::messageManager.reset();
        ::debug.reset();
        ::logger.reset();
        // The override is lifted before its folder is deleted, so it never points to a folder that
        // is gone.
        rt::Files::setFolderOverride(rt::Files::Folder::Application, std::nullopt);
        rt::Files::removeFolder(folder);
    }

    // Left to each test to call, because messages carry no reference code until these texts are
    // loaded. The assertion returns from this helper only, so the test itself goes on after a
    // failure.
    void loadMessages() { ASSERT_TRUE(::messageManager->loadText(sourceFile("src/config/messages.xml"))); }
    void write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(rt::Files::writeAll(folder + "/" + name, text));
    }

    // Counts rather than flags, so an event announced twice shows up as well.
    struct Outcome {
        int inits = 0;
        int parseErrors = 0;
        int ioErrors = 0;
        std::string errorText;
    };
    // Loads and waits until the loader has announced its outcome.
    Outcome load(const std::shared_ptr<XMLLoader>& loader, const std::string& address) {
        Outcome out;
        bool ended = false;
        loader->addEventListener(XMLLoader::INIT, {this, "init"}, [&](rt::Event&) { ++out.inits; });
        loader->addEventListener(XMLErrorEvent::XML_PARSING_ERROR, {this, "parse"}, [&](rt::Event& e) {
            ++out.parseErrors;
            out.errorText = e.as<XMLErrorEvent>()->text;
        });
        // COMPLETE ends the wait for a parsed and for a rejected document alike, since the file
        // itself arrived in both cases. INIT or the parsing error must have been announced by the
        // time the wait is over.
        loader->addEventListener(rt::NetLoader::COMPLETE, {this, "done"}, [&](rt::Event&) { ended = true; });
        // A file that can't be read ends the wait here instead.
        loader->addEventListener("ioError", {this, "io"}, [&](rt::Event&) { ++out.ioErrors, ended = true; });
        loader->load(rt::Request(address));
        EXPECT_TRUE(driver.waitUntil([&] { return ended; }));
        // The listeners hold references to locals of this function, and the loader may be used
        // again, so they must be gone before it returns.
        loader->removeListenersOf(this);
        return out;
    }
};

TEST_F(XMLLoading, ParseOutcomes) {
    struct Case {
        std::string text;
        bool loaded;
        bool hasElements;
    };
    // Text without any markup, even none at all, loads as a document without elements. A
    // declaration, a comment and white space around the root are accepted. Two roots, text after
    // the root, an undefined entity and crossed tags are rejected.
    const std::vector<Case> cases = {
        {"", true, false},
        {"plain", true, false},
        {"  <?xml version=\"1.0\"?><!-- c --><r><x/></r>\n", true, true},
        {"<a/><b/>", false, false},
        {"<a/>x", false, false},
        {"<a>&foo;</a>", false, false},
        {"<a><b></a>", false, false},
    };
    for (const auto& c : cases) {
        write("doc.xml", c.text);
        // The host is shared by all rows, so the prompts of the row before are dropped to keep the
        // count below at one.
        host->prompts.clear();
        auto loader = std::make_shared<XMLLoader>();
        Outcome out = load(loader, "doc.xml");
        SCOPED_TRACE(c.text);
        EXPECT_EQ(out.inits, c.loaded ? 1 : 0);
        EXPECT_EQ(out.parseErrors, c.loaded ? 0 : 1);
        // A rejected text leaves a null document, while an empty text leaves one that is present
        // but has no elements.
        EXPECT_EQ(loader->xml().isNull(), !c.loaded);
        if (c.loaded) {
            EXPECT_EQ(loader->xml().hasElements(), c.hasElements);
        }
        if (!c.loaded) {
            EXPECT_EQ(out.errorText, "XML data parsing error.");
            ASSERT_EQ(host->prompts.size(), 1u);
            EXPECT_EQ(host->prompts[0],
                      "XML data parsing error. | location: velmora.framework.net::XMLLoader/_parseXML | resource: doc.xml");
            // After the prompt, one more line about the empty source ends the log.
            EXPECT_EQ(log_records::record(::logger->lines().back()), "XMLLoader _src empty.,doc.xml");
        } else {
            EXPECT_TRUE(host->prompts.empty());
        }
    }
}

// The same failure as in the test above, now with the message texts loaded: only the reference
// code at the end is new.
TEST_F(XMLLoading, AParseFailureNamesItsCodeOnceTheMessagesAreIn) {
    loadMessages();
    write("doc.xml", "<a><b></a>");
    auto loader = std::make_shared<XMLLoader>();
    load(loader, "doc.xml");
    ASSERT_EQ(host->prompts.size(), 1u);
    EXPECT_EQ(host->prompts[0], "XML data parsing error. | location: velmora.framework.net::XMLLoader/_parseXML | "
                                "resource: doc.xml | reference code: 10003");
}

TEST_F(XMLLoading, AMissingFileIsPromptedByTheWatcherAndAnnouncesNothingOfItsOwn) {
    auto loader = std::make_shared<XMLLoader>();
    Outcome out = load(loader, "missing.xml");
    EXPECT_EQ(out.ioErrors, 1);
    // Neither count can be negative, so a sum of 0 means that both are 0.
    EXPECT_EQ(out.inits + out.parseErrors, 0);
    ASSERT_EQ(host->prompts.size(), 1u);
    EXPECT_EQ(host->prompts[0], "LoaderStatusProxy IO error. File not found or access deined. | location: "
                                "velmora.framework.net::XMLLoader/load | resource: missing.xml");
    // A second load reports its own failure once, not the first one's twice.
    host->prompts.clear();
    load(loader, "missing.xml");
    EXPECT_EQ(host->prompts.size(), 1u);
}

TEST_F(XMLLoading, TheWatchedAddressHasItsSessionMasked) {
    auto loader = std::make_shared<XMLLoader>();
    // The query makes no difference to the outcome, as the file is missing either way, but the
    // prompt repeats the whole address.
    load(loader, "missing.xml?sessionID=0123456789abcdef&type=publish");
    ASSERT_EQ(host->prompts.size(), 1u);
    EXPECT_NE(host->prompts[0].find("resource: missing.xml?sessionID=***&type=publish"), std::string::npos);
    EXPECT_EQ(host->prompts[0].find("0123456789abcdef"), std::string::npos);
}

TEST_F(XMLLoading, FinalizeDuringALoadDoesNotStopIt) {
    write("doc.xml", "<r/>");
    auto loader = std::make_shared<XMLLoader>();
    int inits = 0;
    loader->addEventListener(XMLLoader::INIT, {this, "init"}, [&](rt::Event&) { ++inits; });
    loader->load(rt::Request("doc.xml"));
    // Finalizing clears the address at once, yet the load already under way still brings its
    // document and announces INIT.
    loader->finalize();
    EXPECT_FALSE(loader->url().has_value());
    ASSERT_TRUE(driver.waitUntil([&] { return inits == 1; }));
    EXPECT_EQ(loader->xml().root().name(), "r");
}

TEST_F(XMLLoading, AFailedStructureCheckStopsSilentlyUnlessTheConfigurationTurnsChecksOff) {
    write("doc.xml", "<r/>");
    auto probe = std::make_shared<Probe>();
    probe->structureOk = false;
    // The failed check leaves no trace but the missing INIT: no parsing error and no prompt.
    EXPECT_EQ(load(probe, "doc.xml").inits, 0);  // no configuration yet: checks run
    EXPECT_EQ(probe->checks, 1);
    EXPECT_TRUE(host->prompts.empty());

    ::config = std::make_shared<_Config>();
    auto off = XmlDocument::parse("<config><database checkXMLStructure=\"0\"/></config>");
    ::config->setDocument(*off.document);
    // The same probe would still refuse the structure, but with checkXMLStructure="0" it isn't
    // asked: INIT comes and the counter stays at 1.
    EXPECT_EQ(load(probe, "doc.xml").inits, 1);
    EXPECT_EQ(probe->checks, 1);
}

TEST_F(XMLLoading, CheckXPathWalksEveryMatchAndLabelsWhatIsMissing) {
    // The first item has a page and the second has none, which is what the walk must find. The
    // o:item belongs to another namespace, and the meta element serves the attribute checks.
    write("doc.xml",
          "<book xmlns=\"urn:b\" xmlns:o=\"urn:o\"><item><page n=\"1\"/></item><item/><o:item><page/></o:item>"
          "<meta id=\"m\"/></book>");
    auto probe = std::make_shared<Probe>();
    load(probe, "doc.xml");
    ::logger = std::make_shared<_Logger>();
    const XmlNode root = probe->xml().root();
    // Reads the global logger at each call, so it follows whichever logger is in place.
    auto lastWarning = [] { return log_records::record(::logger->lines().back()); };

    // One match with a page isn't enough: every matching item needs one. Without message texts the
    // warning shows only its level, location, resource and code.
    EXPECT_FALSE(probe->_checkXPath(root, "item.page"));
    EXPECT_EQ(lastWarning(), " [WARNING]  | location: velmora.framework.net::XMLLoader/_checkXPath | resource: "
                             "doc.xml | reference code: 10005");
    loadMessages();
    // The label counts from 0 among the matches, so item[1] is the second item, the one without a
    // page.
    EXPECT_FALSE(probe->_checkXPath(root, "item.page"));
    EXPECT_EQ(lastWarning(), "XPath[urn:b::book.item[1].page] not found. | location: "
                             "velmora.framework.net::XMLLoader/_checkXPath | resource: doc.xml | reference code: 10005");
    // Successful walks must not log, so the number of lines has to stay the same over the next two
    // calls.
    const std::size_t lines = ::logger->lines().size();
    EXPECT_TRUE(probe->_checkXPath(root, "meta", {"id"}));
    // The walk may start at any node; the last argument names that start in the label in place of
    // the root's own name.
    EXPECT_TRUE(probe->_checkXPath(root.children()[0], "page", {"n"}, std::string("first")));
    EXPECT_EQ(::logger->lines().size(), lines);
    // An empty path checks the attributes of the starting node itself.
    EXPECT_FALSE(probe->_checkXPath(root, "", {"version"}));
    EXPECT_NE(lastWarning().find("XPath[urn:b::book.@version] not found."), std::string::npos);
    // The attribute id is there, so only kind is reported, and the label starts with the given "m"
    // instead of urn:b::book.
    EXPECT_FALSE(probe->_checkXPath(root, "meta", {"id", "kind"}, std::string("m")));
    EXPECT_NE(lastWarning().find("XPath[m.meta.@kind] not found."), std::string::npos);

    // Before any document is in, the walk is an error shown to the user.
    auto empty = std::make_shared<Probe>();
    // The node passed in is valid, but this probe has loaded nothing itself. A count of one also
    // shows that the warnings above went to the log without a prompt.
    EXPECT_FALSE(empty->_checkXPath(root, "item"));
    EXPECT_EQ(host->prompts.size(), 1u);
}

TEST_F(XMLLoading, ARelativeAddressIsTakenInTheApplicationFolderNotTheCurrentOne) {
    rt::Files::createFolder(folder + "/config");
    write("config/messages.xml", "<messages/>");
    // A decoy with the same relative path but a different root: if the current folder were used,
    // the root name would read "wrong".
    const std::string elsewhere = *rt::Files::createTempFolder();
    rt::Files::createFolder(elsewhere + "/config");
    rt::Files::writeAll(elsewhere + "/config/messages.xml", "<wrong/>");
    const QString before = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(elsewhere));
    auto loader = std::make_shared<XMLLoader>();
    Outcome out = load(loader, "config/messages.xml");
    // The current folder belongs to the whole process, so it is put back before the decoy folder
    // is deleted and before later tests run.
    QDir::setCurrent(before);
    rt::Files::removeFolder(elsewhere);
    EXPECT_EQ(out.inits, 1);
    EXPECT_EQ(loader->xml().root().name(), "messages");
}

// Without a location there is nothing to name in a report, so neither create() nor a later mon()
// starts watching. With one, a plain event dispatcher is still turned down, while a net loader is
// accepted until unmon().
TEST(LoaderStatusProxy, WatchesNothingWithoutACodeLocationOrForAnUnknownSource) {
    auto loader = std::make_shared<rt::NetLoader>();
    auto proxy = LoaderStatusProxy::create(std::nullopt, loader, "a.xml");
    EXPECT_FALSE(proxy->monitoring());
    EXPECT_FALSE(proxy->mon(loader));
    auto located = LoaderStatusProxy::create(CodeLocation("Cover", "load"));
    EXPECT_FALSE(located->mon(std::make_shared<rt::EventDispatcher>()));
    EXPECT_TRUE(located->mon(loader, "a.xml"));
    located->unmon();
    EXPECT_FALSE(located->monitoring());
}

TEST_F(XMLLoading, AProxyWithoutAnOwnerLivesUntilItsLoadFails) {
    auto loader = std::make_shared<rt::NetLoader>();
    // The returned pointer is dropped at once, leaving only a weak one. The proxy is still alive
    // on the next line, so the watching itself must keep it.
    std::weak_ptr<LoaderStatusProxy> weak = LoaderStatusProxy::create(CodeLocation("Cover", "load"), loader, "x.jpg");
    ASSERT_FALSE(weak.expired());
    bool failed = false;
    loader->addEventListener("ioError", {this, "io"}, [&](rt::Event&) { failed = true; });
    loader->load(rt::Request("x.jpg"));
    ASSERT_TRUE(driver.waitUntil([&] { return failed; }));
    // Once the failure is reported the proxy lets go of itself, so a load without an owner leaves
    // nothing behind.
    EXPECT_TRUE(weak.expired());
    ASSERT_EQ(host->prompts.size(), 1u);
    EXPECT_EQ(host->prompts[0], "LoaderStatusProxy IO error. File not found or access deined. | location: "
                                "bookmenus::Cover/load | resource: x.jpg");
}

} // namespace
