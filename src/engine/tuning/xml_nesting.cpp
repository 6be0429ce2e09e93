/*
 * Walks the raw text once with a pointer and a count of open elements, to learn the nesting before
 * a recursive parser meets it. NestsDeeperThan looks at what follows each '<' and lets a helper
 * step over that piece of markup. A null from a helper marks a fault and ends the walk with false.
 * The text is only read, and must end in a null character.
 */
#include "engine/tuning/xml_nesting.h"

#include <cstring>
#include <string_view>

namespace zel::engine {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsWhitespace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool IsElementNameChar(char c) {
    return c != '\0' && !IsWhitespace(c) && c != '/' && c != '>' && c != '?';
}

bool IsAttributeNameChar(char c) {
    return IsElementNameChar(c) && c != '<' && c != '=' && c != '!';
}

// strncmp stops at the terminator, so a text shorter than the prefix is not read past its end.
bool StartsWith(const char* text, std::string_view prefix) {
    return std::strncmp(text, prefix.data(), prefix.size()) == 0;
}

const char* SkipWhitespace(const char* text) {
    while (IsWhitespace(*text)) ++text;
    return text;
}

// Each of these begins after the markup's opening and gives the text after its end, or null where the parser fails.

const char* SkipPast(const char* text, const char* end) {
    const char* found = std::strstr(text, end);
    return found ? found + std::strlen(end) : nullptr;
}

// Brackets nest in a document type declaration.
const char* SkipDocumentType(const char* text) {
    while (*text != '>') {
        if (*text == '\0') return nullptr;
        if (*text++ != '[') continue;
        for (int brackets = 1; brackets > 0; ++text) {
            if (*text == '\0') return nullptr;
            if (*text == '[') ++brackets;
            if (*text == ']') --brackets;
        }
    }
    return text + 1;
}

// After "<!".
const char* SkipDeclaration(const char* text) {
    // The search starts after the opening dashes, so they cannot serve as part of the end: "<!-->"
    // is still open.
    if (StartsWith(text, "--")) return SkipPast(text + 2, "-->");
    if (StartsWith(text, "[CDATA[")) return SkipPast(text + 7, "]]>");
    if (StartsWith(text, "DOCTYPE") && IsWhitespace(text[7])) return SkipDocumentType(text + 8);
    return SkipPast(text, ">");
}

// After the element's name; stops at its "/>" or ">".
const char* SkipAttributes(const char* text) {
    text = SkipWhitespace(text);
    while (IsAttributeNameChar(*text)) {
        while (IsAttributeNameChar(*text)) ++text;
        text = SkipWhitespace(text);
        if (*text != '=') return nullptr;
        text = SkipWhitespace(text + 1);
        if (*text != '"' && *text != '\'') return nullptr;
        // Jumps to the matching quote, so a '<', '>' or other kind of quote inside the value has
        // no effect.
        text = std::strchr(text + 1, *text);
        if (!text) return nullptr;
        text = SkipWhitespace(text + 1);
    }
    return text;
}

// After "</".
const char* SkipClosingTag(const char* text) {
    while (IsElementNameChar(*text)) ++text;
    text = SkipWhitespace(text);
    return *text == '>' ? text + 1 : nullptr;
}

}  // namespace

bool NestsDeeperThan(const char* text, int levels) {
    if (StartsWith(text, kByteOrderMark)) text += kByteOrderMark.size();
    int open = 0;  // Elements whose content is being read.
    while (text) {
        // Between the top-level nodes only whitespace may stand; inside an element, any text.
        if (open == 0) {
            text = SkipWhitespace(text);
        } else {
            text += std::strcspn(text, "<");
        }
        if (*text != '<') return false;  // The end, or a fault.
        ++text;
        if (*text == '/') {
            if (open == 0) return false;
            text = SkipClosingTag(text + 1);
            // Only the count matters here; the closing name is not compared with the opening one.
            --open;
        } else if (*text == '?') {
            text = SkipPast(text + 1, "?>");
        } else if (*text == '!') {
            text = SkipDeclaration(text + 1);
        } else {
            const char* name = text;
            while (IsElementNameChar(*text)) ++text;
            if (text == name) return false;
            // Tested before the attributes, so an empty element counts as well. With `levels` 2,
            // "<a><b><c/>" reaches c with `open` at 2, and 3 > 2 gives true.
            if (open + 1 > levels) return true;
            text = SkipAttributes(text);
            if (text && *text == '>') {
                ++text;
                ++open;
            } else if (text && StartsWith(text, "/>")) {
                // An empty element has no content, so `open` stays as it is.
                text += 2;
            } else {
                return false;
            }
        }
    }
    return false;
}

}  // namespace zel::engine
