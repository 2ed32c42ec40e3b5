/*
 * Compares the multipart requests that URLRequestWrapper builds with bodies put together by hand,
 * byte for byte, without sending anything. The hand-written builder takes the same boundary,
 * parameters, file name and bytes as the wrapper, so a difference of a single line break fails a
 * test. That works because the static boundary stays the same for the whole run. Names and values
 * that would break a part's header or field are expected to leave a refused wrapper without a
 * body.
 */
#include "app/URLRequestWrapper.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Params = URLRequestWrapper::Parameters;

// One text part: the blank line ends its header, and the value goes in unescaped, so any percent
// encoding must already be in the value passed.
std::string field(const std::string& b, const std::string& name, const std::string& value) {
    return "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

// The whole body as the upload script expects it, written out by hand.
std::string expectedBody(const std::string& b, const Params& params, const std::string& fileName,
                         const std::string& bytes, bool buffer = true) {
    std::string body;
    for (const auto& [k, v] : params) body += field(b, k, v);
    body += field(b, "Filename", fileName);
    // After the data a buffer gets two line breaks and a file one; the last of them always belongs
    // to the boundary that follows.
    body += "--" + b + "\r\nContent-Disposition: form-data; name=\"dataFile\"; filename=\"" + fileName +
            "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + (buffer ? "\r\n\r\n" : "\r\n");
    body += field(b, "Upload", "Submit Query");
    body += "--" + b + "--";
    return body;
}

TEST(URLRequestWrapperTest, BodiesByteForByte) {
    const std::string b = URLRequestWrapper::boundary();
    struct Case {
        const char* name;
        std::string bytes;
        std::string fileName;
        Params params;
    };
    // The binary case passes its length, 7, because a string made from the bare literal would stop
    // at the NUL. Its "--" after CR LF looks like the start of a boundary and must still pass as
    // data.
    const Case cases[] = {
        {"empty buffer", "", "drawing", {{"isbn", "978"}, {"pageID", "p1"}, {"dataID", "drawing"}}},
        {"binary with CR LF and NUL", std::string("x\0\r\n--" "\xff", 7), "d", {}},
        {"blank and umlaut", "abc", "my note \xC3\xA4.txt",
         {{"dataID", "my%20note%20%C3%A4.txt"}, {"sessionID", "s"}}},
        {"empty values", "z", "record.mp3", {{"isbn", ""}, {"pageID", ""}, {"pageSessionID", ""}}},
    };
    for (const Case& c : cases) {
        URLRequestWrapper wrapper(c.bytes, c.fileName, c.params);
        ASSERT_FALSE(wrapper.refused()) << c.name;
        EXPECT_EQ(wrapper.request().body.value_or(""), expectedBody(b, c.params, c.fileName, c.bytes)) << c.name;
    }
    // The file part of an empty buffer: its headers, then two line breaks and the next field.
    EXPECT_NE(URLRequestWrapper("", "d").request().body->find("octet-stream\r\n\r\n\r\n\r\n--" + b),
              std::string::npos);
}

TEST(URLRequestWrapperTest, FileLayoutEndsTheDataWithOneLineBreak) {
    const Params params{{"dataID", "a%20b.png"}};
    URLRequestWrapper wrapper("\x89PNG", "a b.png", params, URLRequestWrapper::Layout::File);
    EXPECT_EQ(wrapper.request().body.value_or(""),
              expectedBody(URLRequestWrapper::boundary(), params, "a b.png", "\x89PNG", false));
}

TEST(URLRequestWrapperTest, RequestCarriesTheMultipartHeaders) {
    URLRequestWrapper wrapper("abc", "d");
    wrapper.setUrl("http://h/api/savePageBinaryData.php");
    const rt::Request& r = wrapper.request();
    EXPECT_EQ(r.url, "http://h/api/savePageBinaryData.php");
    EXPECT_EQ(r.method, rt::Request::Method::Post);
    EXPECT_EQ(r.contentType, "multipart/form-data; boundary=" + URLRequestWrapper::boundary());
    EXPECT_EQ(r.headers, (std::vector<std::pair<std::string, std::string>>{{"Cache-Control", "no-cache"}}));
}

TEST(URLRequestWrapperTest, BoundaryIsThirtyTwoLettersAToYKeptForTheRun) {
    const std::string b = URLRequestWrapper::boundary();
    ASSERT_EQ(b.size(), 32u);
    for (char c : b) EXPECT_TRUE(c >= 'a' && c <= 'y') << c;
    URLRequestWrapper first("1", "a");
    URLRequestWrapper second("2", "b");
    EXPECT_EQ(first.request().contentType, second.request().contentType);
    // 34 characters are the two leading dashes plus the 32 letters of the boundary.
    EXPECT_EQ(second.request().body->substr(0, 34), "--" + b);
    // Each wrapper keeps its own request.
    EXPECT_NE(first.request().body, second.request().body);
}

TEST(URLRequestWrapperTest, LineBreaksAndQuotesInHeadersAreRefused) {
    const std::pair<std::string, Params> refused[] = {
        {"a\r\nContent-Type: text/html", {}},
        {"a\nb", {}},
        {"a\rb", {}},
        {"a\".txt", {}},
        {"ok", {{"isbn", "978\r\n--x"}}},
        {"ok", {{"pageID", "\n"}}},
    };
    for (const auto& [name, params] : refused) {
        URLRequestWrapper wrapper("x", name, params);
        EXPECT_TRUE(wrapper.refused()) << name;
        // A refused wrapper has no body at all, not an empty one, so a caller has to ask refused()
        // before it sends.
        EXPECT_FALSE(wrapper.request().body);
    }
    // A quote in a value is data, not header.
    EXPECT_FALSE(URLRequestWrapper("x", "ok", {{"isbn", "a\"b"}}).refused());
}

} // namespace
