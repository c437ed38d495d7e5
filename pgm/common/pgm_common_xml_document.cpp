/*
 * Turns a parser's event stream into flat tables and answers reads from them by node number. Each
 * new node takes the next place in m_nodes and is linked under the top of m_open, while converted
 * texts and attribute values run on in the one string m_text and are kept as offsets into it.
 * Events must come properly nested, with attributes straight after their start_element, because
 * ranges are held as a begin and an end only. Events outside the document element find m_open
 * empty and are dropped, so that element is node 0.
 */
#include "pgm_common_xml_document.h"

#include "pgm_common_report.h"
#include "pgm_common_xml_utf.h"

#include <algorithm>
#include <cstring>

// An id is a position in both m_names and m_wide_by_id, which grow together. The keys of the map
// are views into m_wide_names, a deque because adding at its end leaves the earlier strings in
// place; a vector would move them and leave the keys dangling.
uint32_t PGM_COMMON_XML_DOCUMENT::intern(std::u16string_view name)
{
    auto found = m_name_ids.find(name);
    if (found != m_name_ids.end())
        return found->second;
    m_wide_names.emplace_back(name);
    std::string narrow;
    pgm_xml_utf16_to_utf8(m_wide_names.back().c_str(), narrow);
    m_names.push_back(std::move(narrow));
    m_wide_by_id.push_back(&m_wide_names.back());
    const uint32_t id = uint32_t(m_names.size() - 1);
    m_name_ids.emplace(m_wide_names.back(), id);
    return id;
}

uint32_t PGM_COMMON_XML_DOCUMENT::intern(const char* name)
{
    std::u16string wide;
    pgm_xml_utf8_to_utf16(name, wide);
    return intern(std::u16string_view(wide));
}

uint32_t PGM_COMMON_XML_DOCUMENT::append(KIND kind, uint32_t name)
{
    const uint32_t node = uint32_t(m_nodes.size());
    m_nodes.push_back(NODE{kind, name});
    // The text range starts empty at the current end of m_text; for a text or a section, text_end
    // moves on as its text arrives.
    m_nodes[node].text_begin = m_nodes[node].text_end = uint32_t(m_text.size());
    if (!m_open.empty())
    {
        NODE& parent = m_nodes[m_open.back()];
        if (parent.last_child == NONE)
            parent.first_child = node;
        else
            m_nodes[parent.last_child].next_sibling = node;
        parent.last_child = node;
    }
    return node;
}

void PGM_COMMON_XML_DOCUMENT::append_text(const char16_t* text, size_t length)
{
    // Texts of a document hold no zero character: the converter reads to one.
    std::u16string piece(text, length);
    pgm_xml_utf16_to_utf8(piece.c_str(), m_text);
    check_text_size();
}

void PGM_COMMON_XML_DOCUMENT::check_text_size() const
{
    // Entities may expand a small file far; the tables count in 32 bits.
    PGM_COMMON_CHECK(m_text.size() < NONE, "the texts of the document are smaller than 4 GiB");
}

void PGM_COMMON_XML_DOCUMENT::start_element(const char16_t* name)
{
    if (m_done)
        return;
    const uint32_t node = append(ELEMENT, intern(std::u16string_view(name)));
    m_nodes[node].attribute_begin = m_nodes[node].attribute_end = uint32_t(m_attributes.size());
    m_open.push_back(node);
}

void PGM_COMMON_XML_DOCUMENT::add_attribute(const char16_t* name, const char16_t* value)
{
    if (m_open.empty())
        return;
    const uint32_t begin = uint32_t(m_text.size());
    pgm_xml_utf16_to_utf8(value, m_text);
    check_text_size();
    m_attributes.push_back(STORED_ATTRIBUTE{intern(std::u16string_view(name)), begin, uint32_t(m_text.size())});
    m_nodes[m_open.back()].attribute_end = uint32_t(m_attributes.size());
}

void PGM_COMMON_XML_DOCUMENT::close(uint32_t node)
{
    m_nodes[node].subtree_end = uint32_t(m_nodes.size());
}

void PGM_COMMON_XML_DOCUMENT::end_element()
{
    if (m_open.empty())
        return;
    close(m_open.back());
    m_open.pop_back();
    // The stack runs empty only when the document element closes; from then on start_element
    // ignores any further element.
    m_done = m_open.empty();
}

void PGM_COMMON_XML_DOCUMENT::add_text(const char16_t* text, size_t length)
{
    if (m_open.empty())
        return;
    NODE& parent = m_nodes[m_open.back()];
    if (m_in_cdata)
    {
        append_text(text, length);
        // A section is never pushed on m_open, so it is found as the newest node, the one
        // start_cdata has just appended.
        m_nodes.back().text_end = uint32_t(m_text.size());
        return;
    }
    // A run of text goes on the text just before it, if there is one.
    uint32_t node = parent.last_child;
    // Runs "ab" and "cd" in a row give one node "abcd". With a comment between them last_child is
    // the comment, so "cd" starts a second node.
    if (node == NONE || m_nodes[node].kind != TEXT || m_nodes[node].text_end != m_text.size())
        node = append(TEXT, intern("#text"));
    append_text(text, length);
    m_nodes[node].text_end = uint32_t(m_text.size());
}

void PGM_COMMON_XML_DOCUMENT::start_cdata()
{
    if (m_open.empty())
        return;
    append(CDATA, intern("#cdata-section"));
    m_in_cdata = true;
}

void PGM_COMMON_XML_DOCUMENT::end_cdata()
{
    m_in_cdata = false;
}

void PGM_COMMON_XML_DOCUMENT::add_comment()
{
    if (!m_open.empty())
        append(COMMENT, intern("#comment"));
}

void PGM_COMMON_XML_DOCUMENT::add_processing_instruction(const char16_t* target)
{
    if (!m_open.empty())
        append(PROCESSING_INSTRUCTION, intern(std::u16string_view(target)));
}

void PGM_COMMON_XML_DOCUMENT::start_entity(const char16_t* name)
{
    if (!m_open.empty())
        m_open.push_back(append(ENTITY_REFERENCE, intern(std::u16string_view(name))));
}

void PGM_COMMON_XML_DOCUMENT::end_entity()
{
    if (m_open.size() > 1 && m_nodes[m_open.back()].kind == ENTITY_REFERENCE)
    {
        close(m_open.back());
        m_open.pop_back();
    }
}

void PGM_COMMON_XML_DOCUMENT::attributes(uint32_t node, std::vector<ATTRIBUTE>& out) const
{
    const NODE& n = m_nodes[node];
    out.clear();
    for (uint32_t i = n.attribute_begin; i < n.attribute_end; ++i)
    {
        const STORED_ATTRIBUTE& a = m_attributes[i];
        // Name and value are views into m_names and m_text, so they hold only until the document
        // grows.
        out.push_back(ATTRIBUTE{m_names[a.name],
                                std::string_view(m_text).substr(a.value_begin, a.value_end - a.value_begin), a.name});
    }
    // Comparing the UTF-8 names would order some differently: U+10000 is D800 DC00 in UTF-16 and
    // sorts before U+FF5E, but its UTF-8 form sorts after it.
    const auto by_name = [this](const ATTRIBUTE& a, const ATTRIBUTE& b) {
        return *m_wide_by_id[a.name_id] < *m_wide_by_id[b.name_id];
    };
    if (!std::is_sorted(out.begin(), out.end(), by_name))
        std::sort(out.begin(), out.end(), by_name);
}

std::string PGM_COMMON_XML_DOCUMENT::value(uint32_t node) const
{
    if (m_nodes[node].kind != ELEMENT)
        return std::string();
    for (uint32_t child = first_child(node); child != NONE; child = next_sibling(child))
    {
        const NODE& c = m_nodes[child];
        // Only direct texts decide: "<a> <b>x</b></a>" gives an empty value for a, while
        // "<a>1<b>2</b></a>" gives "12".
        if (c.kind != TEXT)
            continue;
        for (uint32_t i = c.text_begin; i < c.text_end; ++i)
            if (m_text[i] != '\n' && m_text[i] != '\t' && m_text[i] != ' ')
            {
                std::string out;
                text_content(node, out);
                return out;
            }
    }
    return std::string();
}

// subtree_end is still NONE while the node is open; the smaller of it and the node count keeps the
// loop inside the table.
void PGM_COMMON_XML_DOCUMENT::text_content(uint32_t node, std::string& out) const
{
    // Comments and instructions have no children, so every text and
    // section below the node counts.
    const uint32_t end = std::min<uint32_t>(m_nodes[node].subtree_end, uint32_t(m_nodes.size()));
    for (uint32_t i = node + 1; i < end; ++i)
    {
        const NODE& n = m_nodes[i];
        if (n.kind == TEXT || n.kind == CDATA)
            out.append(m_text, n.text_begin, n.text_end - n.text_begin);
    }
}
