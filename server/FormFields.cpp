/*
 * Splits query strings and form bodies into name/value pairs and decodes them. parse() cuts the
 * text at its separators first and calls decode() on each piece, and get() then searches the pairs
 * in the order they came.
 */
#include "FormFields.h"

namespace {

// Returns -1 for anything but a hex digit, which decode() uses to spot a malformed escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string FormFields::decode(std::string_view text, Decoding decoding)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Needs two more characters after the "%", so a "%4" at the end is copied as it stands.
        if (c == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                // "%2B" gives 2 * 16 + 11 = 43, a plus sign. It is appended directly and so never
                // becomes a blank, unlike a bare "+" in Form decoding.
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(c == '+' && decoding == Decoding::Form ? ' ' : c);
    }
    return out;
}

FormFields FormFields::parse(std::string_view text, Decoding decoding)
{
    FormFields fields;
    while (!text.empty()) {
        // Separators are found before decoding, so an escaped "%26" or "%3D" stays part of its
        // name or value. For "a=1&&b" the empty piece is skipped and b gets an empty value.
        const auto amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty())
            continue;
        // Only the first "=" splits, so "a=b=c" gives a the value "b=c".
        const auto eq = pair.find('=');
        const std::string_view name = pair.substr(0, eq);
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        fields.add(decode(name, decoding), decode(value, decoding));
    }
    return fields;
}

void FormFields::add(std::string name, std::string value)
{
    _fields.emplace_back(std::move(name), std::move(value));
}

std::optional<std::string> FormFields::get(std::string_view name) const
{
    for (const auto& [fieldName, value] : _fields) {
        if (fieldName == name)
            return value;
    }
    return std::nullopt;
}
