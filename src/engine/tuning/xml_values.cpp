/*
 * Finds keys in a parsed document and strips unwanted characters from their text. XML_FindNode
 * walks the path to a section, then looks through its children by their `name` attribute.
 */
#include "engine/tuning/xml_values.h"

#include "common/log.h"

namespace zel::engine {
namespace {

// Only the first element of a name counts at each level.
const XmlNode* FindSection(const XmlDocument& document, std::string_view path) {
    const XmlNode* node = &document;
    while (node && !path.empty()) {
        const std::string_view name = path.substr(0, path.find('/'));
        // The empty piece before a leading slash is skipped, so "/A/B" and "A/B" lead to the same
        // node.
        if (!name.empty()) node = node->first_node(name.data(), name.size());
        // Drops the name and its slash; the last name has no slash, so the minimum keeps the cut
        // within the path.
        path.remove_prefix(std::min(name.size() + 1, path.size()));
    }
    return node;
}

}  // namespace

XmlNode* XML_FindNode(const XmlDocument& document, const char* hierarchy, const char* name) {
    const XmlNode* section = FindSection(document, hierarchy);
    // The first child with the name wins, and children without the attribute are passed over.
    for (XmlNode* key = section ? section->first_node() : nullptr; key; key = key->next_sibling()) {
        const auto* attribute = key->first_attribute("name");
        if (attribute && std::string_view(attribute->value(), attribute->value_size()) == name) return key;
    }
    ZEL_LOGE("%s: Couldn't locate xml node, hierarchy=%s, name=%s", __func__, hierarchy, name);
    return nullptr;
}

char* RemoveChars(char* text, std::string_view set) {
    char* const end = text + std::strlen(text);
    char* const kept = std::remove_if(text, end, [set](char letter) { return set.find(letter) != set.npos; });
    if (kept != end) *kept = '\0';  // An empty element's text is the parser's own, shared between threads.
    return text;
}

char* RemoveBlanks(char* text) {
    return RemoveChars(text, " \t");
}

}  // namespace zel::engine
