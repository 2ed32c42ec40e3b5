#include "framework/utils/XmlScan.h"

#include "framework/utils/XmlChars.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

// What each byte means to the scan, looked up once per byte. SUSPECT bytes
// may begin a character XML refuses (a control character) or no character
// at all (any byte past ASCII is checked with the rest of its character):
// every loop stops on them.
enum : unsigned short {
    SPACE = 1,
    ENDS_NAME = 2,   // blank, '/', '>', '='
    COLON = 4,
    IN_TEXT = 8,     // '<', '&'
    IN_VALUE = 16,   // '<', '&', '"', '\''
    GT = 32,
    SUSPECT = 64,
    DASH = 128,
    BRACKET = 256,
    QUESTION = 512,
};

struct ByteKinds {
    unsigned short kind[256] = {};
    constexpr ByteKinds() {
        for (int c = 0; c < 0x20; ++c) kind[c] |= SUSPECT;
        for (int c = 0x80; c < 0x100; ++c) kind[c] |= SUSPECT;
        // Tab, LF and CR are allowed: blanks, not suspects.
        for (unsigned char c : {' ', '\t', '\n', '\r'}) kind[c] = SPACE | ENDS_NAME;
        for (unsigned char c : {'/', '>', '='}) kind[c] |= ENDS_NAME;
        kind[static_cast<unsigned char>(':')] |= COLON;
        for (unsigned char c : {'<', '&'}) kind[c] |= IN_TEXT | IN_VALUE;
        for (unsigned char c : {'"', '\''}) kind[c] |= IN_VALUE;
        kind[static_cast<unsigned char>('>')] |= GT;
        kind[static_cast<unsigned char>('-')] |= DASH;
        kind[static_cast<unsigned char>(']')] |= BRACKET;
        kind[static_cast<unsigned char>('?')] |= QUESTION;
    }
};
constexpr ByteKinds BYTES;

inline unsigned kindOf(const char* p) { return BYTES.kind[static_cast<unsigned char>(*p)]; }

constexpr std::string_view XMLNS_COLON = "xmlns:";

bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k]) return false;
    return true;
}

// The prefixes declared by the open elements, each with the depth of its
// element, so that a name's prefix is checked in constant time however deep
// its element stands, and an element without declarations costs nothing.
class PrefixScope {
public:
    void enter() { ++depth_; }
    void declare(std::string_view prefix) {
        declared_.push_back({prefix, depth_});
        ++counts_[prefix];
        ++generation_;
    }
    void leave() {
        --depth_;
        if (declared_.empty() || declared_.back().depth <= depth_) return;
        ++generation_;
        for (; !declared_.empty() && declared_.back().depth > depth_; declared_.pop_back()) {
            auto it = counts_.find(declared_.back().prefix);
            if (--it->second == 0) counts_.erase(it);
        }
    }
    bool empty() const { return depth_ == 0; }
    bool bound(std::string_view prefix) {
        // Most documents use one or two prefixes throughout.
        if (generation_ == cachedGeneration_ && same(prefix, cachedPrefix_)) return cachedBound_;
        cachedPrefix_ = prefix;
        cachedBound_ = prefix == "xml" || prefix == "xmlns" || counts_.count(prefix) != 0;
        cachedGeneration_ = generation_;
        return cachedBound_;
    }

private:
    struct Declared {
        std::string_view prefix;  // a view into the text being scanned
        std::size_t depth;
    };
    std::size_t depth_ = 0;
    std::vector<Declared> declared_;
    std::unordered_map<std::string_view, int> counts_;
    std::size_t generation_ = 0;
    std::size_t cachedGeneration_ = std::size_t(-1);
    std::string_view cachedPrefix_;
    bool cachedBound_ = false;
};

// A name as the scan read it: where its prefix ends, if it has one.
struct Name {
    const char* begin;
    const char* colon;  // null without a prefix
    const char* end;
    std::string_view text() const { return {begin, static_cast<std::size_t>(end - begin)}; }
    std::string_view prefix() const { return {begin, static_cast<std::size_t>(colon - begin)}; }
};

// One pass, pointers only: the scan runs before every parse.
class Scanner {
public:
    Scanner(std::string_view text, std::string& error, XmlScan::Findings* findings)
        : start_(text.data()), end_(text.data() + text.size()), error_(error), findings_(findings),
          tags_(findings && findings->tags ? &*findings->tags : nullptr) {}

    bool run() {
        const char* p = start_;
        while (p < end_) {
            // Markup follows markup more often than not.
            if (*p != '<' && !skipTo<IN_TEXT>(p)) return false;
            if (p == end_) break;
            if (*p == '&') {
                if (scope_.empty() && findings_) findings_->referenceOutsideElements = true;
                if (!reference(p)) return false;
            } else if (!markup(p)) {
                return false;
            }
        }
        return scope_.empty() || fail("unclosed element");
    }

private:
    bool fail(std::string why) {
        error_ = std::move(why);
        return false;
    }

    // Moves p to the next byte of a kind in STOPS, or to the end; suspect
    // bytes on the way are looked at, and a character XML refuses ends the
    // scan.
    template <unsigned STOPS> bool skipTo(const char*& p) {
        const char* const end = end_;
        const char* q = p;
        for (;;) {
            while (q < end && !(kindOf(q) & (STOPS | SUSPECT))) ++q;
            if (q == end || (kindOf(q) & STOPS)) break;
            const std::size_t length = XmlChars::charLength(reinterpret_cast<const unsigned char*>(q),
                                                            reinterpret_cast<const unsigned char*>(end));
            if (length == 0) return fail("character not allowed in XML at offset " + std::to_string(q - start_));
            q += length;
        }
        p = q;
        return true;
    }

    // A run of name bytes as pugixml reads one: up to a blank, the end of
    // the tag or '='; the first colon noted on the way.
    bool name(const char*& p, Name& out) {
        out.begin = p;
        out.colon = nullptr;
        for (;;) {
            if (!skipTo<ENDS_NAME | COLON>(p)) return false;
            if (p == end_ || !(kindOf(p) & COLON)) break;
            if (!out.colon) out.colon = p;
            ++p;
        }
        out.end = p;
        return true;
    }

    void skipSpace(const char*& p) const {
        const char* const end = end_;
        const char* q = p;
        while (q < end && (kindOf(q) & SPACE)) ++q;
        p = q;
    }

    // At '&': the five predefined entities and numeric references to
    // characters XML allows; anything else would need a DTD, which is refused.
    bool reference(const char*& p) {
        const char* semicolon = std::find(p, end_, ';');
        if (semicolon == end_) return fail("bare '&' in text");
        const std::string_view ref(p + 1, static_cast<std::size_t>(semicolon - p - 1));
        p = semicolon + 1;
        if (ref == "lt" || ref == "gt" || ref == "amp" || ref == "apos" || ref == "quot") return true;
        if (ref.size() < 2 || ref[0] != '#') return fail("undeclared entity &" + std::string(ref) + ";");
        const bool hex = ref[1] == 'x';
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        unsigned long code = 0;
        bool valid = !digits.empty() && digits.size() <= 8;
        for (std::size_t k = 0; valid && k < digits.size(); ++k) {
            const char ch = digits[k];
            int d = -1;
            if (ch >= '0' && ch <= '9') d = ch - '0';
            else if (hex && ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
            else if (hex && ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
            valid = d >= 0;
            code = code * (hex ? 16 : 10) + static_cast<unsigned>(d);
        }
        if (!valid || !XmlChars::allowed(code))
            return fail("invalid character reference &" + std::string(ref) + ";");
        return true;
    }

    // Past the terminator, whose first byte is of the kind FIRST.
    template <unsigned FIRST> bool skipPast(const char*& p, std::string_view terminator, const char* what) {
        for (;;) {
            if (!skipTo<FIRST>(p)) return false;
            if (p == end_) return fail(std::string("unterminated ") + what);
            if (std::string_view(p, static_cast<std::size_t>(end_ - p)).substr(0, terminator.size()) == terminator) {
                p += terminator.size();
                return true;
            }
            ++p;
        }
    }

    // At '<'.
    bool markup(const char*& p) {
        const char next = p + 1 < end_ ? p[1] : '\0';
        if (next == '/') return endTag(p);
        if (next != '!' && next != '?') return startTag(p);
        if (next == '?') return skipPast<QUESTION>(p += 2, "?>", "processing instruction");
        const std::string_view rest(p, static_cast<std::size_t>(end_ - p));
        if (rest.substr(0, 4) == "<!--") return skipPast<DASH>(p += 4, "-->", "comment");
        if (rest.substr(0, 9) == "<![CDATA[") return skipPast<BRACKET>(p += 9, "]]>", "CDATA section");
        return fail("a DOCTYPE is not accepted");
    }

    // Its name is pugixml's to hold to the start tag.
    bool endTag(const char*& p) {
        p += 2;
        if (!skipTo<GT>(p)) return false;
        if (p == end_) return fail("unterminated end tag");
        if (scope_.empty()) return fail("end tag out of place");
        scope_.leave();
        ++p;
        return true;
    }

    bool startTag(const char*& p) {
        ++p;
        Name element;
        if (!name(p, element)) return false;
        if (element.end == element.begin) return fail("malformed start tag");
        scope_.enter();
        names_.clear();
        for (;;) {
            skipSpace(p);
            if (p == end_) return fail("unterminated start tag");
            if (*p == '>') {
                ++p;
                return checkTag(element);
            }
            if (*p == '/') {
                if (p + 1 == end_ || p[1] != '>') return fail("malformed start tag");
                p += 2;
                if (!checkTag(element)) return false;
                scope_.leave();
                return true;
            }
            Name attribute;
            if (!name(p, attribute)) return false;
            if (attribute.end == attribute.begin) return fail("malformed attribute");
            names_.push_back(attribute);
            const std::string_view text = attribute.text();
            if (text.size() > XMLNS_COLON.size() && text.substr(0, XMLNS_COLON.size()) == XMLNS_COLON)
                scope_.declare(text.substr(XMLNS_COLON.size()));
            skipSpace(p);
            if (p == end_ || *p != '=') return fail("attribute " + std::string(text) + " without value");
            ++p;
            skipSpace(p);
            if (p == end_ || (*p != '"' && *p != '\'')) return fail("unquoted attribute value");
            if (!value(p)) return false;
        }
    }

    // At the opening quote; past the closing one.
    bool value(const char*& p) {
        const char quote = *p++;
        for (;;) {
            if (!skipTo<IN_VALUE>(p)) return false;
            if (p == end_) return fail("unterminated attribute value");
            if (*p == quote) {
                ++p;
                return true;
            }
            if (*p == '<') return fail("'<' in attribute value");
            if (*p == '&') {
                if (!reference(p)) return false;
            } else {
                ++p;  // the other quote
            }
        }
    }

    bool bound(const Name& name) {
        if (!name.colon || scope_.bound(name.prefix())) return true;
        return fail("unbound prefix " + std::string(name.prefix()));
    }

    // Once the whole tag is read: its own declarations bind its names too.
    bool checkTag(const Name& element) {
        if (tags_) {
            *tags_ += element.text();
            for (const Name& a : names_) (*tags_ += ' ') += a.text();
            *tags_ += '\n';
        }
        if (!bound(element)) return false;
        for (const Name& a : names_)
            if (!bound(a)) return false;
        if (names_.size() > 1) {
            // Sorted, so that a tag of many attributes stays cheap.
            std::vector<std::string_view>& sorted = sorted_;
            sorted.clear();
            for (const Name& a : names_) sorted.push_back(a.text());
            std::sort(sorted.begin(), sorted.end());
            auto twice = std::adjacent_find(sorted.begin(), sorted.end());
            if (twice != sorted.end()) return fail("duplicate attribute " + std::string(*twice));
        }
        return true;
    }

    const char* start_;
    const char* end_;
    std::string& error_;
    XmlScan::Findings* findings_;
    std::string* tags_;
    PrefixScope scope_;
    std::vector<Name> names_;
    std::vector<std::string_view> sorted_;
};

} // namespace

bool XmlScan::check(std::string_view text, std::string& error, Findings* findings) {
    return Scanner(text, error, findings).run();
}
