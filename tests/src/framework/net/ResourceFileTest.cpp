/*
 * Checks that a resource made from a local file, a text, bytes or nothing gives the matching
 * address, name and source.
 */
#include "framework/net/ResourceFile.h"

#include <gtest/gtest.h>

namespace {

TEST(ResourceFileTest, UrlAndNameByWhatItWasMadeFrom) {
    // Only the address is percent-encoded; name and path keep the space.
    ResourceFile chosen(LocalFile("/home/u/Desktop/my pic.png"));
    EXPECT_EQ(chosen.url(), "file:///home/u/Desktop/my%20pic.png");
    EXPECT_EQ(chosen.name(), "my pic.png");
    ASSERT_TRUE(chosen.localFile());
    EXPECT_EQ(chosen.localFile()->path(), "/home/u/Desktop/my pic.png");

    ResourceFile text(std::string("resources/a.mp3"));
    EXPECT_EQ(text.url(), "resources/a.mp3");
    EXPECT_EQ(text.name(), "");
    ASSERT_TRUE(text.text());

    ResourceFile bytes(rt::ByteBuffer("abc"));
    EXPECT_EQ(bytes.url(), "");
    EXPECT_EQ(bytes.name(), "");
    ASSERT_TRUE(bytes.bytes());
    EXPECT_EQ(bytes.bytes()->bytes(), "abc");

    // With no source at all, an address can still be set afterwards.
    ResourceFile none;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(none.source()));
    none.setUrl("record.mp3");
    EXPECT_EQ(none.url(), "record.mp3");
}

} // namespace
