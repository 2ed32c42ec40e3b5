#pragma once

#include "framework/utils/XmlNode.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A parsed XML document, shared by every copy of the value and by every
// XmlNode taken from it. A default-made document is null (no document at all);
// a parsed text without markup is a document without elements.
struct XmlParseResult;

class XmlDocument {
public:
    // Parses by the system's rules: at most one root element and no
    // non-blank text beside it (blanks, comments and processing instructions
    // around it are dropped); no DOCTYPE, only the predefined and numeric
    // character references; every prefix bound; UTF-8 throughout and no
    // character that XML refuses, raw or referenced. Text without any element,
    // the empty text included, gives a document without elements.
    static XmlParseResult parse(std::string_view text);
    // A new document holding one empty root element; null for a name with a
    // character XML refuses.
    static XmlDocument create(std::string_view rootName);

    XmlDocument() = default;

    bool isNull() const { return !doc_; }
    explicit operator bool() const { return bool(doc_); }
    bool operator==(const XmlDocument& other) const { return doc_ == other.doc_; }

    // The root element, or null for a document without elements.
    XmlNode root() const;
    bool hasElements() const { return !root().isNull(); }
    // A deep copy that shares nothing with this document.
    XmlDocument copy() const;
    // The whole document's markup, unindented, without a declaration.
    std::string markup() const;

private:
    friend class XmlNode;
    explicit XmlDocument(std::shared_ptr<pugi::xml_document> doc) : doc_(std::move(doc)) {}

    std::shared_ptr<pugi::xml_document> doc_;
};

struct XmlParseResult {
    std::optional<XmlDocument> document;  // empty on failure
    std::string error;                     // why it failed, for logs
    bool ok() const { return document.has_value(); }
};
