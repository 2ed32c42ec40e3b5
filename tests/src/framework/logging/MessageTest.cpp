/*
 * Checks how the pieces of a log entry turn into text, from the smallest up: level names and
 * colours, package-qualified code locations, full message lines, and the values a log line is
 * built from. The later tests build on the earlier ones, since a full message shows the name of
 * its level and the text of its location. Missing parts are the main concern: each type has its
 * own written form for "nothing there".
 */
#include "framework/logging/CodeLocation.h"
#include "framework/logging/Level.h"
#include "framework/logging/LogValue.h"
#include "framework/logging/Message.h"
#include "framework/logging/QualifiedClassName.h"

#include <gtest/gtest.h>

namespace {

TEST(Level, NamesAndColours) {
    // 0 and 901 are no named levels. They give an empty name and 0xCCCCCC, the colour OFF has too,
    // instead of failing.
    const struct { int level; const char* name; std::uint32_t color; } cases[] = {
        {Level::ALL, "ALL", 0x000000},        {Level::DEBUG, "DEBUG", 0xAAAAAA}, {Level::FINE, "FINE", 0x009900},
        {Level::CONFIG, "CONFIG", 0x00CCFF},  {Level::INFO, "INFO", 0x6666FF},   {Level::WARNING, "WARNING", 0xFF9900},
        {Level::SEVERE, "SEVERE", 0xFF0000},  {Level::OFF, "OFF", 0xCCCCCC},     {0, "", 0xCCCCCC},
        {901, "", 0xCCCCCC}};
    for (const auto& c : cases) {
        EXPECT_EQ(Level::getName(c.level), c.name) << c.level;
        EXPECT_EQ(Level::getColor(c.level), c.color) << c.level;
    }
    // The ends are the limits of a 32-bit integer, so no level value can fall outside them.
    EXPECT_EQ(Level::ALL, INT32_MIN);
    EXPECT_EQ(Level::OFF, INT32_MAX);
}

TEST(CodeLocation, WritesTheQualifiedClassName) {
    EXPECT_EQ(CodeLocation("_Config", "_checkXMLStructure").toString(), "_Config/_checkXMLStructure");
    // The bare class name is looked up to find its package. _Config above has none and is written
    // without "::".
    EXPECT_EQ(CodeLocation("Progresser", "updateProgress").toString(),
              "velmora.framework.net::Progresser/updateProgress");
    EXPECT_EQ(CodeLocation("XMLLoader", "_parseXML").toString(), "velmora.framework.net::XMLLoader/_parseXML");
    EXPECT_EQ(CodeLocation("Book", "load").toString(), "content::Book/load");
    EXPECT_EQ(CodeLocation("AudioPlayerMenu", "set size").toString(),
              "extensions.audioPlayer::AudioPlayerMenu/set size");
    // A name that already holds a package comes back unchanged.
    EXPECT_EQ(qualifiedClassName("some.pkg::Given"), "some.pkg::Given");
}

TEST(Message, FullForms) {
    const CodeLocation where("_Config", "_checkXMLStructure");
    // The level is written only when there is no text to show, as in " [WARNING] "; with no level
    // given either, the brackets stay empty. Location, resource and reference code follow in that
    // order, and a missing one leaves out its label as well.
    const struct { Message message; const char* full; } cases[] = {
        {Message("Text only."), "Text only."},
        {Message(std::nullopt), " [] "},
        {Message(std::nullopt, Level::WARNING, where, std::nullopt, "10009"),
         " [WARNING]  | location: _Config/_checkXMLStructure | reference code: 10009"},
        {Message("XML data parsing error.", Level::SEVERE, CodeLocation("XMLLoader", "_parseXML"), "config/x.xml",
                 "10003"),
         "XML data parsing error. | location: velmora.framework.net::XMLLoader/_parseXML"
         " | resource: config/x.xml | reference code: 10003"},
        {Message("Has text.", Level::SEVERE, std::nullopt, "r"), "Has text. | resource: r"}};
    for (const auto& c : cases) EXPECT_EQ(c.message.toFullString(), c.full);
    // The bracketed level belongs to the full form only; the short form has no value without text.
    EXPECT_FALSE(Message(std::nullopt, Level::SEVERE).toString());
}

TEST(LogValue, TextForms) {
    EXPECT_EQ(LogValue().toString(), "null");
    EXPECT_EQ(LogValue(static_cast<const char*>(nullptr)).toString(), "null");
    EXPECT_EQ(LogValue(std::optional<std::string>()).toString(), "null");
    EXPECT_EQ(LogValue("a").toString(), "a");
    EXPECT_EQ(LogValue(12).toString(), "12");
    // The largest unsigned 32-bit value: going through a signed int would print -1.
    EXPECT_EQ(LogValue(std::uint32_t(4294967295u)).toString(), "4294967295");
    // A char is written as the character, not as its code 47.
    EXPECT_EQ(LogValue('/').toString(), "/");
    EXPECT_EQ(LogValue(0.5).toString(), "0.5");
    EXPECT_EQ(LogValue(true).toString(), "true");
    // Only the text of a message survives here; its level and location are dropped.
    EXPECT_EQ(LogValue(Message("t", Level::SEVERE, CodeLocation("A", "b"))).toString(), "t");
    EXPECT_EQ(LogValue(Message(std::nullopt)).toString(), "null");
}

} // namespace
