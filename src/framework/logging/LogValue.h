#pragma once

#include "framework/logging/Message.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

// One value handed to the logger, the message lookup or the console: null, a
// text, a number, a truth value or a record. Implicit from each, so call
// sites read logger.log("a", 12, message).
class LogValue {
public:
    LogValue() = default;
    LogValue(std::nullptr_t) {}
    LogValue(const char* text) { if (text) value_ = std::string(text); }
    LogValue(std::string text) : value_(std::move(text)) {}
    LogValue(std::string_view text) : value_(std::string(text)) {}
    LogValue(const std::optional<std::string>& text) { if (text) value_ = *text; }
    LogValue(char c) : value_(std::string(1, c)) {}
    LogValue(bool b) : value_(b) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                            !std::is_same_v<T, char>, int> = 0>
    LogValue(T n) : value_(static_cast<double>(n)) {}
    LogValue(double n) : value_(n) {}
    LogValue(float n) : value_(static_cast<double>(n)) {}
    LogValue(Message m) : value_(std::move(m)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }
    bool isText() const { return std::holds_alternative<std::string>(value_); }
    bool isNumber() const { return std::holds_alternative<double>(value_); }
    bool isBool() const { return std::holds_alternative<bool>(value_); }
    const Message* message() const { return std::get_if<Message>(&value_); }
    const std::string* text() const { return std::get_if<std::string>(&value_); }

    // The value's text form: null as "null", a number in its shortest form,
    // "true"/"false", a record by its text alone ("null" without one).
    std::string toString() const;

private:
    std::variant<std::monostate, std::string, double, bool, Message> value_;
};
