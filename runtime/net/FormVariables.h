#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rt {

// Named values sent as application/x-www-form-urlencoded UTF-8: a query
// string of a GET or the body of a POST. One value per name, kept in the
// order they were first set.
class FormVariables {
public:
    using Entry = std::pair<std::string, std::string>;

    FormVariables() = default;
    FormVariables(std::initializer_list<Entry> entries);

    // Replaces the value of an existing name.
    void set(const std::string& name, std::string value);
    const std::string* get(const std::string& name) const;
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }

    // name=value pairs joined by "&"; everything but letters, digits and
    // "-_.~" is percent-escaped, so "+" stays "+" and a blank stays a blank
    // at the other end.
    std::string encode() const;
    static std::string escape(const std::string& text);

private:
    std::vector<Entry> entries_;
};

} // namespace rt
