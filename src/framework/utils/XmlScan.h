#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the system's rules ask of a text beyond pugixml's parse, checked in
// one pass over the raw text before pugixml parses it: no character XML
// refuses, raw or referenced; only the predefined and numeric references; no
// '<' in an attribute value; no attribute twice in one tag; every prefix
// bound where it is used; no DOCTYPE. Linear and sequential over the text,
// touching no tree, whatever the depth (a walk over the parsed tree cost
// more than the parse; bench_xml measures the two together against
// pugixml's parse alone).
//
// It reads tags as pugixml does for every text pugixml accepts; a text it
// cannot read is refused (pugixml would refuse it too).
class XmlScan {
public:
    struct Findings {
        // A reference stood outside every element: no blank there, however
        // it decodes.
        bool referenceOutsideElements = false;
        // When set (to ""), each element as the scan read it, in document
        // order: its name and its attribute names, a line each. For tests,
        // which hold the scan to the tree pugixml builds.
        std::optional<std::string> tags;
    };

    // False with the reason in error.
    static bool check(std::string_view text, std::string& error, Findings* findings = nullptr);
};
