/*
 * Tests the XML wrapper from parsing to editing. A table fixes which texts the parser accepts, and
 * separate tests cover NUL bytes and the cost of deep nesting. The rest work on accepted or newly
 * created documents: they query nodes, change them and compare the written markup. Several of them
 * check that node handles stay usable after their element is removed or their document variable is
 * gone.
 */
#include "framework/utils/XmlDocument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

// A refused text is recorded as a failure but does not stop the test: the caller gets a null
// document, whose queries give empty answers.
XmlDocument parsed(std::string_view text) {
    auto result = XmlDocument::parse(text);
    EXPECT_TRUE(result.ok()) << text << ": " << result.error;
    return result.ok() ? *result.document : XmlDocument();
}

// hasElements is compared only when ok is true; in refused rows it is a filler.
struct ParseCase {
    const char* text;
    bool ok;
    bool hasElements;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << "[" << c.text << "]"; }

class XmlParseRules : public ::testing::TestWithParam<ParseCase> {};

TEST_P(XmlParseRules, AcceptsOrRefuses) {
    const ParseCase& c = GetParam();
    auto result = XmlDocument::parse(c.text);
    // This has to be an ASSERT, since the document is dereferenced next and a refused parse has
    // none to offer.
    ASSERT_EQ(result.ok(), c.ok) << "[" << c.text << "] " << result.error;
    if (c.ok) {
        EXPECT_EQ(result.document->hasElements(), c.hasElements);
        // Even an empty text gives a document that is not null, unlike a default-constructed
        // XmlDocument.
        EXPECT_FALSE(result.document->isNull());
    } else {
        // A refusal must say why; the table does not fix the wording.
        EXPECT_FALSE(result.error.empty());
    }
}

// Many rows come in pairs around one rule. A prefix declared on b is unbound again once b is
// closed, while one declared on the root survives a redeclaration inside b. The row with a
// processing instruction between the bytes of one character is refused because each run of text
// must be complete UTF-8 by itself. The last row shows that tab, line breaks and DEL are allowed,
// although other control characters are not.
INSTANTIATE_TEST_SUITE_P(Texts, XmlParseRules, ::testing::Values(
    // Text without elements is a document, not a failure.
    ParseCase{"", true, false},
    ParseCase{"plain", true, false},
    ParseCase{"  \n\t", true, false},
    ParseCase{"<?xml version=\"1.0\"?>plain", true, false},
    ParseCase{"<a/>", true, true},
    ParseCase{"<?xml version=\"1.0\"?>\n<!-- c -->\n<a/>\n<?pi x?>\n", true, true},
    // One top-level node only.
    ParseCase{"<a/><b/>", false, false},
    ParseCase{"<a/>x", false, false},
    ParseCase{"x<a/>", false, false},
    ParseCase{"<a/><!-- c -->x", false, false},
    ParseCase{"<a/><![CDATA[x]]>", false, false},
    // Malformed markup.
    ParseCase{"<a><b></a>", false, false},
    ParseCase{"<a>", false, false},
    ParseCase{"a < b", false, false},
    ParseCase{"<a x='1' x='2'/>", false, false},
    ParseCase{"<a x='1<2'/>", false, false},
    // Only predefined and numeric references; no DTD.
    ParseCase{"<a>&foo;</a>", false, false},
    ParseCase{"<a b='&foo;'/>", false, false},
    ParseCase{"<a>AT&T</a>", false, false},
    ParseCase{"<a>&#0;</a>", false, false},
    ParseCase{"<a>&#xD800;</a>", false, false},
    ParseCase{"<a>&lt;&gt;&amp;&apos;&quot;&#65;&#x42;</a>", true, true},
    ParseCase{"<!DOCTYPE a><a/>", false, false},
    ParseCase{"<!DOCTYPE a [<!ENTITY x 'y'>]><a>&x;</a>", false, false},
    ParseCase{"<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>", false, false},
    // Prefixes must be bound, by the element itself or an ancestor, never by
    // a sibling or an element already closed.
    ParseCase{"<p:a/>", false, false},
    ParseCase{"<a p:x='1'/>", false, false},
    ParseCase{"<p:a xmlns:p='urn:p'><p:b/></p:a>", true, true},
    ParseCase{"<a p:x='1' xmlns:p='urn:p'/>", true, true},
    ParseCase{"<a><b xmlns:p='urn:p'><c><p:d/></c></b></a>", true, true},
    ParseCase{"<a><b xmlns:p='urn:p'/><p:c/></a>", false, false},
    ParseCase{"<a><b xmlns:p='urn:p'><c/></b><p:d/></a>", false, false},
    ParseCase{"<a><b xmlns:p='urn:p'><c xmlns:q='urn:q'/></b><b><q:c/></b></a>", false, false},
    ParseCase{"<a xmlns:p='urn:p'><b xmlns:p='urn:other'/><p:c/></a>", true, true},
    ParseCase{"<a xml:lang='en'/>", true, true},
    // Characters XML refuses, raw as in references.
    ParseCase{"<a>\x01</a>", false, false},
    ParseCase{"<a b='\x1F'/>", false, false},
    ParseCase{"<a>\x0B\x0C</a>", false, false},
    ParseCase{"<a><![CDATA[\x08]]></a>", false, false},
    ParseCase{"<!-- \x02 --><a/>", false, false},
    ParseCase{"<a\x07/>", false, false},
    ParseCase{"\x1B", false, false},
    ParseCase{"<a>\xEF\xBF\xBE</a>", false, false},
    ParseCase{"<a>\xEF\xBF\xBF</a>", false, false},
    ParseCase{"<a>\xED\xA0\x80</a>", false, false},
    // Bytes that are no UTF-8 at all: a lone lead or continuation byte, an
    // overlong form, past U+10FFFF.
    ParseCase{"<a>\xC3</a>", false, false},
    ParseCase{"<a>\x80</a>", false, false},
    ParseCase{"<a b='\xC0\xAF'/>", false, false},
    ParseCase{"<a>\xE0\x80\xAF</a>", false, false},
    ParseCase{"<a>\xF4\x90\x80\x80</a>", false, false},
    ParseCase{"<a\xFF/>", false, false},
    ParseCase{"<a>\xEF<?pi?>\xBF\xBE</a>", false, false},
    ParseCase{"<\xC3\xA9l\xC3\xA8ve nom='\xE2\x98\xBA \xF0\x9F\x98\x80'>\xE4\xB8\xAD</\xC3\xA9l\xC3\xA8ve>", true, true},
    ParseCase{"<a>&#x1;</a>", false, false},
    ParseCase{"<a>&#xFFFE;</a>", false, false},
    ParseCase{"<a b='\t\r\n'>\t\r\n\x7F\xC2\x85\xEF\xBF\xBD\xED\x9F\xBF</a>", true, true}));

TEST(XmlDocument, ANulByteIsRefusedWhereverItStands) {
    // The explicit lengths keep the NUL in the string; built from the literal alone, it would end
    // at that byte. The size identifies the case on failure, where the text itself would print
    // misleadingly.
    for (std::string text : {std::string("<a>\0</a>", 8), std::string("<a/>\0", 5), std::string("\0", 1)})
        EXPECT_FALSE(XmlDocument::parse(text).ok()) << text.size();
}

// 50,000 nested prefixed elements, about 1 MB: the prefix check once walked
// every ancestor for each name and took 23 s here; linear, it takes a few
// milliseconds (bench_xml measures it against pugixml's own parse).
TEST(XmlDocument, DeepPrefixedDocumentsParseInLinearTime) {
    constexpr int DEPTH = 50000;
    std::string text = "<p:root xmlns:p='urn:p'>";
    for (int i = 0; i < DEPTH; ++i) text += "<p:n i=\"" + std::to_string(i) + "\">";
    // The unbound prefix sits at the deepest level, so a check that walks the ancestors would pass
    // all of them before it could refuse it.
    std::string unbound = text + "<q:leaf/>";
    for (int i = 0; i < DEPTH; ++i) {
        text += "</p:n>";
        unbound += "</p:n>";
    }
    text += "</p:root>";
    unbound += "</p:root>";

    // One time span covers both parses, the accepted and the refused, so the limit below applies
    // to their sum.
    const auto start = std::chrono::steady_clock::now();
    const XmlParseResult parsedDeep = XmlDocument::parse(text);
    const XmlParseResult refused = XmlDocument::parse(unbound);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The accepted document is dereferenced further down, so the test must stop here if the parse
    // failed.
    ASSERT_TRUE(parsedDeep.ok()) << parsedDeep.error;
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.error, "unbound prefix q");
    // Generous for slow and sanitizer builds; the quadratic check needed seconds.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 3000);
    // Walks down in a loop, not by recursion, so 50,000 levels cost no call stack.
    XmlNode deepest = parsedDeep.document->root();
    while (deepest.hasChildElements()) deepest = deepest.children().front();
    // Counting starts at 0, so the innermost element carries 49999.
    EXPECT_EQ(deepest.attribute("i"), std::to_string(DEPTH - 1));
    // The binding comes from the root, 50,000 levels further up, and still applies here.
    EXPECT_EQ(deepest.namespaceURI(), "urn:p");
}

TEST(XmlDocument, DecodesReferencesInTextAndAttributes) {
    // The line break is given as a reference because XML turns a raw one inside an attribute value
    // into a space. CDATA is not decoded, so &raw; stays as it is, though outside CDATA it would
    // be refused as an undefined reference.
    XmlDocument doc = parsed("<a t='x&amp;y&#10;z'>&lt;b&gt; &#x263A;<![CDATA[&raw;]]></a>");
    EXPECT_EQ(doc.root().attribute("t"), "x&y\nz");
    // text() joins ordinary text and CDATA into one string, without a mark where they met.
    EXPECT_EQ(doc.root().text(), "<b> \xE2\x98\xBA&raw;");
    // Written back escaped, so it parses to the same again.
    XmlDocument again = parsed(doc.markup());
    EXPECT_EQ(again.root().attribute("t"), "x&y\nz");
    EXPECT_EQ(again.root().text(), doc.root().text());
}

TEST(XmlDocument, NullAndEmptyDocumentsAnswerNothing) {
    // Two kinds of emptiness: this document is null itself, while the one parsed from an empty
    // text exists and merely has no root element.
    XmlDocument none;
    EXPECT_TRUE(none.isNull());
    EXPECT_TRUE(none.root().isNull());
    XmlDocument empty = parsed("");
    XmlNode root = empty.root();
    EXPECT_TRUE(root.isNull());
    // Queries on a null node give empty lists, null nodes or empty strings, so calls can be
    // chained without a check at each step.
    EXPECT_TRUE(root.children("x").empty());
    EXPECT_TRUE(root.child("x").isNull());
    EXPECT_EQ(root.attribute("x"), "");
    EXPECT_EQ(root.text(), "");
    EXPECT_EQ(empty.markup(), "");
}

TEST(XmlNode, QueriesByNameAttributeAndPosition) {
    XmlDocument doc = parsed(
        "<shelf dir='b/'><books>"
        "<book isbn='1'><title>One</title></book>"
        "<book isbn='2'><title>Two</title><title>Again</title></book>"
        "</books><order/></shelf>");
    XmlNode books = doc.root().child("books");
    auto list = books.children("book");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].childIndex(), 1);
    // -1 marks an element without a parent element, such as the root.
    EXPECT_EQ(doc.root().childIndex(), -1);
    // Handles compare equal when they refer to the same element, however each was reached.
    EXPECT_EQ(books.childWhere("book", "isbn", "2"), list[1]);
    EXPECT_TRUE(books.childWhere("book", "isbn", "3").isNull());
    // With several matches child takes the first, so "Again" is not seen.
    EXPECT_EQ(list[1].child("title").text(), "Two");
    EXPECT_EQ(doc.root().descendants("title").size(), 3u);
    // All levels count but not the starting element: books, two book, three title and order make
    // 7.
    EXPECT_EQ(doc.root().descendants().size(), 7u);
    EXPECT_EQ(list[0].parent(), books);
    // The root has no parent to offer, so walking upward ends with a null node.
    EXPECT_TRUE(doc.root().parent().isNull());
    EXPECT_EQ(books.filter([](const XmlNode& n) { return n.attribute("isbn") == "1"; }).size(), 1u);
    EXPECT_TRUE(doc.root().child("order").children().empty());
    EXPECT_EQ(doc.root().attribute("dir"), "b/");
    EXPECT_FALSE(doc.root().hasAttribute("missing"));
    // A leaf gives its text; an element with children its markup.
    EXPECT_EQ(list[0].child("title").contentText(), "One");
    EXPECT_EQ(list[0].contentText(), "<book isbn=\"1\"><title>One</title></book>");
}

TEST(XmlNode, DefaultAndPrefixedNamespaces) {
    XmlDocument doc = parsed(
        "<package xmlns='http://x/opf' xmlns:dc='http://x/dc'>"
        "<metadata><dc:title>T</dc:title><title>not dc</title></metadata>"
        "<spine/><o:spine xmlns:o='http://other'/></package>");
    XmlNode root = doc.root();
    EXPECT_EQ(root.namespaceURI(), "http://x/opf");
    EXPECT_EQ(root.qualifiedName(), "http://x/opf::package");
    const std::string ns = root.namespaceURI();
    // The namespace is compared by URI, so o:spine is left out here although its local name
    // matches.
    EXPECT_EQ(root.children("spine", ns).size(), 1u);
    EXPECT_EQ(root.children("spine", "http://other").size(), 1u);
    XmlNode metadata = root.child("metadata", ns);
    ASSERT_FALSE(metadata.isNull());
    // The prefix is declared on package but is found from metadata, as lookups include the
    // ancestors. The result is optional and must be checked before use.
    auto dc = metadata.namespaceForPrefix("dc");
    ASSERT_TRUE(dc);
    // Two children have the local name title; the URI decides which one is returned.
    EXPECT_EQ(metadata.child("title", *dc).text(), "T");
    EXPECT_EQ(metadata.child("title", ns).text(), "not dc");
    // A name with a prefix is matched as written in the markup, without a namespace argument.
    EXPECT_EQ(metadata.child("dc:title").localName(), "title");
    EXPECT_EQ(metadata.child("dc:title").prefix(), "dc");
    EXPECT_FALSE(metadata.namespaceForPrefix("nope"));
    EXPECT_EQ(doc.root().descendants("title", *dc).size(), 1u);

    XmlDocument plain = parsed("<toc><navMap/></toc>");
    // An element without a namespace has its bare name as qualified name, with no "::" in front.
    EXPECT_EQ(plain.root().qualifiedName(), "toc");
    EXPECT_EQ(plain.root().child("navMap", "").name(), "navMap");
    EXPECT_TRUE(plain.root().child("navMap", "http://x/opf").isNull());
}

TEST(XmlNode, ChangesKeepEveryHandleValid) {
    XmlDocument doc = XmlDocument::create("book");
    XmlNode root = doc.root();
    root.setAttribute("isbn", "9");
    XmlNode pages = root.appendElement("pages");
    XmlNode marks = root.appendElement("bookmarks");
    // appendElement returns the new element, so its attributes can be set in the same expression.
    marks.appendElement("bookmark").setAttribute("label", "a \"q\" & <b>");
    // Inside the attribute value the quote, & and < are escaped, but > is written as it is.
    EXPECT_EQ(doc.markup(),
              "<book isbn=\"9\"><pages/><bookmarks><bookmark label=\"a &quot;q&quot; &amp; &lt;b>\"/>"
              "</bookmarks></book>");

    XmlDocument other = parsed("<bookmarks><bookmark label='new'/></bookmarks>");
    // This copies the handle, not the element: both refer to the same bookmarks element, which the
    // next step takes out of the tree.
    XmlNode old = marks;
    // The new element comes from another document. It takes the old position, index 1 after pages,
    // and the returned handle refers to the one now in this tree.
    XmlNode replaced = root.replaceChild(marks, other.root());
    EXPECT_EQ(replaced.childIndex(), 1);
    EXPECT_EQ(root.children("bookmarks").size(), 1u);
    EXPECT_EQ(root.child("bookmarks").child("bookmark").attribute("label"), "new");
    // The replaced element is out of the tree but still readable.
    EXPECT_TRUE(old.parent().isNull());
    EXPECT_EQ(old.child("bookmark").attribute("label"), "a \"q\" & <b>");
    EXPECT_TRUE(root.removeChild(pages));
    // The second call finds that pages is no longer a child and returns false, changing nothing.
    // Its handle can still be read.
    EXPECT_FALSE(root.removeChild(pages));
    EXPECT_EQ(pages.name(), "pages");
    EXPECT_EQ(doc.markup(), "<book isbn=\"9\"><bookmarks><bookmark label=\"new\"/></bookmarks></book>");
    // The copy of the document carries nothing that was removed.
    EXPECT_EQ(doc.copy().markup(), doc.markup());

    // Setting text replaces what the element held, here the bookmark child. contentText gives the
    // text unescaped, while the markup escapes it.
    replaced.setText("x < y");
    EXPECT_EQ(replaced.contentText(), "x < y");
    EXPECT_EQ(doc.markup(), "<book isbn=\"9\"><bookmarks>x &lt; y</bookmarks></book>");
}

TEST(XmlNode, CopiesAreDeepAndIndependent) {
    XmlDocument source = parsed("<shelf><books><book isbn='1'><c/></book></books></shelf>");
    XmlDocument target = XmlDocument::create("bookshelf");
    // appendCopy returns the copy, so the change to isbn lands in the target and the source keeps
    // 1.
    XmlNode copy = target.root().appendElement("books").appendCopy(source.root().child("books").child("book"));
    copy.setAttribute("isbn", "2");
    EXPECT_EQ(source.root().child("books").child("book").attribute("isbn"), "1");
    EXPECT_EQ(target.markup(), "<bookshelf><books><book isbn=\"2\"><c/></book></books></bookshelf>");
    // Copying an element into its own subtree ends.
    XmlNode c = source.root().descendants("c")[0];
    // The copy of shelf goes below c, which is itself inside shelf. Only the tree as it stood
    // before is copied, giving two book elements and not an endless chain.
    c.appendCopy(source.root());
    EXPECT_EQ(source.root().descendants("book").size(), 2u);

    // The snapshot is taken before the change, so the new attribute must not show up in it.
    XmlDocument snapshot = source.copy();
    source.root().setAttribute("x", "1");
    EXPECT_FALSE(snapshot.root().hasAttribute("x"));
}

TEST(XmlNode, HandlesKeepTheirDocumentAlive) {
    XmlNode title;
    {
        XmlDocument doc = parsed("<a><title>kept</title></a>");
        // The handle leaves this block while doc is destroyed at its end.
        title = doc.root().child("title");
    }
    EXPECT_EQ(title.text(), "kept");
    // The whole tree survives, not just the title: the handle still leads back to the root.
    EXPECT_EQ(title.document().root().name(), "a");
}

} // namespace
