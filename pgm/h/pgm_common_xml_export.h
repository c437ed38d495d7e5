// XML document framework of the tool common library (libtoolcommon): typed
// element trees of the system's four XML document kinds, the DOM loader with
// XSD validation (Xerces-C), the attribute, value and condition helpers, the
// document dispatcher, the writer and the value descriptors.
//
// Every element of a document is an object of a class derived from
// PGM_COMMON_XML_ELEMENT. The element keeps its identity as two
// PGM_COMMON_XML_ENUM values (class type: its class; sub-class type: the tag
// it stands under, which the writer writes in lower case), a value
// descriptor for its text, an attribute descriptor list that always begins
// with "__if_continue__", "__if_skip__" and "__hidden__", and the children it
// owns in document order. A descriptor binds a text of the document to a
// typed member of the derived object (its target) through a value type and
// an existence rule.
//
// Failures: what a document or a caller gets wrong (an unknown element or
// attribute, a missing value, a bad number, a broken schema rule, a child
// count out of range) is reported through MSG_INTERNAL_ERROR::report with
// the module tag "PGM_COMMON" and never returns: it unwinds to the caller's
// top level (msg_exe_main, or msg_run_guarded of a window or a worker), which
// reports it and carries on. Every object built up to that point is freed
// on the way. Only the schema check of a file (PGM_COMMON_XML::check_xsd)
// hands its findings back as texts.
//
// Safety choices of the loader: a document never makes the loader read
// another file or reach the network. External DTDs and external entities
// are not loaded (the parse reports "unable to open ..." instead), schema
// locations named inside a document are not followed, and only the schema
// file given by the caller (with the files it includes or imports) is read.
//
// Numbers: 32-bit values are written unsigned ("4294967295"), except for
// targets of PGM_XML_TYPE_INTEGER, which are written signed ("-1"), so a
// value from 2^31 upward is never written as a negative number.
//
// Writing a file replaces it as a whole: the text goes to a new file beside
// it, which is renamed into place once it is complete, so a failed write
// never leaves a half file; a failed write, flush, close or rename is
// reported.
//
// No locks: one thread at a time builds, edits, checks or writes a tree.
#pragma once

#include "pgm_common_export.h"
#include "pgm_ddb_struct_auto_export.h"

#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
class DOMError;
class DOMNamedNodeMap;
class DOMNode;
class DOMNodeList;
class SAXParseException;
class SecurityManager;
class XercesDOMParser;
XERCES_CPP_NAMESPACE_END

// ---------------------------------------------------------------- values

// Value type of a descriptor: what its target is and how a text becomes it.
enum PGM_XML_TYPE : BYTE
{
    PGM_XML_TYPE_NONE = 0,          // no text value (element values only)
    PGM_XML_TYPE_BOOL = 1,          // bool: "ON", "1", "true" / "OFF", "0", "false"
    PGM_XML_TYPE_PGM_XML_BOOL = 2,  // BYTE: 0 false, 1 true, 2 not given ("" or "tristate")
    PGM_XML_TYPE_INTEGER = 3,       // int
    PGM_XML_TYPE_DWORD = 4,         // DWORD, "a<<b|c" terms ORed together
    PGM_XML_TYPE_STRING = 5,        // std::string; the target may be null
    PGM_XML_TYPE_CPP_STRING = 6,    // std::string holding an identifier
    PGM_XML_TYPE_HEX_DATA = 7,      // PGM_COMMON_XML_HEX_DATA, digits read from the end
    PGM_XML_TYPE_STDHEX_DATA = 8,   // PGM_COMMON_XML_HEX_DATA, digits read from the start
    PGM_XML_TYPE_ENUM = 9,          // DWORD holding the PGM_COMMON_XML_ENUM of an allowed name
    PGM_XML_TYPE_TEXT_ONLY = 10,    // nothing stored: only the value text counts
    PGM_XML_TYPE_INVALID = 11,      // first invalid value

    // Other names of the same types.
    PGM_XML_TYPE_IDENTIFIER = PGM_XML_TYPE_CPP_STRING,
    PGM_XML_TYPE_STD_HEX_DATA = PGM_XML_TYPE_STDHEX_DATA,
    PGM_XML_TYPE_UNSTORED = PGM_XML_TYPE_TEXT_ONLY,
};

// Existence rule of a descriptor.
enum PGM_XML_EXIST : BYTE
{
    PGM_XML_EXIST_MUST = 0,      // must be given with a non-empty text
    PGM_XML_EXIST_OPTIONAL = 1,  // may be absent or empty; the default stays
    PGM_XML_EXIST_MUST_NOT = 2,  // must not be given
    PGM_XML_EXIST_INVALID = 3,   // first invalid value
};

// Target of the two hexadecimal value types. The record owns data (new[]);
// every new assignment frees the old array first.
struct PGM_COMMON_XML_HEX_DATA
{
    DWORD size = 0;
    BYTE* data = nullptr;
};

// One attribute of an element.
struct PGM_COMMON_XML_ATTRIBUTE_INFO
{
    // Internal errors: "name.size()", "type < PGM_XML_TYPE_INVALID",
    // "exist < PGM_XML_EXIST_INVALID"; the three implicit names require a
    // null target ("ptr == NULL"), every other name a target ("ptr != NULL").
    PGM_COMMON_XML_ATTRIBUTE_INFO(std::string name, PGM_XML_TYPE type, PGM_XML_EXIST exist,
                                  std::string default_string, std::string enum_string, void* ptr);

    std::string name;            // as written in documents
    std::string string;          // value text; what the writer writes
    std::string default_string;  // stored into the target by init_check
    std::string enum_string;     // allowed names of a PGM_XML_TYPE_ENUM, joined by '|'
    PGM_XML_TYPE type;
    PGM_XML_EXIST exist;
    void* ptr;  // the target member of the derived element; not owned
};

// The text value of an element and the element's identity.
struct PGM_COMMON_XML_INFO
{
    PGM_COMMON_XML_ENUM class_type = PGM_COMMON_XML_ENUM__INVALID__;
    PGM_COMMON_XML_ENUM subclass_type = PGM_COMMON_XML_ENUM__INVALID__;
    std::string string;
    std::string default_string;
    std::string enum_string;
    PGM_XML_TYPE type = PGM_XML_TYPE_NONE;
    PGM_XML_EXIST exist = PGM_XML_EXIST_MUST_NOT;
    void* ptr = nullptr;
};

// Child-count rule: alternatives tried in order, each {n} (exactly n;
// DWORD(-1): at least one) or {lo, hi} (lo < hi, inclusive).
typedef std::vector<std::vector<DWORD>> PGM_COMMON_XML_RANGES;

// ---------------------------------------------------------------- elements

class PGM_COMMON_XML_ELEMENT;
typedef std::vector<PGM_COMMON_XML_ELEMENT*> PGM_COMMON_XML_ELEMENT_LIST;

class PGM_COMMON_XML_ELEMENT
{
public:
    // Stores the fields and appends the three implicit attributes. Internal
    // errors: a class type outside 1 to 405, a value type or rule out of range.
    PGM_COMMON_XML_ELEMENT(PGM_COMMON_XML_ENUM class_type, PGM_COMMON_XML_ENUM subclass_type,
                           PGM_XML_TYPE type, PGM_XML_EXIST exist, std::string default_string,
                           std::string enum_string, void* ptr);
    // Deletes the children (last first), then frees the hexadecimal arrays
    // of the value and of the attributes.
    virtual ~PGM_COMMON_XML_ELEMENT();
    PGM_COMMON_XML_ELEMENT(const PGM_COMMON_XML_ELEMENT&) = delete;
    PGM_COMMON_XML_ELEMENT& operator=(const PGM_COMMON_XML_ELEMENT&) = delete;

    // Base: check_child_count of every child in order.
    virtual void check_child_count();
    // Empties the derived class's typed child lists (base: nothing).
    virtual void clear_childs();
    // Files child into (remove false) or out of (remove true) the typed list
    // of its class, at the back (back true) or the front (base: nothing).
    virtual void group_child(PGM_COMMON_XML_ELEMENT* child, bool remove, bool back);

    // ------------------------------------------------------------ identity and family
    PGM_COMMON_XML_ELEMENT_LIST& get_childs();
    // The parent; the argument is not used. Internal error without parent.
    PGM_COMMON_XML_ELEMENT* get_parent(PGM_COMMON_XML_ELEMENT* unused);
    void set_parent(PGM_COMMON_XML_ELEMENT* p);
    PGM_COMMON_XML_ENUM get_sub_class_type() const;

    // ------------------------------------------------------------ attributes, by exact name
    bool is_attribute_empty(std::string name);
    DWORD get_attribute_index(std::string name);  // the implicit attributes count
    std::string read_attribute_string(std::string name);
    bool read_attribute_bool(std::string name);      // PGM_XML_TYPE_BOOL
    BYTE read_attribute_xml_bool(std::string name);  // PGM_XML_TYPE_PGM_XML_BOOL
    DWORD read_attribute_value(std::string name);    // PGM_XML_TYPE_INTEGER and _DWORD
    PGM_COMMON_XML_ENUM read_attribute_enum(std::string name);  // PGM_XML_TYPE_DWORD

    // ------------------------------------------------------------ writing
    // Element value writes: need a target and a rule other than MUST_NOT; an
    // empty text leaves the target as it was.
    void write_string(std::string text);
    void write_value(DWORD value);
    void write_enum(PGM_COMMON_XML_ENUM e);
    // Attribute writes: the text is stored even when empty (forced).
    void write_attribute_string(std::string name, std::string text);
    void write_attribute_value(std::string name, DWORD value);
    void write_attribute_enum(std::string name, PGM_COMMON_XML_ENUM e);  // 0 changes nothing

    // ------------------------------------------------------------ children
    // Without a reference the child is appended; with one it is inserted
    // before it (which must be a child). The element owns the child.
    void add_child(PGM_COMMON_XML_ELEMENT* child, PGM_COMMON_XML_ELEMENT* reference = nullptr);
    // Takes the child out (its parent pointer stays) and deletes it on request.
    void remove_child(PGM_COMMON_XML_ELEMENT* child, bool delete_child);
    // Moves every element of list, in order, into this element; list ends empty.
    void set_childs(PGM_COMMON_XML_ELEMENT_LIST& list);
    // Rebuilds the typed lists from the child list.
    void grouping();
    // Detaches every descendant from its parent without deleting any.
    void ungroup_all_child();
    // Direct children whose class type (by_sub_class false) or sub-class
    // type equals e; e must not be 0.
    PGM_COMMON_XML_ELEMENT_LIST get_childs(PGM_COMMON_XML_ENUM e, bool by_sub_class);
    // e 0: all children.
    DWORD get_child_count(PGM_COMMON_XML_ENUM e, bool by_sub_class);
    PGM_COMMON_XML_ELEMENT* get_element(PGM_COMMON_XML_ENUM e, DWORD index, bool by_sub_class);
    // Internal error "Element %s has invalid %s child count, ..." when the
    // number of children of class type e fits none of the ranges.
    void check_count(PGM_COMMON_XML_ENUM e, PGM_COMMON_XML_RANGES ranges);

    std::vector<PGM_COMMON_XML_ATTRIBUTE_INFO> attribute_info;
    PGM_COMMON_XML_INFO info;
    PGM_COMMON_XML_ELEMENT* parent = nullptr;  // not owned
    PGM_COMMON_XML_ELEMENT_LIST childs;        // owned, in document order

protected:
    // Applies the defaults; derived constructors call it last.
    void init_check();

    // For the group_child of derived classes: the internal error "Element
    // \"%s\" does not support child element \"%s\"".
    [[noreturn]] void report_unsupported_child(const PGM_COMMON_XML_ELEMENT* child, const char* module,
                                               const char* file, int line) const;
    [[noreturn]] static void report_failed_condition(const char* condition, const char* module, const char* file,
                                                     int line);
    // Files child into or out of one typed list; removing from an empty list
    // reports empty_condition ("raw_file.size()").
    template <class CHILD>
    static void group_typed_child(std::vector<CHILD*>& list, PGM_COMMON_XML_ELEMENT* child, bool remove, bool back,
                                  const char* empty_condition, const char* module, const char* file, int line)
    {
        if (!remove)
        {
            CHILD* typed = static_cast<CHILD*>(child);
            if (back)
                list.push_back(typed);
            else
                list.insert(list.begin(), typed);
            return;
        }
        if (list.empty())
            report_failed_condition(empty_condition, module, file, line);
        if (back)
            list.pop_back();
        else
            list.erase(list.begin());
    }

private:
    std::vector<PGM_COMMON_XML_ATTRIBUTE_INFO>::iterator find_attribute(const std::string& name);
    const void* read_target(const std::string& name, PGM_XML_TYPE type, PGM_XML_TYPE other_type,
                            const char* type_condition);
    void write_element_text(std::string text);
    void write_attribute_text(const std::string& name, std::string text);
    void erase_child_at(size_t position);
    std::string value_text(DWORD value, PGM_XML_TYPE type) const;
};

// ---------------------------------------------------------------- DOM loading

// Reports of the parser, with file name, line and column, written to
// standard error at once or collected for the caller.
class PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER : public XERCES_CPP_NAMESPACE::ErrorHandler
{
public:
    explicit PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER(bool collect);
    ~PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER() override;

    void warning(const XERCES_CPP_NAMESPACE::SAXParseException& exception) override;
    void error(const XERCES_CPP_NAMESPACE::SAXParseException& exception) override;
    void fatalError(const XERCES_CPP_NAMESPACE::SAXParseException& exception) override;
    // Clears the error flag; the collected text stays.
    void resetErrors() override;

    // "<label> at file \"<id>\", line <n>, column <m>\n   Message: <text>\n"
    void post_error_msg(const XERCES_CPP_NAMESPACE::SAXParseException& exception, const char* label);
    // A DOM-level error callback that the loader does not install.
    bool handleError(const XERCES_CPP_NAMESPACE::DOMError& error);

    bool m_error = false;  // an error or fatal error was reported
    bool m_collect;        // append to m_message instead of writing to standard error
    std::string m_message;
};

// One owned text in two forms: narrow (UTF-8) and the library's UTF-16.
class PGM_COMMON_XML_PARSER_DOM_STRX
{
public:
    PGM_COMMON_XML_PARSER_DOM_STRX() = default;
    // Narrow form; stays null for a null or empty text.
    explicit PGM_COMMON_XML_PARSER_DOM_STRX(const XMLCh* text);
    // UTF-16 form; stays null for a null text only.
    explicit PGM_COMMON_XML_PARSER_DOM_STRX(const char* text);
    ~PGM_COMMON_XML_PARSER_DOM_STRX();
    PGM_COMMON_XML_PARSER_DOM_STRX(const PGM_COMMON_XML_PARSER_DOM_STRX&) = delete;
    PGM_COMMON_XML_PARSER_DOM_STRX& operator=(const PGM_COMMON_XML_PARSER_DOM_STRX&) = delete;

    void assign(const XMLCh* text);
    void assign(const char* text);
    PGM_COMMON_XML_PARSER_DOM_STRX& operator=(const XMLCh* text);
    PGM_COMMON_XML_PARSER_DOM_STRX& operator=(const char* text);

    const char* c_str() const { return m_str; }
    const XMLCh* xmlch_str() const { return m_xmlch_str; }

private:
    char* m_str = nullptr;
    XMLCh* m_xmlch_str = nullptr;
};

// Loads one document into a DOM (one load per object). The document and
// every node reached from it live as long as the loader.
class PGM_COMMON_XML_PARSER_DOM
{
public:
    PGM_COMMON_XML_PARSER_DOM() = default;
    ~PGM_COMMON_XML_PARSER_DOM();
    PGM_COMMON_XML_PARSER_DOM(const PGM_COMMON_XML_PARSER_DOM&) = delete;
    PGM_COMMON_XML_PARSER_DOM& operator=(const PGM_COMMON_XML_PARSER_DOM&) = delete;

    // A file, plain (zlib-compressed allowed) or scrambled, with the
    // "key=value|..." replacements applied to its text, validated against
    // schema_file_path unless it is null. The text ends at its first zero byte.
    XERCES_CPP_NAMESPACE::DOMDocument* loadconfig(const char* file_path, const char* schema_file_path,
                                                  bool scrambled, std::string replacements, bool collect);
    // A text in memory; buffer_id names it in the reports.
    XERCES_CPP_NAMESPACE::DOMDocument* loadconfig(const char* xml_text, const char* schema_file_path,
                                                  const char* buffer_id, bool collect);
    // Null before the first load.
    PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER* get_error_handler() { return m_error_handler; }

private:
    XERCES_CPP_NAMESPACE::XercesDOMParser* m_parser = nullptr;
    XERCES_CPP_NAMESPACE::SecurityManager* m_security = nullptr;
    PGM_COMMON_XML_PARSER_DOM_ERROR_HANDLER* m_error_handler = nullptr;
    struct RESOLVER;
    RESOLVER* m_resolver = nullptr;
};

// Narrow texts read from DOM nodes.
class PGM_COMMON_XML_DOM_HELPER
{
public:
    // The tag of an element, "#text", "#comment", "#cdata-section", ...
    static std::string get_element_name_from_node(XERCES_CPP_NAMESPACE::DOMNode* node);
    // Empty when the attribute is absent or empty.
    static std::string get_attribute_string_from_dom_element(XERCES_CPP_NAMESPACE::DOMElement* element,
                                                             std::string name);
    static std::string get_attribute_string_from_dom_node(XERCES_CPP_NAMESPACE::DOMNode* node, std::string name);
    // Empty unless the element's own text children hold more than line
    // feeds, tabs and spaces; then the whole text content, unchanged.
    static std::string get_text_content_from_dom_element(XERCES_CPP_NAMESPACE::DOMElement* element, bool flag);
    static std::string get_text_content_from_dom_node(XERCES_CPP_NAMESPACE::DOMNode* node, bool flag);
    // The descendant elements with that tag; the list belongs to the DOM.
    static XERCES_CPP_NAMESPACE::DOMNodeList* get_elements_by_tag_name(XERCES_CPP_NAMESPACE::DOMNode* node,
                                                                       std::string name);
};

// ---------------------------------------------------------------- helpers

class PGM_COMMON_XML_HELPER
{
public:
    // ------------------------------------------------------------ document to element
    static void insignificant_attribute(XERCES_CPP_NAMESPACE::DOMNamedNodeMap* attributes);
    // Reads the document's attributes into the descriptors and enforces the
    // existence rules (an empty text counts as missing).
    static void get_attribute(PGM_COMMON_XML_ELEMENT* element, XERCES_CPP_NAMESPACE::DOMNamedNodeMap* attributes);
    static void get_value(PGM_COMMON_XML_ELEMENT* element, XERCES_CPP_NAMESPACE::DOMNode* node);
    static bool match_attribute(XERCES_CPP_NAMESPACE::DOMNode* node, std::string name, std::string value);
    static std::string get_node_string(XERCES_CPP_NAMESPACE::DOMNode* node);

    // ------------------------------------------------------------ names and conditions
    static std::string get_element_if_continue(PGM_COMMON_XML_ELEMENT* element);
    static std::string get_element_if_skip(PGM_COMMON_XML_ELEMENT* element);
    // Renders the tree without the implicit attributes and validates it;
    // the parser's reports go to standard error.
    static void check_xsd(PGM_COMMON_XML_ELEMENT* element, const char* xsd_file_path, std::string buffer_id);
    // name_list: one name, or names joined by '|'.
    static bool match_element_name(const std::string& name, const std::string& name_list);
    static bool compare_if_condition(const std::string& string, const PGM_STRING_LIST& conditions);
    // Removes and deletes the descendants whose condition rejects them.
    static void update_if_condition(PGM_COMMON_XML_ELEMENT* element, const PGM_STRING_LIST& conditions,
                                    bool if_continue);
    static void update_if_condition(PGM_COMMON_XML_ELEMENT* element, std::string continue_conditions,
                                    std::string skip_conditions);

    // ------------------------------------------------------------ value texts
    // The name's position in PGM_COMMON_XML_ENUM_STRING; internal error "found".
    static PGM_COMMON_XML_ENUM convert_string_to_enum(std::string name);
    // The value, which must be one of the allowed names.
    static PGM_COMMON_XML_ENUM convert_string_to_enum(std::string string, std::string enum_string,
                                                      char seperator);
    static bool get_boolean(std::string string);
    static BYTE get_pgm_xml_boolean(std::string string);
    static void get_hex_data(PGM_COMMON_XML_HEX_DATA& data, std::string string);
    static void get_stdhex_data(PGM_COMMON_XML_HEX_DATA& data, std::string string);
    static std::string check_cpp_string(std::string string);
};

class PGM_COMMON_XML_UTIL
{
public:
    // 0 when the name is not in the table (an internal error with must_exist).
    static PGM_COMMON_XML_ENUM convert_string_to_enum(std::string name, bool must_exist);
    // Decimal, unsigned.
    static std::string convert_dword_to_string(DWORD value);
};

// ---------------------------------------------------------------- document kinds

enum PGM_COMMON_XML_FILE_ENUM
{
    PGM_COMMON_XML_FILE_FBGEN_ASSEMBLER = 0,  // firmware assembler file, root "fbgen"
    PGM_COMMON_XML_FILE_FUSE_DB = 1,          // fuse database, root "fuse_db"
    PGM_COMMON_XML_FILE_GFPDB = 2,            // flash programming database, root "qspi_flash"
    PGM_COMMON_XML_FILE_PFG = 3,              // generator project, root "pfg"
    PGM_COMMON_XML_FILE_MAX = 4,
};

typedef PGM_COMMON_XML_ELEMENT* (*PGM_COMMON_XML_ELEMENT_FACTORY)(PGM_COMMON_XML_ENUM subclass_type);

// The constructor of element class T as a factory.
template <class T>
PGM_COMMON_XML_ELEMENT* pgm_common_xml_new_element(PGM_COMMON_XML_ENUM subclass_type)
{
    return new T(subclass_type);
}

// One row of a document kind's element table: the class built for an
// element whose name fits child under a parent whose name fits parent
// (one name, or names joined by '|'). The first fitting row decides.
struct PGM_COMMON_XML_ELEMENT_RULE
{
    const char* parent;
    const char* child;
    PGM_COMMON_XML_ELEMENT_FACTORY create;
};

// What the dispatcher needs of a document kind: its root class, its element
// table, and the source unit (and line) that the kind's load errors name.
struct PGM_COMMON_XML_DOCUMENT_KIND
{
    PGM_COMMON_XML_ELEMENT* (*create_root)();
    const PGM_COMMON_XML_ELEMENT_RULE* rules;
    size_t rule_count;
    const char* source_file;
    int source_line;
};

// Plugs a document kind's classes into the dispatcher for the registrar's
// lifetime; the kind's unit holds one as a static object (a test may hold
// one on the stack to stand in for a kind). Destruction puts back what the
// slot held before.
class PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR
{
public:
    PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR(PGM_COMMON_XML_FILE_ENUM kind, const PGM_COMMON_XML_DOCUMENT_KIND* rules);
    ~PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR();
    PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR(const PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR&) = delete;
    PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR& operator=(const PGM_COMMON_XML_DOCUMENT_KIND_REGISTRAR&) = delete;

private:
    PGM_COMMON_XML_FILE_ENUM m_kind;
    const PGM_COMMON_XML_DOCUMENT_KIND* m_previous;
};

// ---------------------------------------------------------------- trees

class PGM_COMMON_XML
{
public:
    // ------------------------------------------------------------ reading
    // The typed tree of one document: loaded without a schema, walked by the
    // kind's element table, conditions applied ("A|B" lists, empty for
    // none), child counts checked, then validated against xsd_file when it
    // is not empty. The caller owns the root.
    static PGM_COMMON_XML_ELEMENT* parse_xml(PGM_COMMON_XML_FILE_ENUM kind, std::string xml_file,
                                             std::string xsd_file, bool scrambled, std::string continue_conditions,
                                             std::string skip_conditions, std::string replacements);

    // ------------------------------------------------------------ writing
    // The five XML escapes.
    static std::string get_xml_string(std::string string);
    // " name=\"value\"" for every attribute to write: MUST always, OPTIONAL
    // when its text is not empty, MUST_NOT never.
    static std::string get_attribute_string(PGM_COMMON_XML_ELEMENT* element, bool omit_if_continue, bool omit_if_skip,
                                            bool omit_hidden);
    // One text per attribute, implicit ones included; non-empty texts are
    // stored into the targets and become the attributes' value texts.
    static void overwrite_attribute_string(PGM_COMMON_XML_ELEMENT* element, const std::string* attribute_values);
    // Appends the tree as indented text (four spaces a level).
    static void write_xml_element(PGM_COMMON_XML_ELEMENT* element, std::string& xml, std::string indent,
                                  bool omit_if_continue, bool omit_if_skip, bool omit_hidden);
    // Writes the tree to a file (folders made as needed), replacing it whole.
    static void write_xml(PGM_COMMON_XML_ELEMENT* element, std::string file_path);
    // Validates a file: the reports go to errors when any was an error,
    // else to warnings; the other text is left as it was.
    static void check_xsd(std::string xml_file, std::string xsd_file, std::string& errors, std::string& warnings);

    // ------------------------------------------------------------ values
    // Stores text into the target by type; not forced, an empty text stores nothing.
    static void assign_xml_value(void* ptr, PGM_XML_TYPE type, PGM_XML_EXIST exist, std::string string,
                                 std::string enum_string, bool forced);
    // Stores every default into its target and checks the value descriptor.
    static void init_check(PGM_COMMON_XML_INFO info, std::vector<PGM_COMMON_XML_ATTRIBUTE_INFO>& attribute_info);
    // A three-state value: 2 gives the default.
    static bool get_final_booloean(BYTE value, bool default_value);
};
