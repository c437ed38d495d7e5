#include "pgmwq_virtual_device_dlg.h"

#include "pgmwq.h"
#include "pgmwq_device_match.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_internal_error.h"

#include "flashdb.h"
#include "pgm_device.h"
#include "ztl_tokenizer.h"

#include <appframe.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// The reports of this dialog name the unit it was first written in.
constexpr const char* SOURCE = "pgmwq_open_file_dlg";

// Records of type code 68 stand for no real device.
constexpr int NO_DEVICE_TYPE_CODE = DEV_FAMILY_GENERIC;
constexpr size_t PATTERN_LIMIT = 32;

// Reports the condition text when the condition does not hold.
void check(bool holds, const char* condition)
{
    if (!holds)
        PGMWQ_INTERNAL_ERROR(condition, SOURCE);
}

// The record's JTAG-id flag: it has ids of its own (a placeholder's mask 0
// would match every id).
bool has_jtag_id(const PGM_DEVICE& device)
{
    const PGM_JTAG_INFO* info = device.get_jtag_info();
    return info != nullptr && info->get_n_idcodes() > 0 && info->idcode_mask(0) != 0;
}

bool holds_pattern_characters(const std::string& text)
{
    return text.find('(') != std::string::npos || text.find('|') != std::string::npos ||
           text.find(')') != std::string::npos;
}

bool is_pattern(const std::string& text)
{
    return text.find('(') != std::string::npos && text.find('|') != std::string::npos &&
           text.find(')') != std::string::npos;
}

bool ends_open_list(const std::string& name)
{
    const size_t slash = name.rfind('/');
    return slash != std::string::npos && name.compare(slash, std::string::npos, "/..") == 0;
}

// Whether a record of the device list is a candidate for the scanned id in
// the given pass of the scan (the second relaxes the name test).
bool is_scan_candidate(const PGM_DEVICE* device, unsigned int jtag_id, bool include_unlisted, bool second_pass)
{
    // The id first: it turns away nearly every record of a large index.
    if (device == nullptr || !has_jtag_id(*device) || !device->get_jtag_info()->compare_idcode(jtag_id) ||
        device->get_family_type() == NO_DEVICE_TYPE_CODE)
        return false;
    if (device->is_dev_not_listed())
    {
        if (!include_unlisted)
            return false;
    }
    else if (device->is_dev_no_pof() && !include_unlisted)
        return false;
    const std::string& name = device->get_name();
    const bool named = second_pass || device->get_record_type() == PGM_DEVICE_RECORD_TYPE_DEVICE ||
                       PGMDEV_DEVICE_GRAMMAR_MGR::use_package_name(name) ||
                       PGMDEV_DEVICE_GRAMMAR_MGR::use_full_name(name);
    return named;
}

// The names a scan has taken. An id that every record answers to takes
// thousands of names, so the table is one flat block sized for the
// records, each slot the name's hash and the place of its record among
// those kept: a probe compares hashes and reads a name only when they agree.
struct NAME_SLOT
{
    static constexpr uint32_t EMPTY = UINT32_MAX;
    uint32_t hash = 0;
    uint32_t kept = EMPTY;
};

// The slot that holds the name, or the empty one where it goes.
NAME_SLOT& slot_for(std::vector<NAME_SLOT>& table, const std::vector<const PGM_DEVICE*>& kept,
                    const std::string& name, uint32_t hash)
{
    const size_t mask = table.size() - 1;
    for (size_t s = hash & mask;; s = (s + 1) & mask)
    {
        NAME_SLOT& slot = table[s];
        if (slot.kept == NAME_SLOT::EMPTY || (slot.hash == hash && kept[slot.kept]->get_name() == name))
            return slot;
    }
}

// Keeps the first record of each name, in order, in place.
void keep_first_of_each_name(std::vector<const PGM_DEVICE*>& records)
{
    std::vector<NAME_SLOT> table(std::bit_ceil(2 * records.size() + 2));
    uint32_t kept = 0;
    for (const PGM_DEVICE* device : records)
    {
        const std::string& name = device->get_name();
        const auto hash = uint32_t(std::hash<std::string>()(name));
        NAME_SLOT& slot = slot_for(table, records, name, hash);
        if (slot.kept != NAME_SLOT::EMPTY)
            continue;
        slot = NAME_SLOT{hash, kept};
        records[kept++] = device;
    }
    records.resize(kept);
}

// The name as text; names are nearly always ASCII, whose Latin-1 reading
// is their UTF-8 one and cheaper to make.
QString name_text(const std::string& name)
{
    const bool ascii =
        std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? QString::fromLatin1(name.data(), int(name.size())) : QString::fromStdString(name);
}

}  // namespace

PGMWQ_VIRTUAL_DEVICE_DLG::PGMWQ_VIRTUAL_DEVICE_DLG(const std::string& device_name, unsigned int jtag_id, int position,
                                                   bool check_marrele, bool compute_only, bool include_unlisted,
                                                   QWidget* parent)
    : VFCQ_DIALOG(parent), m_device_name(device_name), m_given_name(device_name), m_check_marrele(check_marrele)
{
    setWindowTitle(tr("Select Device"));
    check(is_device_name_multiple(device_name) || is_jtag_id_multiple(jtag_id),
          "is_device_name_multiple(device_name) || is_jtag_id_multiple(jtag_id)");
    // A dialog that only computes is never shown: it makes no widgets.
    if (!compute_only)
    {
        setWindowIcon(vfcq_get_icon(479));
        m_label = new QLabel(
            tr("Found devices with shared JTAG ID for device %1. Please select your device.").arg(position), this);
        m_scroll_area = new QScrollArea(this);
        m_content = new QWidget(m_scroll_area);
        m_content_layout = new QVBoxLayout(m_content);
    }
    const bool scan = ends_open_list(device_name) || expand_name(device_name) == EXPANSION::SCAN;
    if (scan)
        scan_by_id(jtag_id, include_unlisted);
    decide(compute_only);
}

PGMWQ_VIRTUAL_DEVICE_DLG::~PGMWQ_VIRTUAL_DEVICE_DLG() = default;

PGMWQ_VIRTUAL_DEVICE_DLG::EXPANSION PGMWQ_VIRTUAL_DEVICE_DLG::expand_name(const std::string& name)
{
    ZTL_TOKENIZER parts(name, "/", "");
    std::string part;
    while (parts.next(&part))
    {
        if (const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(part))
        {
            check(!holds_pattern_characters(part),
                  "base_name.find('(') == STL_STRING::npos && base_name.find('|') == STL_STRING::npos && "
                  "base_name.find(')') == STL_STRING::npos");
            take_candidate(part, device->get_family_type());
            if (has_jtag_id(*device))
                return EXPANSION::SCAN;
            continue;
        }
        if (!is_pattern(part))
            return EXPANSION::SCAN;
        const EXPANSION next = expand_pattern(part);
        if (next != EXPANSION::CONTINUE)
            return next;
    }
    return EXPANSION::DECIDE;
}

PGMWQ_VIRTUAL_DEVICE_DLG::EXPANSION PGMWQ_VIRTUAL_DEVICE_DLG::expand_pattern(const std::string& base_name)
{
    check(base_name.size() <= PATTERN_LIMIT, "base_name.size() <= 32");
    const size_t n_char_to_copy = base_name.find('(');
    check(n_char_to_copy < PATTERN_LIMIT, "n_char_to_copy < 32");
    size_t close = base_name.find(')', n_char_to_copy + 1);
    if (close == std::string::npos)
        close = base_name.size();
    for (size_t length : {n_char_to_copy, close - n_char_to_copy - 1})
        check(length > 0 && length < PATTERN_LIMIT, "length > 0 && length < 32");
    const std::string base = base_name.substr(0, n_char_to_copy);
    const std::string alternatives = base_name.substr(n_char_to_copy + 1, close - n_char_to_copy - 1);
    ZTL_TOKENIZER tokens(alternatives, "|", "");
    std::string alternative;
    while (tokens.next(&alternative))
    {
        const std::string name = base + (alternative == "." ? std::string() : alternative);
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(name);
        if (device == nullptr)
        {
            m_candidates_ok = false;
            return EXPANSION::DECIDE;
        }
        take_candidate(name, device->get_family_type());
        if (has_jtag_id(*device))
            return EXPANSION::SCAN;
    }
    return EXPANSION::CONTINUE;
}

void PGMWQ_VIRTUAL_DEVICE_DLG::take_candidate(const std::string& name, int family)
{
    m_candidates << QString::fromStdString(name);
    set_family_flags(family);
}

void PGMWQ_VIRTUAL_DEVICE_DLG::set_family_flags(int family)
{
    m_marrele_family = m_check_marrele && pgm_family_has(DEV_FAMILY_ENUM(family), PGM_FAMILY_FEATURE::FLASH_CPLD);
    m_marrel_family = pgm_family_has(DEV_FAMILY_ENUM(family), PGM_FAMILY_FEATURE::SIZE_CHOSEN_BY_USER);
}

void PGMWQ_VIRTUAL_DEVICE_DLG::scan_by_id(unsigned int jtag_id, bool include_unlisted)
{
    m_candidates.clear();
    // The list is cut down in place to the records the scan takes.
    bool names_unique = false;
    m_scanned = PGM_DEVICE_INDEX::get_device_list(names_unique);
    size_t found = 0;
    for (bool second_pass : {false, true})
    {
        if (second_pass && (!include_unlisted || found > 0))
            break;
        for (const PGM_DEVICE* device : m_scanned)
            if (is_scan_candidate(device, jtag_id, include_unlisted, second_pass))
                m_scanned[found++] = device;
    }
    m_scanned.resize(found);
    if (m_scanned.empty())
        return;
    // The flags are those of the last record the scan found.
    set_family_flags(m_scanned.back()->get_family_type());
    // An index whose every name is its record's alone has no name twice.
    if (!names_unique)
        keep_first_of_each_name(m_scanned);
}

const QStringList& PGMWQ_VIRTUAL_DEVICE_DLG::candidates() const
{
    if (!m_scanned.empty())
    {
        m_candidates.reserve(candidate_count());
        // Each name is moved into its place: a copy would count its text's
        // references up and down, two locked steps a name.
        for (const PGM_DEVICE* device : m_scanned)
        {
            m_candidates.append(QString());
            m_candidates.last() = name_text(device->get_name());
        }
        m_scanned.clear();
    }
    return m_candidates;
}

void PGMWQ_VIRTUAL_DEVICE_DLG::decide(bool compute_only)
{
    if (candidate_count() == 0 || !m_candidates_ok)
    {
        m_candidates_ok = false;
        m_marrele_set = m_marrele_family;
        return;
    }
    if (m_marrele_family)
    {
        m_found_devices = candidates();
        m_marrele_set = true;
        if (compute_only)
            return;
        m_candidates = QStringList{"Marrele16", "Marrele4", "Marrele8"};
        add_radio_buttons({"Marrele16", "Marrele8", "Marrele4"});
        lay_out();
        return;
    }
    if (!compute_only)
    {
        if (m_marrel_family)
        {
            m_scanned.clear();
            m_candidates = QStringList{"Marrel16", "Marrel4", "Marrel8"};
        }
        add_radio_buttons(candidates());
    }
    if (candidate_count() < 2)
    {
        char condition[512];
        std::snprintf(condition, sizeof condition,
                      "Expect string %.200s (%.200s) can be splitted into at least two device names, but only found %d name",
                      m_given_name.c_str(), m_device_name.c_str(), candidate_count());
        PGMWQ_INTERNAL_ERROR(condition, SOURCE);
    }
    if (!compute_only)
        lay_out();
}

void PGMWQ_VIRTUAL_DEVICE_DLG::add_radio_buttons(const QStringList& names)
{
    QRadioButton* first = nullptr;
    for (const QString& name : names)
    {
        auto* button = new QRadioButton(tr(qPrintable(name)), m_content);
        m_content_layout->addWidget(button);
        PGMWQ_CONNECT(button, SIGNAL(clicked()), this, SLOT(on_device_name_clicked()));
        if (first == nullptr)
            first = button;
    }
    if (first != nullptr)
        first->click();
}

void PGMWQ_VIRTUAL_DEVICE_DLG::lay_out()
{
    m_button_box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    m_content_layout->addStretch();
    m_scroll_area->setWidgetResizable(true);
    m_scroll_area->setWidget(m_content);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_button_box);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_scroll_area);
    layout->addLayout(buttons);
    setMinimumHeight(330);
    setSizeGripEnabled(true);
    PGMWQ_CONNECT(m_button_box, SIGNAL(accepted()), this, SLOT(accept()));
}

void PGMWQ_VIRTUAL_DEVICE_DLG::on_device_name_clicked()
{
    zui_run_guarded([this] {
        auto* device_radio = qobject_cast<QRadioButton*>(sender());
        check(device_radio != nullptr, "device_radio != NULL");
        m_device_name = vfcq_qstring_to_stl_string(device_radio->text());
    });
}

void PGMWQ_VIRTUAL_DEVICE_DLG::accept()
{
    VFCQ_DIALOG::accept();
}
