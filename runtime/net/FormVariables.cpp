/*
 * Keeps named values in a plain list, searched from the front, and writes them out as one escaped
 * string. Both the constructor and later changes go through set, which keeps names unique.
 */
#include "runtime/net/FormVariables.h"

namespace rt {

FormVariables::FormVariables(std::initializer_list<Entry> entries) {
    for (const auto& [name, value] : entries) set(name, value);
}

void FormVariables::set(const std::string& name, std::string value) {
    for (auto& entry : entries_) {
        if (entry.first == name) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(name, std::move(value));
}

// The pointer leads into the list, so a later set may change its value or leave it dangling.
const std::string* FormVariables::get(const std::string& name) const {
    for (const auto& entry : entries_)
        if (entry.first == name) return &entry.second;
    return nullptr;
}

std::string FormVariables::escape(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High half first: byte 0xE9 gives "%E9".
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string FormVariables::encode() const {
    std::string out;
    for (const auto& [name, value] : entries_) {
        // Even an empty name adds "=", so only the first pair finds the string empty.
        if (!out.empty()) out += '&';
        out += escape(name);
        out += '=';
        out += escape(value);
    }
    return out;
}

} // namespace rt
