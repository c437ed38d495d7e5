// The chain scene's short names under the icons and the tooltips that give
// the full ones, with the devices a multiple name stands for.
#include "fidq_device_chain.h"

#include "fidq_manager.h"
#include "fidq_msgs.h"
#include "ztl_tokenizer.h"

#include <QGraphicsPixmapItem>

#include <algorithm>

// Each macro stringifies its own argument, so NULL stays "NULL".
#define FIDQ_NAMES_ASSERT(condition) FIDQ_GUI_ASSERT_TEXT("pgm/fidq/fidq_device_chain", condition, #condition)
#define FIDQ_NAMES_ASSERT_TEXT(condition, text) FIDQ_GUI_ASSERT_TEXT("pgm/fidq/fidq_device_chain", condition, text)

namespace {

// Names of 16 characters or more are cut to fit under an icon.
constexpr size_t SHORT_NAME_LIMIT = 16;

bool is_known(const std::string& name)
{
    bool found = false;
    PGM_DEVICE_INDEX::lookup_device(name, &found);
    return found;
}

bool is_expansion(const std::string& part)
{
    return part.find('(') != std::string::npos && part.find('|') != std::string::npos &&
           part.find(')') != std::string::npos;
}

// The listed device records whose JTAG ids match the code under their masks,
// each name once, in index order.
std::vector<std::string> devices_sharing_idcode(unsigned idcode)
{
    std::vector<std::string> names;
    for (const PGM_DEVICE* record : PGM_DEVICE_INDEX::get_device_list())
    {
        if (record == nullptr || int(record->get_family_type()) == FIDQ_UNKNOWN_FAMILY ||
            record->is_dev_not_listed() || record->is_dev_no_pof() ||
            record->get_record_type() != PGM_DEVICE_RECORD_TYPE_DEVICE)
            continue;
        const PGM_JTAG_INFO* jtag = record->get_jtag_info();
        for (unsigned k = 0; jtag != nullptr && k < jtag->get_n_idcodes(); ++k)
            if ((jtag->idcode_mask(k) & idcode) == jtag->idcode(k))
            {
                if (std::find(names.begin(), names.end(), record->get_name()) == names.end())
                    names.push_back(record->get_name());
                break;
            }
    }
    return names;
}

enum class SCAN
{
    GO_ON,
    RETURN,      // the list stands as it is
    BY_IDCODE,   // the list is replaced by the JTAG-id search
};

// Appends the known devices of an expansion part; RETURN at the first
// device the index does not know. The part is at most 32 characters, its
// prefix and its alternatives 1 to 31 each (the asserts' texts are the
// internal errors of a broken limit).
SCAN expand(const std::string& base_name, std::vector<std::string>& list)
{
    FIDQ_NAMES_ASSERT(base_name.size() <= 32);
    const size_t open = base_name.find('(');
    const size_t close = base_name.find(')', open);
    const size_t length = open;
    FIDQ_NAMES_ASSERT(length > 0 && length < 32);
    const size_t n_char_to_copy = close == std::string::npos ? base_name.size() - open - 1 : close - open - 1;
    FIDQ_NAMES_ASSERT(n_char_to_copy < 32);
    const std::string prefix = base_name.substr(0, length);
    const std::string suffixes = base_name.substr(open + 1, n_char_to_copy);
    ZTL_TOKENIZER tokenizer(suffixes, "|", "");
    std::string suffix;
    while (tokenizer.next(&suffix))
    {
        const std::string device = prefix + (suffix == "." ? "" : suffix);
        if (!is_known(device))
            return SCAN::RETURN;
        list.push_back(device);
    }
    return SCAN::GO_ON;
}

}  // namespace

std::string FIDQ_DEVICE_CHAIN::manipulate_device_name(const std::string& name) const
{
    std::string shown = name;
    if (FIDQ_MANAGER::is_device_name_multiple(shown))
    {
        shown = FIDQ_MANAGER::get_first_device_name(shown);
        if (shown.size() < SHORT_NAME_LIMIT)
            return shown + "/..";
    }
    if (shown.size() < SHORT_NAME_LIMIT)
        return shown;
    return shown.substr(0, SHORT_NAME_LIMIT - 1) + "..";
}

std::string FIDQ_DEVICE_CHAIN::manipulate_file_name(const std::string& name)
{
    if (name.size() < SHORT_NAME_LIMIT)
        return name;
    return name.substr(0, 7) + ".." + name.substr(name.size() - 8);
}

std::vector<std::string> FIDQ_DEVICE_CHAIN::get_device_names(const std::string& names, int& name_count,
                                                             unsigned idcode) const
{
    FIDQ_NAMES_ASSERT(m_manager->is_device_name_multiple(names));
    std::vector<std::string> list;
    const size_t last_slash = names.rfind('/');
    SCAN scan = last_slash != std::string::npos && names.substr(last_slash) == "/.." ? SCAN::BY_IDCODE : SCAN::GO_ON;
    ZTL_TOKENIZER tokenizer(names, "/", "");
    std::string base_name;
    while (scan == SCAN::GO_ON && tokenizer.next(&base_name))
    {
        if (is_known(base_name))
        {
            FIDQ_NAMES_ASSERT_TEXT(base_name.find('(') == std::string::npos &&
                                       base_name.find('|') == std::string::npos &&
                                       base_name.find(')') == std::string::npos,
                                   "base_name.find('(') == STL_STRING::npos && base_name.find('|') == "
                                   "STL_STRING::npos && base_name.find(')') == STL_STRING::npos");
            list.push_back(base_name);
        }
        else if (is_expansion(base_name))
            scan = expand(base_name, list);
        else
        {
            FIDQ_NAMES_ASSERT_TEXT(!list.empty(), "name_count != 0");
            scan = SCAN::BY_IDCODE;
        }
    }
    if (scan == SCAN::BY_IDCODE)
        list = devices_sharing_idcode(idcode);
    name_count = int(list.size());
    return list;
}

void FIDQ_DEVICE_CHAIN::update_tooltips(QGraphicsPixmapItem* device)
{
    const int position = device->data(FIDQ_CHAIN_ROLE_POSITION).toInt();
    const PGM_CHAIN_ELEMENT* element = m_manager->m_device_chain.at(size_t(position));
    const std::string& name = element->get_device_name();
    std::string tooltip = "Device name: ";
    std::string shown = name;
    if (FIDQ_MANAGER::is_device_name_multiple(name))
    {
        const PGM_JTAG_INFO* jtag = element->get_device() != nullptr ? element->get_device()->get_jtag_info() : nullptr;
        FIDQ_NAMES_ASSERT_TEXT(jtag != NULL, "no jtag info");
        int count = 0;
        const std::vector<std::string> devices =
            get_device_names(name, count, jtag->get_n_idcodes() > 0 ? jtag->idcode(0) : 0);
        if (count >= 2)
        {
            shown.clear();
            for (size_t i = 0; i < devices.size(); ++i)
                shown += (i == 0 ? "" : ";") + devices[i];
        }
    }
    tooltip += shown + "\n";
    tooltip += "Programming file path: " + FIO_PATH(element->get_filename()).fullpath() + "\n";
    tooltip += "SMH file path: " + m_manager->get_smh_file(uint32_t(position)) + "\n";
    device->setToolTip(tr(QString::fromLocal8Bit(tooltip.c_str()).toUtf8().constData()));
}
