/*
 * Checks the multipart parser on the body form the reader sends, on hand-written bodies with
 * unusual but acceptable layout, and on broken ones. parse() takes the body and the bare boundary,
 * and gives either the parts in order or nothing at all. boundaryOf() supplies that boundary from
 * a Content-Type header. The line break that belongs to a delimiter is not part of the data, and
 * several tests turn on this.
 */
#include "MultipartParser.h"
#include "ReaderMultipartBody.h"
#include "TestSite.h"

#include <gtest/gtest.h>

namespace {

// Returns the first part of that name, or nullptr if there is none. The pointer goes into the
// given vector, so it holds only while that vector lives unchanged.
const MultipartParser::Part* partNamed(const std::vector<MultipartParser::Part>& parts,
                                       const std::string& name)
{
    for (const auto& part : parts) {
        if (part.name == name)
            return &part;
    }
    return nullptr;
}

} // namespace

TEST(MultipartParser, ReadsTheReadersBodyWithOneLineBreakBeyondTheBuffer)
{
    const std::string bytes = TestSite::binaryPage();
    const std::string body = ReaderMultipartBody::build(
        bytes, "Bl\xc3\xa4tter 1.bin",
        {{"isbn", "978"}, {"pageID", "p1"}, {"dataID", "Bl%C3%A4tter%201.bin"}, {"sessionID", "s"}});

    const auto parts = MultipartParser::parse(body, ReaderMultipartBody::boundary());
    ASSERT_TRUE(parts);
    // The four fields passed in, plus Filename, dataFile and Upload, which build() adds itself.
    ASSERT_EQ(parts->size(), 7u);
    EXPECT_EQ(partNamed(*parts, "isbn")->data, "978");
    EXPECT_EQ(partNamed(*parts, "dataID")->data, "Bl%C3%A4tter%201.bin");
    EXPECT_EQ(partNamed(*parts, "Filename")->data, "Bl\xc3\xa4tter 1.bin");
    EXPECT_EQ(partNamed(*parts, "Upload")->data, "Submit Query");
    EXPECT_FALSE(partNamed(*parts, "isbn")->fileName);

    const auto* file = partNamed(*parts, "dataFile");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileName.value_or(""), "Bl\xc3\xa4tter 1.bin");
    EXPECT_EQ(file->contentType, "application/octet-stream");
    // The reader's body has one more line break after the buffer than the delimiter uses up, and
    // the parser must keep it as data.
    EXPECT_EQ(file->data, bytes + "\r\n");
}

TEST(MultipartParser, EmptyBufferLeavesTheOneLineBreak)
{
    const std::string body = ReaderMultipartBody::build("", "drawing", {{"dataID", "drawing"}});
    const auto parts = MultipartParser::parse(body, ReaderMultipartBody::boundary());
    ASSERT_TRUE(parts);
    EXPECT_EQ(partNamed(*parts, "dataFile")->data, "\r\n");
}

TEST(MultipartParser, DataThatLooksLikeABoundaryStaysData)
{
    const std::string b = "xyzxyz";
    // Three near misses: "--xyzxy" is one character short, "--xyzxyzz" goes on after the boundary,
    // and "-xyzxyz" lacks a dash. The first follows the blank line after the headers directly,
    // where a real delimiter could stand too. The epilogue after the close delimiter must be
    // ignored.
    const std::string data = "--xyzxy\r\n--xyzxyzz\r\n-xyzxyz";
    const std::string body = "--" + b + "\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\n" + data +
                             "\r\n--" + b + "--\r\nepilogue";
    const auto parts = MultipartParser::parse(body, b);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 1u);
    EXPECT_EQ(parts->front().data, data);
}

TEST(MultipartParser, AcceptsPreambleTransportPaddingAndPartsWithoutHeaders)
{
    // The first boundary line ends in a blank and a tab, and the empty line right after it means a
    // part with no headers, so its name stays empty. The second part has an unquoted name, and the
    // body ends without a final line break.
    const std::string body = "preamble\r\n--b \t\r\n\r\nraw\r\n--b\r\nContent-Disposition: form-data; "
                             "name=a\r\n\r\n1\r\n--b--";
    const auto parts = MultipartParser::parse(body, "b");
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 2u);
    EXPECT_EQ((*parts)[0].name, "");
    EXPECT_EQ((*parts)[0].data, "raw");
    EXPECT_EQ((*parts)[1].name, "a");
    EXPECT_EQ((*parts)[1].data, "1");
}

TEST(MultipartParser, RefusesIncompleteBodies)
{
    const std::string part = "Content-Disposition: form-data; name=\"a\"\r\n\r\n1";
    // A body is taken whole or not at all: without the close delimiter even a part that looks
    // finished is refused, since the upload may have been cut short.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no boundary at all", "hello"},
        {"no close delimiter", "--b\r\n" + part + "\r\n"},
        {"cut inside the data", "--b\r\n" + part},
        {"headers never end", "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n"},
        {"garbage after a boundary", "--bx\r\n" + part + "\r\n--b--"},
        {"header line without colon", "--b\r\nnonsense\r\n\r\n1\r\n--b--"},
        {"no part at all", "--b--"},
    };
    for (const auto& [what, body] : cases)
        EXPECT_FALSE(MultipartParser::parse(body, "b")) << what;
}

TEST(MultipartParser, BoundaryOfContentType)
{
    // An empty expected value stands for no boundary. The quoted case must keep its ";" as part of
    // the value. The last one has 71 characters, one more than the multipart format allows.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"multipart/form-data; boundary=abcdef", "abcdef"},
        {"Multipart/Form-Data;boundary=\"a b;c\"", "a b;c"},
        {"multipart/form-data; charset=utf-8; BOUNDARY=xy", "xy"},
        {"multipart/form-data", ""},
        {"multipart/mixed; boundary=abc", ""},
        {"application/x-www-form-urlencoded", ""},
        {"multipart/form-data; boundary=", ""},
        {"multipart/form-data; boundary=" + std::string(71, 'a'), ""},
    };
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(MultipartParser::boundaryOf(type).value_or(""), expected) << type;
}
