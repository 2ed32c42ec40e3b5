// What goes out with every request, captured at a real server: the headers
// the README lists, our own user agent among them.
#include "HttpTestServer.h"
#include "LoadRecorder.h"

#include "runtime/core/Scheduler.h"
#include "runtime/net/NetLoader.h"
#include "runtime/net/NetworkAccess.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <map>
#include <regex>

using rt::NetLoader;
using rt::Request;

namespace {

TEST(RequestHeadersTest, EveryRequestCarriesOurUserAgentAndQtsUsualHeaders) {
    rt::Scheduler::instance().resetManual();
    HttpTestServer http;
    http.get("/h", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    http.post("/h", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    http.start();

    for (auto method : {Request::Method::Get, Request::Method::Post}) {
        SCOPED_TRACE(method == Request::Method::Get ? "GET" : "POST");
        Request r(http.url("/h"), method);
        // The variable ends up in the address for GET and in the body for POST, which is why the
        // POST list has Content-Length and Content-Type as well.
        r.data.set("a", "b");
        NetLoader loader;
        LoadRecorder rec(loader);
        // Both rounds share one server, so the count taken before the load is the index of this
        // round's request.
        const auto before = http.seenCount();
        loader.load(r);
        ASSERT_TRUE(waitFor([&] { return rec.finished(); }));
        const auto seen = http.seen().at(before);
        std::map<std::string, std::string> headers;
        // The server library adds these four entries itself to describe the connection's ends, so
        // they are left out. The map also sorts by name, which the comparison with the
        // alphabetical lists relies on.
        for (const auto& [name, value] : seen.headers)
            if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT")
                headers[name] = value;

        std::vector<std::string> names;
        for (const auto& [name, value] : headers) names.push_back(name);
        std::vector<std::string> expected = {"Accept-Encoding", "Accept-Language", "Connection", "Host", "User-Agent"};
        if (method == Request::Method::Post) expected = {"Accept-Encoding", "Accept-Language", "Connection",
                                                         "Content-Length", "Content-Type", "Host", "User-Agent"};
        // The lists must match exactly, so a header that is added or dropped fails here.
        EXPECT_EQ(names, expected);

        // Compared with the build's version, with the function that supplies it and with the
        // three-number form, so a malformed version fails even when the first two agree.
        EXPECT_EQ(headers["User-Agent"], std::string("VelmoraReader/") + READER_VERSION);
        EXPECT_EQ(headers["User-Agent"], rt::NetworkAccess::userAgent());
        EXPECT_TRUE(std::regex_match(headers["User-Agent"], std::regex(R"(VelmoraReader/\d+\.\d+\.\d+)")));
        EXPECT_EQ(headers["Connection"], "Keep-Alive");
        EXPECT_EQ(headers["Host"], "127.0.0.1:" + std::to_string(http.port()));
        // Every encoding this build of Qt decodes; gzip and deflate always.
        EXPECT_NE(headers["Accept-Encoding"].find("gzip, deflate"), std::string::npos) << headers["Accept-Encoding"];
        // The system's language, then English, then anything.
        const std::string language = headers["Accept-Language"];
        EXPECT_TRUE(language.ends_with(",*")) << language;
        // QLocale writes en_US where the header has en-US. The C locale names no language, so
        // there is nothing to look for at the start.
        const std::string system = QLocale::system().name().replace('_', '-').toStdString();
        if (system != "C") {
            EXPECT_TRUE(language.starts_with(system)) << language;
        }
    }
}

} // namespace
