// A loaded document in the shape of the parser's own document tree, with
// only what the element walk reads (not exported): under the document
// element, its elements with their attributes in document order, texts
// (adjacent runs joined), character-data sections, comments, processing
// instructions and entity references with their expansion as children.
// Built from the parser's events in flat tables, so a large document costs
// a few allocations rather than several per node; names are kept once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <deque>
#include <vector>

class PGM_COMMON_XML_DOCUMENT
{
public:
    enum KIND : uint8_t
    {
        ELEMENT,
        TEXT,
        CDATA,
        COMMENT,
        PROCESSING_INSTRUCTION,
        ENTITY_REFERENCE
    };
    static constexpr uint32_t NONE = UINT32_MAX;

    struct ATTRIBUTE
    {
        std::string_view name;
        std::string_view value;
        uint32_t name_id = NONE;
    };

    // ------------------------------------------------------------ building
    // Names and texts in the parser's UTF-16. Nothing outside the document
    // element is kept.
    void start_element(const char16_t* name);
    void add_attribute(const char16_t* name, const char16_t* value);
    void end_element();
    void add_text(const char16_t* text, size_t length);
    void start_cdata();
    void end_cdata();
    void add_comment();
    void add_processing_instruction(const char16_t* target);
    void start_entity(const char16_t* name);
    void end_entity();

    // ------------------------------------------------------------ reading
    // The document element, NONE before one was read.
    uint32_t root() const { return m_nodes.empty() ? NONE : 0; }
    KIND kind(uint32_t node) const { return m_nodes[node].kind; }
    // An element's tag, an instruction's target, an entity's name; "#text",
    // "#cdata-section" and "#comment" for the others.
    const std::string& name(uint32_t node) const { return m_names[m_nodes[node].name]; }
    uint32_t name_id(uint32_t node) const { return m_nodes[node].name; }
    uint32_t first_child(uint32_t node) const { return m_nodes[node].first_child; }
    uint32_t next_sibling(uint32_t node) const { return m_nodes[node].next_sibling; }
    // In the order of the parser's document tree: by name, as the parser
    // compares its UTF-16 texts (not in document order).
    // out is refilled (kept by a caller that reads many nodes).
    void attributes(uint32_t node, std::vector<ATTRIBUTE>& out) const;
    // An element's text when one of its own texts holds more than blanks,
    // tabs and line ends: then all of its text content (the texts and
    // sections of every descendant, comments and instructions left out);
    // otherwise empty. Other nodes have none.
    std::string value(uint32_t node) const;

private:
    struct NODE
    {
        KIND kind;
        uint32_t name;
        uint32_t first_child = NONE;
        uint32_t last_child = NONE;
        uint32_t next_sibling = NONE;
        uint32_t text_begin = 0;  // in m_text
        uint32_t text_end = 0;
        uint32_t attribute_begin = 0;  // in m_attributes
        uint32_t attribute_end = 0;
        uint32_t subtree_end = NONE;  // the first node after its descendants, once closed
    };
    struct STORED_ATTRIBUTE
    {
        uint32_t name;
        uint32_t value_begin;
        uint32_t value_end;
    };

    uint32_t intern(std::u16string_view name);
    uint32_t intern(const char* name);
    // A new node of the kind as the last child of the open node (none for
    // the document element).
    uint32_t append(KIND kind, uint32_t name);
    void append_text(const char16_t* text, size_t length);
    void check_text_size() const;
    // Nodes are stored in document order, so a node's descendants are the
    // nodes up to its subtree end: no recursion, however deep the document.
    void text_content(uint32_t node, std::string& out) const;
    void close(uint32_t node);

    std::vector<NODE> m_nodes;
    std::vector<STORED_ATTRIBUTE> m_attributes;
    std::string m_text;
    std::vector<uint32_t> m_open;  // the open elements and entity references
    bool m_in_cdata = false;
    bool m_done = false;  // the document element has ended

    std::deque<std::u16string> m_wide_names;
    std::unordered_map<std::u16string_view, uint32_t> m_name_ids;
    std::vector<std::string> m_names;
    std::vector<const std::u16string*> m_wide_by_id;
};
