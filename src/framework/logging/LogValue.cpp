/*
 * Turns a logged value into text by testing which type it holds; a message without text and
 * anything unmatched become "null".
 */
#include "framework/logging/LogValue.h"

#include "framework/utils/NumberText.h"

std::string LogValue::toString() const {
    if (const auto* s = std::get_if<std::string>(&value_)) return *s;
    if (const auto* n = std::get_if<double>(&value_)) return numberToText(*n);
    if (const auto* b = std::get_if<bool>(&value_)) return *b ? "true" : "false";
    if (const auto* m = std::get_if<Message>(&value_)) return m->toString().value_or("null");
    return "null";
}
