/*
 * Checks that the server inflates compressed request bodies, refuses those it cannot inflate and
 * stops early on one that would grow far past the upload limit. Helpers build bodies in each
 * coding, and a generator makes a tiny gzip stream that stands for a huge run of zeros. The
 * ordinary cases go through the HTTP client and are confirmed by loading back what was saved. The
 * limit test writes raw requests on its own connections, so that it controls what follows the body
 * and can time the answer.
 */
#include "Encoding.h"
#include "PageDataClient.h"
#include "RawConnection.h"
#include "ReaderMultipartBody.h"
#include "ServerTest.h"

#include <zlib.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// windowBits 15 + 16: gzip; 15: the zlib format HTTP calls "deflate".
std::string deflated(std::string_view data, int windowBits)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    // The bound is the worst-case size, so the single finishing call below has room for the whole
    // stream and no loop is needed.
    std::string out(deflateBound(&z, data.size()), '\0');
    // The input pointer type is not const, but deflate only reads through it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string brotli(std::string_view data)
{
    std::string out;
    httplib::detail::brotli_compressor compressor;
    // The true flag marks this as the last piece, which makes the compressor end the stream.
    compressor.compress(data.data(), data.size(), true, [&](const char* bytes, std::size_t size) {
        out.append(bytes, size);
        return true;
    });
    return out;
}

std::string encoded(std::string_view data, const std::string& coding)
{
    if (coding == "gzip")
        return deflated(data, 15 + 16);
    if (coding == "deflate")
        return deflated(data, 15);
    if (coding == "br")
        return brotli(data);
    // An empty name, "identity" and any coding not listed above leave the data as it is.
    return std::string(data);
}

// A gzip body of `mebibytes` MiB of zeros, about 1 KiB per MiB. After a full
// flush every further MiB compresses to the same bytes, so one block is made
// and repeated, and the trailer is worked out.
std::string gzipBomb(std::size_t mebibytes)
{
    const std::string zeros(1 << 20, '\0');
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const auto run = [&](int flush, bool input) {
        std::string out;
        char buffer[65536];
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        // The finishing call gets no input: it only writes the end of the stream and the trailer.
        z.avail_in = input ? static_cast<uInt>(zeros.size()) : 0;
        // A buffer filled to the brim may mean that more output is waiting, so the loop goes on
        // until deflate leaves room and has taken all the input.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0 || z.avail_in > 0);
        return out;
    };
    // The first MiB is kept apart because its output also holds the gzip header. The full flush
    // ends on a byte boundary and drops the history, so what follows does not depend on what came
    // before.
    std::string bomb = run(Z_FULL_FLUSH, true);
    const std::string block = run(Z_FULL_FLUSH, true);
    // Repeating the block is valid only if a further MiB really gives the same bytes, so a third
    // one is compressed to confirm it.
    EXPECT_EQ(run(Z_FULL_FLUSH, true), block);
    const std::string end = run(Z_FINISH, false);
    deflateEnd(&z);
    for (std::size_t i = 1; i < mebibytes; ++i)
        bomb += block;
    // The last 8 bytes are the gzip trailer, the checksum and length of the 3 MiB fed in here.
    // They are cut off and written anew for the size asked for.
    bomb += end.substr(0, end.size() - 8);
    // Combining checksums gives the value for the joined data without reading it again, so 1 GiB
    // of zeros costs the hashing of just 1 MiB.
    const uLong blockCrc = crc32(0, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    uLong crc = blockCrc;
    for (std::size_t i = 1; i < mebibytes; ++i)
        crc = crc32_combine(crc, blockCrc, 1 << 20);
    // The gzip length field is 32 bits wide: 1024 MiB gives 1073741824, which fits, while 4096 MiB
    // would wrap to 0.
    const std::uint32_t size = static_cast<std::uint32_t>(mebibytes << 20);
    // Checksum first, then length, each with its low byte first, as gzip requires.
    for (std::uint32_t value : {static_cast<std::uint32_t>(crc), size}) {
        for (int shift = 0; shift < 32; shift += 8)
            bomb += static_cast<char>((value >> shift) & 0xff);
    }
    return bomb;
}

// The whole result is held in memory, so this suits small inputs only.
std::string inflated(const std::string& gzip)
{
    std::string out;
    httplib::detail::gzip_decompressor decompressor;
    decompressor.decompress(gzip.data(), gzip.size(), [&](const char* data, std::size_t size) {
        out.append(data, size);
        return true;
    });
    return out;
}

class CompressedBodies : public ServerTest {
protected:
    // The coding is only a label here and the body is sent as given, so a test can make the two
    // disagree. An empty coding sends no header at all.
    httplib::Result post(const std::string& target, const std::string& body, const std::string& coding,
                         const std::string& contentType = "application/x-www-form-urlencoded")
    {
        httplib::Headers headers;
        if (!coding.empty())
            headers.emplace("Content-Encoding", coding);
        return api.http().Post(target.c_str(), headers, body, contentType.c_str());
    }
};

} // namespace

TEST(GzipBomb, InflatesToTheZerosItStandsFor)
{
    // Three MiB is one first block and two repeats, so both the joins and the rebuilt trailer are
    // tested.
    EXPECT_EQ(inflated(gzipBomb(3)), std::string(3 << 20, '\0'));
}

TEST_F(CompressedBodies, AreInflatedInEveryCodingTheLibraryKnows)
{
    const std::string session = api.signIn("alice", "alice-pw");
    for (const std::string coding : {"", "identity", "gzip", "deflate", "br", "GZIP"}) {
        // The coding is part of both the profile and its dataID, so a load cannot succeed on what
        // an earlier round stored.
        const std::string profile = "<book coding=\"" + coding + "\">" + std::string(5000, 'p') + "</book>";
        const std::string form = encoding::fields(
            {{"isbn", "1"}, {"dataID", "d-" + coding}, {"profile", profile}, {"sessionID", session}});
        // Coding names in the header are matched without regard to case, but the helper compares
        // exactly, so the body is made under the lower-case name.
        const auto lower = coding == "GZIP" ? "gzip" : coding;
        EXPECT_TRUE(resultOf(post("/api/saveBookMetadata.php", encoded(form, lower), coding)).succeeded())
            << coding;
        EXPECT_EQ(bodyOf(api.post("loadBookMetadata.php",
                                  {{"isbn", "1"}, {"dataID", "d-" + coding}, {"sessionID", session}})),
                  profile)
            << coding;
    }
    // The reader's own multipart body, compressed, stores the same bytes.
    const std::string page = TestSite::binaryPage();
    const std::string multipart = ReaderMultipartBody::build(
        page, "d", {{"dataID", "d"}, {"sessionID", session}, {"isbn", "1"}, {"pageID", "p"}, {"pageSessionID", "s"}});
    EXPECT_TRUE(resultOf(post("/api/savePageBinaryData.php", encoded(multipart, "gzip"), "gzip",
                              ReaderMultipartBody::contentType()))
                    .succeeded());
    PageDataClient pages(api, session);
    // The expected reply is the page followed by a line break, so the comparison covers every
    // byte, binary ones included.
    EXPECT_EQ(bodyOf(pages.loadGet({"s", "1", "p", "d"})), page + "\r\n");
}

TEST_F(CompressedBodies, ThatCannotBeInflatedAreRefused)
{
    const std::string session = api.signIn("alice", "alice-pw");
    const std::string form =
        encoding::fields({{"isbn", "1"}, {"dataID", "d"}, {"profile", "<b/>"}, {"sessionID", session}});
    struct Case {
        std::string coding;
        std::string body;
    };
    // The first two bodies are damaged for their coding. The third is a valid plain form, which
    // would be saved if an unknown coding were ignored. The last is correctly packed twice, so its
    // refusal comes from the chain of codings and not from bad data.
    const std::vector<Case> cases = {
        {"gzip", "not gzip at all"},
        {"br", "not brotli"},
        {"compress", form},
        {"gzip, br", encoded(encoded(form, "gzip"), "br")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resultOf(post("/api/saveBookMetadata.php", c.body, c.coding)).code(), 20008) << c.coding;
    // An empty document shows that none of the refused requests stored anything.
    EXPECT_EQ(bodyOf(api.post("loadBookMetadata.php", {{"isbn", "1"}, {"dataID", "d"}, {"sessionID", session}})), "");
}

// A body of about 1 MiB that inflates to 1 GiB; inflating all of it takes
// seconds, so a quick answer shows that inflating stopped at the limit.
TEST(CompressedBodyLimit, InflatingStopsAtTheUploadLimit)
{
    TestSite site;
    RunningServer server(site, 1000);
    ApiClient api(server);
    const std::string session = api.signIn("alice", "alice-pw");
    const std::string bomb = gzipBomb(1024);
    // With so little to transfer, a slow answer below would point to inflating and not to sending.
    ASSERT_LT(bomb.size(), 2u << 20);

    const std::string upload = "POST /api/savePageBinaryData.php HTTP/1.1\r\nHost: x\r\n"
                               "Content-Type: " + ReaderMultipartBody::contentType() +
                               "\r\nContent-Encoding: gzip\r\nContent-Length: " +
                               std::to_string(bomb.size()) + "\r\n\r\n" + bomb;
    const std::string config = "GET /api/getConfig.php?sessionID=" + session +
                               "&type=publish HTTP/1.1\r\nHost: x\r\n\r\n";
    {
        // Refused with the upload error, on a connection that stays in step.
        RawConnection connection(server.port());
        const auto start = Clock::now();
        // Both requests go out in one write. The second can be answered properly only if the
        // server has read exactly the first one's compressed length, although it gave up inflating
        // early.
        ASSERT_TRUE(connection.send(upload + config));
        const auto refused = connection.readReply(5s);
        EXPECT_LT(Clock::now() - start, 1s);
        ASSERT_TRUE(refused);
        // Skips the blank line that ends the headers, leaving the result document.
        EXPECT_EQ(ResultDocument::of(refused->substr(refused->find("\r\n\r\n") + 4)).code(), 20005);
        const auto next = connection.readReply(5s);
        ASSERT_TRUE(next);
        EXPECT_TRUE(next->ends_with(TestSite::configDocument("publish")));
    }
    struct Elsewhere {
        const char* method;
        const char* target;
        const char* status;
    };
    // Outside the API no body is taken: read unopened, and the usual answer.
    for (const auto& [method, target, status] : {Elsewhere{"POST", "/content/book1/book.opf", "404"},
                                                 Elsewhere{"PUT", "/anything", "404"},
                                                 Elsewhere{"PRI", "/content/book1/book.opf", "400"}}) {
        // A new connection for each request keeps one answer from affecting the next.
        RawConnection connection(server.port());
        const auto start = Clock::now();
        connection.send(std::string(method) + " " + target + " HTTP/1.1\r\nHost: x\r\n"
                        "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) +
                        "\r\n\r\n" + bomb);
        const auto reply = connection.readReply(5s);
        EXPECT_LT(Clock::now() - start, 1s) << method;
        ASSERT_TRUE(reply) << method;
        EXPECT_TRUE(reply->starts_with(std::string("HTTP/1.1 ") + status)) << method << ": " << *reply;
    }
}
