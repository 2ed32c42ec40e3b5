// What the XML wrapper writes it reads back: as a property over texts the
// parse accepts (the fuzz target's finds, then seeded mutations of real
// documents), and for documents built by the setters.
#include "XmlRoundTrip.h"
#include "../../SourceTreeFiles.h"

#include "framework/utils/XmlDocument.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using xml_round_trip::treeOf;
using xml_round_trip::violation;

struct Find {
    const char* name;
    std::string text;
};

void PrintTo(const Find& f, std::ostream* os) { *os << f.name; }

class XmlRoundTripFinds : public ::testing::TestWithParam<Find> {};

TEST_P(XmlRoundTripFinds, ReadBackToTheSameTree) {
    const Find& f = GetParam();
    const auto broken = violation(f.text);
    EXPECT_FALSE(broken) << *broken;
}

// Kept from fuzzing the wrapper: each broke the round trip once.
INSTANTIATE_TEST_SUITE_P(
    Fuzzed, XmlRoundTripFinds,
    ::testing::Values(
        // A raw control character was taken and written as a reference the
        // parse refuses; now it is refused at once (the parse-rule table).
        Find{"RawControlCharacterInText", "<pu>\x11</pu>"},
        Find{"RawControlCharacterInAttribute", "<a b=\"\x1F\"/>"},
        // A CR from a reference came back as LF.
        Find{"CarriageReturnInText", "<thes>&#13;</thes>"},
        Find{"CarriageReturnAmidText", "<a>x&#13;y&#13;&#10;z</a>"},
        Find{"CarriageReturnInAttribute", "<a v=\"&#13;&#9;&#10;\"/>"},
        // Blanks from references were written raw and dropped as layout.
        Find{"BlankFromAReference", "<a>&#32;</a>"},
        Find{"LineBreakAfterCData", "<a><![CDATA[x]]>&#10;</a>"},
        Find{"BlanksBetweenElements", "<a><b/>&#9; <c/></a>"},
        // Texts split by a comment the parse drops, the second of blanks
        // alone once decoded: one text, written the same every time.
        Find{"TextsSplitByACommentEndingInBlanks",
             "<p:a xmlns:p=\"u\">p<:b q=\"1\"/>t<!-- c --> &#9;\t\t\t\t</p:a>"},
        Find{"CDataWithReferencesAndMarkup", "<a><![CDATA[&amp; <b> ]] >]]>&lt;</a>"},
        Find{"ManyKindsOfText", "<a>x<!-- c -->&#32;<?pi?> <![CDATA[]]>y</a>"},
        // Bytes that were no UTF-8 joined into U+FFFE once the processing
        // instruction between them was dropped; such bytes are refused now.
        Find{"NoUtf8JoinedAcrossADroppedNode", "<a t=\"x\">\xEF<?pi x?>\xBF\xBE</a>"},
        Find{"NoUtf8JoinedAcrossAComment", "<p:a xmlns:p=\"u\">\xEF\xBF<!-- c -->\xBF</p:a>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Seeded mutations of the sample site's documents and a few of our own: the
// same property, every run, without the fuzzer (which finds more, longer).
TEST(XmlRoundTrip, HoldsForEveryMutationTheParseAccepts) {
    std::vector<std::string> seeds = {
        "<p:a xmlns:p=\"u\" x=\"1\"><p:b q=\"&#13;\"/>t<!-- c --> u<![CDATA[v]]>&amp;</p:a>",
        "<a t=\"x&amp;y&#10;z\">&lt;b&gt; &#x263A;<![CDATA[&raw;]]></a>",
    };
    for (const char* file : {"site/private/config/publish.xml", "site/private/config/themes.xml",
                             "site/private/config/bookshelf.xml", "site/private/styles/calmblue.xml"})
        seeds.push_back(source_tree::readSourceFile(file));
    const std::vector<std::string> tokens = {"<", ">", "</", "/>", "=", "\"", "'", "&", ";", "&#13;", "&#9;",
                                             "&#10;", "&#32;", "&amp;", "<![CDATA[", "]]>", "<!--", "-->",
                                             "\r", "\r\n", "\t", " ", "\x01", "xmlns:p=\"u\"", "<p:x>", "</p:x>"};
    std::mt19937 random(20240607);
    auto below = [&random](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    int accepted = 0;
    for (int round = 0; round < 6000; ++round) {
        std::string text = seeds[below(seeds.size())];
        for (std::size_t edits = 1 + below(4); edits > 0; --edits) {
            const std::size_t at = below(text.size() + 1);
            switch (below(4)) {
            case 0: text.insert(at, tokens[below(tokens.size())]); break;
            case 1: text.erase(at, below(8)); break;
            case 2:
                if (at < text.size()) text[at] = char(below(128));
                break;
            default: text.insert(at, text.substr(below(text.size() + 1), below(16))); break;
            }
        }
        const auto broken = violation(text);
        ASSERT_FALSE(broken) << "round " << round << ": " << *broken;
        accepted += XmlDocument::parse(text).ok();
    }
    // Enough of them must get through the parse for the property to mean something.
    EXPECT_GT(accepted, 600);
}

// A character XML refuses has no way back in: the setters refuse it, and
// change nothing.
TEST(XmlSetters, RefuseWhatNoParseCouldReadBack) {
    const std::vector<std::string> refused = {"\x01", std::string("a\0b", 3), "x\x1Fy", "\x0B", "\xEF\xBF\xBE",
                                              "\xEF\xBF\xBF", "\xED\xA0\x80", "\xC3", "\x80", "\xC0\xAF"};
    for (const std::string& bad : refused) {
        XmlDocument doc = XmlDocument::create("a");
        XmlNode root = doc.root();
        ASSERT_TRUE(root.setText("kept"));
        ASSERT_TRUE(root.setAttribute("v", "kept"));
        EXPECT_FALSE(root.setText(bad));
        EXPECT_FALSE(root.setAttribute("v", bad));
        EXPECT_FALSE(root.setAttribute("w" + bad, "x"));
        EXPECT_TRUE(root.appendElement("b" + bad).isNull());
        EXPECT_TRUE(XmlDocument::create("r" + bad).isNull());
        EXPECT_EQ(doc.markup(), "<a v=\"kept\">kept</a>");
    }
}

// Tab, LF and CR, blanks alone and the other characters XML allows are
// taken and come back as they were set.
TEST(XmlSetters, WhatTheyTakeSurvivesASaveAndALoad) {
    const std::vector<std::string> texts = {"a\rb",   "\r\n",    "\r",  " ",          "\t\n ",    "x\ty\nz",
                                            "<&>\"'", "\x7F\xC2\x85", "\xEF\xBF\xBD", "]]>", "end\r"};
    for (const std::string& text : texts) {
        XmlDocument doc = XmlDocument::create("a");
        XmlNode root = doc.root();
        ASSERT_TRUE(root.setAttribute("v", text));
        ASSERT_TRUE(root.appendElement("t").setText(text));
        root.appendElement("u").setText(text);
        root.child("u").appendElement("x");
        const XmlParseResult loaded = XmlDocument::parse(doc.markup());
        ASSERT_TRUE(loaded.ok()) << loaded.error << ": " << doc.markup();
        EXPECT_EQ(loaded.document->root().attribute("v"), text) << doc.markup();
        EXPECT_EQ(loaded.document->root().child("t").text(), text) << doc.markup();
        EXPECT_EQ(treeOf(*loaded.document), treeOf(doc)) << doc.markup();
    }
}

} // namespace
