#include "cpfq_button_rules.h"

#include <cstdint>

namespace {

using TT = CPFQ_TREE_TYPES;
using CT = CPFQ_CHOICE_TYPES;
using TEXT = CPFQ_BUTTONS::ADD_TEXT;

// When a button is on.
enum class WHEN : uint8_t
{
    NEVER,
    ALWAYS,
    NO_CHILDREN,
    NO_CHILDREN_OR_MERGING,
    NOT_MERGING,
    ALLOWED,                    // a file may be added here (file_allowed)
    ALLOWED_NOT_AP,             // ... outside active parallel
    ALLOWED_SINGLE_LANE,        // ... neither in multi-lane passive serial nor in active parallel
    ALLOWED_NOT_UNDER_MASTER,   // ... and the file is no configuration master's
    ALLOWED_PAST_HEADER,        // ... below the update file's own rows
    HEADER_EMPTY_ELSE_ALLOWED,  // the update file's page while empty, another page when allowed
    PAGE_REMOVABLE,             // internal configuration: all but Page_0; else by the output device
    PAGE_EDITABLE,              // outside internal configuration, by the output device
    PAGE_PAST_HEADER,           // a page after the update file's, outside internal configuration
    FILE_OPTIONS,               // the file has options to set and the output takes them
    FILE_OPTIONS_PAST_HEADER,   // ... and in internal configuration it is below the update file's rows
    ABOVE_IS_FILE,
    BELOW_IS_FILE,              // ... unless the file is held in place in an active serial chain
};

constexpr uint32_t bit(int value)
{
    return 1u << value;
}

// One rule: the buttons of the rows of the given kinds under the given
// output file types (0: any). The first rule that matches decides.
struct RULE
{
    uint32_t types = 0;
    uint32_t file_types = 0;
    WHEN add_file = WHEN::NEVER;
    WHEN remove = WHEN::NEVER;
    WHEN properties = WHEN::NEVER;
    WHEN up = WHEN::NEVER;
    WHEN down = WHEN::NEVER;
    bool add_sof_data_off = false;
    TEXT add_text = TEXT::KEEP_TEXT;
};

constexpr uint32_t k_hex_pages = bit(TT::MAIN_BLOCK_DATA_TT) | bit(TT::BOTTOM_BOOT_DATA_TT) | bit(TT::HEX_DATA_TT);
constexpr uint32_t k_page = bit(TT::SOF_DATA_TT);
constexpr uint32_t k_file = bit(TT::SOF_FILE_TT);
constexpr uint32_t k_raw_outputs = bit(CT::HEXOUT_PFT) | bit(CT::RBF_PFT) | bit(CT::TTF_PFT);
constexpr uint32_t k_update_outputs = bit(CT::RUPOF_PFT) | bit(CT::LUPOF_PFT);
constexpr uint32_t k_one_file_outputs =
    bit(CT::RPD_PFT) | bit(CT::HEXPOF_PFT) | bit(CT::PMSF_PFT) | bit(CT::HIOF_PFT);

constexpr RULE k_rules[] = {
    {.types = k_hex_pages, .add_file = WHEN::NO_CHILDREN, .remove = WHEN::ALWAYS, .properties = WHEN::ALWAYS,
     .add_text = TEXT::ADD_FILE_TEXT},

    {.types = k_page, .file_types = k_raw_outputs, .add_file = WHEN::ALLOWED_NOT_AP, .add_text = TEXT::ADD_FILE_TEXT},
    {.types = k_page, .file_types = bit(CT::POF_PFT), .add_file = WHEN::ALLOWED_SINGLE_LANE,
     .remove = WHEN::PAGE_REMOVABLE, .properties = WHEN::PAGE_EDITABLE, .add_text = TEXT::ADD_FILE_TEXT},
    {.types = k_page, .file_types = k_update_outputs, .add_file = WHEN::HEADER_EMPTY_ELSE_ALLOWED,
     .properties = WHEN::PAGE_PAST_HEADER, .add_sof_data_off = true, .add_text = TEXT::ADD_FILE_TEXT},
    {.types = k_page, .file_types = k_one_file_outputs, .add_file = WHEN::NO_CHILDREN,
     .add_text = TEXT::ADD_FILE_TEXT},
    {.types = k_page, .file_types = bit(CT::SFL_PFT), .add_file = WHEN::ALLOWED, .remove = WHEN::ALWAYS,
     .properties = WHEN::ALWAYS, .add_text = TEXT::ADD_FILE_TEXT},
    {.types = k_page, .add_text = TEXT::ADD_FILE_TEXT},

    {.types = k_file, .file_types = k_raw_outputs | bit(CT::POF_PFT), .add_file = WHEN::ALLOWED_NOT_UNDER_MASTER,
     .remove = WHEN::ALWAYS, .properties = WHEN::FILE_OPTIONS, .up = WHEN::ABOVE_IS_FILE,
     .down = WHEN::BELOW_IS_FILE, .add_text = TEXT::ADD_FILE_TEXT},
    {.types = k_file, .file_types = k_update_outputs, .add_file = WHEN::ALLOWED_PAST_HEADER, .remove = WHEN::ALWAYS,
     .properties = WHEN::FILE_OPTIONS_PAST_HEADER, .up = WHEN::ABOVE_IS_FILE, .down = WHEN::BELOW_IS_FILE,
     .add_sof_data_off = true, .add_text = TEXT::ADD_FILE_TEXT},
    {.types = k_file, .file_types = bit(CT::SFL_PFT), .add_file = WHEN::ALLOWED, .remove = WHEN::ALWAYS,
     .properties = WHEN::FILE_OPTIONS, .up = WHEN::ABOVE_IS_FILE, .down = WHEN::BELOW_IS_FILE,
     .add_text = TEXT::ADD_FILE_TEXT},
    {.types = k_file, .remove = WHEN::ALWAYS, .properties = WHEN::FILE_OPTIONS, .up = WHEN::ABOVE_IS_FILE,
     .down = WHEN::BELOW_IS_FILE, .add_text = TEXT::ADD_FILE_TEXT},

    {.types = bit(TT::MSF_DATA_TT) | bit(TT::PMSF_DATA_TT), .add_file = WHEN::NO_CHILDREN_OR_MERGING},
    {.types = bit(TT::MSF_FILE_TT) | bit(TT::FLASH_DEVICE_TT), .remove = WHEN::ALWAYS},
    {.types = bit(TT::PMSF_FILE_TT), .remove = WHEN::ALWAYS, .properties = WHEN::NOT_MERGING},
    {.types = bit(TT::HEX_FILE_TT), .remove = WHEN::ALWAYS, .add_text = TEXT::ADD_FILE_TEXT},
    {.types = bit(TT::BIT_TT) | bit(TT::LOW_BYTE_TT) | bit(TT::HIGH_BYTE_TT), .add_file = WHEN::ALWAYS},
    {.types = bit(TT::FLASH_LOADER_TT), .add_file = WHEN::NO_CHILDREN, .add_text = TEXT::ADD_DEVICE_TEXT},
    {.types = bit(TT::CONFIGURATION_MASTER_TT), .add_file = WHEN::NO_CHILDREN},
    {.types = bit(TT::NAND_RESERVED_BLOCK_TT), .properties = WHEN::ALWAYS},
};

bool matches(const RULE& rule, const CPFQ_ROW_FACTS& facts)
{
    if (!(rule.types & bit(facts.type)))
        return false;
    if (rule.file_types == 0)
        return true;
    return facts.file_type >= 0 && facts.file_type < 32 && (rule.file_types & bit(facts.file_type));
}

// Whether a file may be added at a page or beside a file. A page whose one
// file is set for CvP, or one in internal configuration, takes no second
// file; a family without passive serial takes no slave in an active serial
// chain, and becomes one only where the setting allows it.
bool file_allowed(const CPFQ_ROW_FACTS& facts)
{
    const bool active_serial = facts.mode == CT::AS_MODE;
    if (facts.type == TT::SOF_DATA_TT)
    {
        const bool single_ok =
            facts.n_children != 1 || (facts.mode != CT::INT_CONF_MODE && !facts.first_child_cvp);
        return single_ok && !(active_serial && facts.child_without_passive_serial);
    }
    if (facts.type == TT::SOF_FILE_TT)
    {
        if (facts.cvp || facts.mode == CT::INT_CONF_MODE)
            return false;
        return !(active_serial && facts.without_passive_serial) || facts.passive_serial_chain_allowed;
    }
    return true;
}

bool file_options(const CPFQ_ROW_FACTS& facts)
{
    return !facts.no_file_options && facts.has_options && !facts.requires_cmf;
}

bool holds(WHEN when, const CPFQ_ROW_FACTS& facts)
{
    const bool int_conf = facts.mode == CT::INT_CONF_MODE;
    switch (when)
    {
    case WHEN::NEVER: return false;
    case WHEN::ALWAYS: return true;
    case WHEN::NO_CHILDREN: return facts.n_children == 0;
    case WHEN::NO_CHILDREN_OR_MERGING: return facts.n_children == 0 || facts.merging;
    case WHEN::NOT_MERGING: return !facts.merging;
    case WHEN::ALLOWED: return file_allowed(facts);
    case WHEN::ALLOWED_NOT_AP: return file_allowed(facts) && facts.mode != CT::AP_MODE;
    case WHEN::ALLOWED_SINGLE_LANE:
        return file_allowed(facts) && facts.mode != CT::PS_X2_MODE && facts.mode != CT::PS_X4_MODE &&
               facts.mode != CT::PS_X8_MODE && facts.mode != CT::AP_MODE;
    case WHEN::ALLOWED_NOT_UNDER_MASTER: return file_allowed(facts) && !facts.under_master;
    case WHEN::ALLOWED_PAST_HEADER: return file_allowed(facts) && facts.position > 1;
    case WHEN::HEADER_EMPTY_ELSE_ALLOWED: return facts.position == 0 ? facts.n_children == 0 : file_allowed(facts);
    case WHEN::PAGE_REMOVABLE: return int_conf ? !facts.only_page_0 : facts.device_editable_pages;
    case WHEN::PAGE_EDITABLE: return !int_conf && facts.device_editable_pages;
    case WHEN::PAGE_PAST_HEADER: return facts.position != 0 && !int_conf;
    case WHEN::FILE_OPTIONS: return file_options(facts);
    case WHEN::FILE_OPTIONS_PAST_HEADER: return file_options(facts) && (!int_conf || facts.position > 1);
    case WHEN::ABOVE_IS_FILE: return facts.above_is_file;
    case WHEN::BELOW_IS_FILE:
        return facts.below_is_file && !(facts.without_passive_serial && facts.mode == CT::AS_MODE);
    }
    return false;
}

}  // namespace

CPFQ_BUTTONS cpfq_button_rules(const CPFQ_ROW_FACTS& facts)
{
    if (facts.type < 0 || facts.type >= 32)
        return CPFQ_BUTTONS{.known = false};
    for (const RULE& rule : k_rules)
        if (matches(rule, facts))
            return CPFQ_BUTTONS{.add_file = holds(rule.add_file, facts),
                                .remove = holds(rule.remove, facts),
                                .up = holds(rule.up, facts),
                                .down = holds(rule.down, facts),
                                .properties = holds(rule.properties, facts),
                                .add_sof_data_off = rule.add_sof_data_off,
                                .add_text = rule.add_text};
    return CPFQ_BUTTONS{.known = false};
}

CPFQ_INPUT_KIND cpfq_add_file_input(CPFQ_TREE_TYPES::TREE_TYPE type, int file_type, int position)
{
    struct INPUT_RULE
    {
        uint32_t types;
        CPFQ_INPUT_KIND kind;
    };
    constexpr uint32_t k_configuration_rows = bit(TT::SOF_DATA_TT) | bit(TT::BIT_TT) | bit(TT::SOF_FILE_TT) |
                                              bit(TT::CONFIGURATION_MASTER_TT) | bit(TT::LOW_BYTE_TT) |
                                              bit(TT::HIGH_BYTE_TT);
    constexpr INPUT_RULE k_inputs[] = {
        {.types = bit(TT::TOP_BOOT_DATA_TT) | bit(TT::MAIN_BLOCK_DATA_TT) | bit(TT::BOTTOM_BOOT_DATA_TT),
         .kind = CPFQ_INPUT_KIND::HEX},
        {.types = bit(TT::HEX_FILE_TT) | bit(TT::HEX_DATA_TT), .kind = CPFQ_INPUT_KIND::HEX_OR_IHX},
        {.types = k_configuration_rows, .kind = CPFQ_INPUT_KIND::SOF},
        {.types = bit(TT::MSF_DATA_TT), .kind = CPFQ_INPUT_KIND::MSF},
        {.types = bit(TT::PMSF_DATA_TT), .kind = CPFQ_INPUT_KIND::PMSF},
    };
    if (type < 0 || type >= 32)
        return CPFQ_INPUT_KIND::NONE;
    for (const INPUT_RULE& rule : k_inputs)
    {
        if (!(rule.types & bit(type)))
            continue;
        const bool from_pof = file_type == CT::HEXPOF_PFT || file_type == CT::RPD_PFT ||
                              ((file_type == CT::RUPOF_PFT || file_type == CT::LUPOF_PFT) && position == 0);
        return rule.kind == CPFQ_INPUT_KIND::SOF && from_pof ? CPFQ_INPUT_KIND::POF : rule.kind;
    }
    return CPFQ_INPUT_KIND::NONE;
}
