#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Name/value pairs of a query string or a form body.
class FormFields {
public:
    // Form: application/x-www-form-urlencoded, "+" is a blank.
    // Percent: percent escapes only, "+" stays "+" (URI-encoded values).
    enum class Decoding { Form, Percent };

    FormFields() = default;
    static FormFields parse(std::string_view text, Decoding decoding);
    // Percent escapes become their bytes; a malformed escape stays as written.
    static std::string decode(std::string_view text, Decoding decoding);

    void add(std::string name, std::string value);
    // The first value of that name.
    std::optional<std::string> get(std::string_view name) const;

private:
    std::vector<std::pair<std::string, std::string>> _fields;
};
