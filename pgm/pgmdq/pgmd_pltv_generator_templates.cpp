// Template-file conversion: reading and writing line arrays, the three
// placeholder resolvers, the joining of "^^" runs, and the drivers that
// make each kind of project file from its template.
#include "pgmd_pltv_generator.h"
#include "pgmd_pltv_generator_check.h"

#include "genutil.h"
#include "pgmd_common_msgs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

const std::string::size_type npos = std::string::npos;

// Lines of a template are read whole up to this length; a longer line fails
// the read (a cut-off line would be written back as if it were whole).
const std::string::size_type MAX_LINE = 1023;

// Far above any template.
constexpr uint64_t MAX_TEMPLATE_BYTES = 16u << 20;

// Reads every line; a file ending with a line end gives an empty last line.
// False when the file cannot be read (the reader takes a regular file
// only: a pipe or a device would hold the read until something wrote to
// it, a folder is no template) or holds a line that is too long.
bool read_lines(const FIO_PATH& path, std::vector<std::string>& lines)
{
    // Cleared first so nothing of an earlier read remains. After a line that is too long the
    // vector still holds the lines before it, so its content counts only when the result is true.
    lines.clear();
    std::string text;
    FIO_READ_ERROR refused;
    if (!fio_read_file(path.fullpath(), MAX_TEMPLATE_BYTES, text, refused))
        return false;
    // The loop has no condition because the end of the text is found inside it. An empty file
    // still yields one empty line, so a successful read never gives zero lines.
    for (size_t at = 0;;)
    {
        // The minimum turns "no line end found" into the end of the text, so a last line without a
        // line end is kept.
        const size_t end = std::min(text.find('\n', at), text.size());
        if (end - at > MAX_LINE)
            return false;
        lines.push_back(text.substr(at, end - at));
        if (end == text.size())
            return true;
        // This may equal the text size, which is still a valid start for find and substr: "a\n"
        // gives "a", then an empty line.
        at = end + 1;
    }
}

// A placeholder's key, or false when the line holds no complete one.
bool find_placeholder(const std::string& line, std::string::size_type& start, std::string::size_type& end)
{
    start = line.find(PGMD_PLTV_STRING_REPLACE_START_INDICATION);
    if (start == npos)
        return false;
    // The search starts behind the whole marker because the marker itself begins with "&" and
    // would otherwise be its own end. With an unclosed marker, the "&" of the next placeholder on
    // the line is taken as the end.
    end = line.find(PGMD_PLTV_STRING_REPLACE_END_INDICATION, start + PGMD_PLTV_STRING_REPLACE_START_INDICATION_SIZE);
    return end != npos;
}

// The row of a key in column 0 of a map, or the row count.
template <unsigned ROWS, unsigned COLUMNS>
unsigned map_row(const std::string (&map)[ROWS][COLUMNS], const std::string& key)
{
    // The first matching row wins. A caller must compare the result with the row count before
    // indexing, since a missing key gives a row just past the map.
    unsigned row = 0;
    while (row < ROWS && map[row][0] != key)
        ++row;
    return row;
}

// Numbers are written in decimal without leading zeros. (std::to_string
// would tie the library to a unique symbol that keeps it from unloading.)
std::string decimal(unsigned number)
{
    return stl_sprintf("%u", number);
}

std::string pin(const std::string& location)
{
    // A "-" cell has to be tested before this call: "@-" no longer equals the invalid string and
    // would be written out instead of emptying the line.
    return "@" + location;
}

std::string trimmed(std::string text)
{
    gen_remove_leading_and_trailing_white_spaces(text);
    return text;
}

// The position of "^^" in a line inside a run; at the first character it
// would close nothing.
std::string::size_type run_mark(const std::string& line)
{
    // A line without the mark gives npos, which passes the check as well; the caller uses it to
    // tell that the run goes on.
    const std::string::size_type index = line.find(PGMD_PLTV_COMPACT_STRING);
    PGMD_GENERATOR_CHECK(index != 0, "index != 0");
    return index;
}

std::string without_mark(std::string line)
{
    // The line must contain the mark, because erasing at npos throws. Only the first mark is taken
    // out.
    return line.erase(line.find(PGMD_PLTV_COMPACT_STRING), PGMD_PLTV_COMPACT_STRING.size());
}

// The joined lines, or an empty list when no run is there.
std::vector<std::string> joined_lines(const std::string* lines, unsigned count)
{
    // Lines outside a run are copied unchanged, so without any run the result has as many lines as
    // the input.
    std::vector<std::string> joined;
    for (unsigned i = 0; i < count; ++i)
    {
        if (lines[i].find(PGMD_PLTV_COMPACT_STRING) == npos)
        {
            joined.push_back(lines[i]);
            continue;
        }
        // The opening line keeps its indentation and the spaces around its mark, while the
        // following lines are trimmed. "set x ^^", "  a", "b ^^" become "set x ab". A second mark
        // on the opening line does not close the run; the closing one is looked for from the next
        // line on.
        std::string run = without_mark(lines[i]);
        bool closed = false;
        while (!closed)
        {
            // The index moves on before it is tested, so a run still open after the last line is
            // caught before lines[i] would reach past the array.
            PGMD_GENERATOR_CHECK(++i < count, "found_one == found_two");
            closed = run_mark(lines[i]) != npos;
            // The mark goes before the trimming, so spaces next to it at the line's edge go too.
            // Text behind a closing mark still belongs to the joined line.
            run += trimmed(closed ? without_mark(lines[i]) : lines[i]);
        }
        joined.push_back(run);
    }
    return joined;
}

}  // namespace

// ---------------------------------------------------------------- reading and writing

unsigned PGMD_PLTV_GENERATOR::get_file_line(FIO_PATH path)
{
    std::vector<std::string> lines;
    // Zero means that the read failed; an empty file counts as one line.
    return read_lines(path, lines) ? static_cast<unsigned>(lines.size()) : 0;
}

std::string* PGMD_PLTV_GENERATOR::get_file_data(FIO_PATH path, unsigned count)
{
    // The caller owns the array and must free it with delete[]. The file is read anew here, so
    // count comes from an earlier read: surplus lines are dropped, and entries without a line stay
    // empty strings. A failed read therefore gives count empty strings, not null.
    std::string* data = new std::string[count];
    std::vector<std::string> lines;
    if (read_lines(path, lines))
        for (unsigned i = 0; i < count && i < lines.size(); ++i)
            data[i] = lines[i];
    return data;
}

bool PGMD_PLTV_GENERATOR::write_file(FIO_PATH path, std::string* lines, unsigned count)
{
    // A pipe or a device in the file's place would take the lines, or
    // wait for a reader, instead of keeping them.
    std::error_code error;
    // The overload with an error code does not throw for a path it cannot examine. A missing
    // target counts as not existing and passes on to be created, and a symbolic link is judged by
    // what it points to.
    const std::filesystem::file_status status = std::filesystem::status(path.fullpath(), error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return false;
    FILE* file = FIO_FILE_SYSTEM::fopen(path.fullpath(), "w");
    if (!file)
        return false;
    // Stays false once a write has failed, because each result is combined with the former one.
    // The loop runs on regardless, and a false result can leave a partly written target, as
    // opening with "w" has already emptied the old file.
    bool written = true;
    for (unsigned i = 0; i < count; ++i)
        written = fwrite(lines[i].data(), 1, lines[i].size(), file) == lines[i].size() && fputc('\n', file) != EOF &&
                  written;
    // fclose stands first so the file is closed even after a failed write. Its result matters too:
    // buffered data may reach the disk only here, and a full disk may show up only now.
    return fclose(file) == 0 && written;
}

std::string* PGMD_PLTV_GENERATOR::compact_data(std::string* lines, unsigned& count)
{
    // Null means that nothing was joined: count is unchanged and the caller goes on with its own
    // array. Otherwise the caller owns a new array, to be freed with delete[], and count is its
    // smaller size.
    if (count == 0)
        return nullptr;
    const std::vector<std::string> joined = joined_lines(lines, count);
    // A run takes at least two lines and leaves one, so equal sizes prove that there was no run.
    if (joined.size() == count)
        return nullptr;
    count = static_cast<unsigned>(joined.size());
    std::string* result = new std::string[count];
    std::copy(joined.begin(), joined.end(), result);
    return result;
}

// ---------------------------------------------------------------- resolvers

// Replaces the first placeholder of a line again and again until none is
// left or the line is removed. A value that brings back a placeholder of a
// key still being resolved there would never end, so it is refused.
void PGMD_PLTV_GENERATOR::replace_placeholders(std::string* lines, unsigned count, const RESOLVER& resolver)
{
    for (unsigned i = 0; i < count; ++i)
    {
        std::string line = lines[i];
        // Keys whose values are being resolved, with the length of the line
        // after each value, which later replacements inside it do not change.
        std::vector<std::pair<std::string, std::string::size_type>> open;
        std::string::size_type start = 0;
        std::string::size_type end = 0;
        // The search begins again at the start of the line after each replacement, so placeholders
        // brought in by a value are resolved as well.
        while (find_placeholder(line, start, end))
        {
            // In "x=&PLTV_AUTO_FPGA_MSEL&" start is 2 and end is 22, so the key begins at 13 and
            // has 22 - 2 - 11 = 9 characters.
            const std::string key = line.substr(start + PGMD_PLTV_STRING_REPLACE_START_INDICATION_SIZE,
                                                end - start - PGMD_PLTV_STRING_REPLACE_START_INDICATION_SIZE);
            // Drops the keys whose value ends at or before this placeholder, so the same key may
            // stand twice side by side. If "&PLTV_AUTO_A&xy" became "vxy", two characters follow
            // the value, and a placeholder starting at size - 2 or later lies outside it.
            while (!open.empty() && start >= line.size() - open.back().second)
                open.pop_back();
            // Catches detours too: if A brings in B and B brings in A, both are still open when A
            // appears again.
            for (const auto& o : open)
                PGMD_GENERATOR_CHECK(o.first != key, "replacement brings its own placeholder back");
            std::string value;
            const bool found = resolver(key, value);
            PGMD_GENERATOR_CHECK(found, "found");
            // The line is emptied, not taken out, so count and the positions of the other lines
            // stay the same. Everything else on the line goes with it, a "^^" mark included.
            if (value == PGMD_PLTV_INVALID_STRING)
            {
                line.clear();
                break;
            }
            // Measured before the replacement: the text behind the closing "&", which keeps its
            // length while the value in front of it grows or shrinks.
            const std::string::size_type after = line.size() - end - 1;
            line.replace(start, end + 1 - start, value);
            open.emplace_back(key, after);
        }
        lines[i] = line;
    }
}

bool PGMD_PLTV_GENERATOR::resolve_table_key(const std::string& key, std::string& value)
{
    PGMD_GENERATOR_CHECK(m_keywords.size() == m_replacements.size(), "m_keywords.size() == m_replacements.size()");
    // With a repeated key the first pair wins. For an unknown key value stays untouched, and the
    // false result makes the check in replace_placeholders fail.
    for (size_t k = 0; k < m_keywords.size(); ++k)
        if (m_keywords[k] == key)
        {
            value = m_replacements[k];
            return true;
        }
    return false;
}

bool PGMD_PLTV_GENERATOR::convert_file_data(std::string* lines, unsigned count, unsigned dut_row, bool page1)
{
    // dut_row is a map column and a database row, so it is the DUT index plus one; 0 would read
    // the key column. Pins are looked up before texts, and the four computed keys come last.
    // Without page1 the design gets type 0, REMOTE and an address made from the device's
    // page1_address; with it, type 1, "_cmp", eight zeros and STANDARD.
    replace_placeholders(lines, count, [&](const std::string& key, std::string& value) {
        if (const unsigned row = map_row(PGMD_DUT_PIN_MAP, key); row < PGMD_DUT_PIN_MAP_ROWS)
        {
            const std::string& cell = PGMD_DUT_PIN_MAP[row][dut_row];
            value = cell == PGMD_PLTV_INVALID_STRING ? cell : pin(cell);
        }
        else if (const unsigned text = map_row(PGMD_DUT_STRING_MAP, key); text < PGMD_DUT_STRING_MAP_ROWS)
            value = PGMD_DUT_STRING_MAP[text][dut_row];
        else if (key == "DUT_DESIGN_TYPE")
            value = page1 ? "1" : "0";
        else if (key == "DUT_DESIGN_TYPE_NAME")
            value = page1 ? PGMD_PAGE1_CMD : std::string();
        else if (key == "DUT_RU_ADDR")
            value = page1 ? "00000000" : get_addr(PGMD_PLTV_DATABASE_LIST[dut_row].page1_address, 2);
        else if (key == "DUT_REMOTE_UPDATE")
            value = page1 ? "STANDARD" : "REMOTE";
        else
            return false;
        return true;
    });
    return true;
}

bool PGMD_PLTV_GENERATOR::convert_file_pfl_data(std::string* lines, unsigned count, unsigned dut_row,
                                                unsigned dut_slot, unsigned /*flash_card*/, unsigned flash_card_slot)
{
    // Both slots are used as columns of the pin map, which has four.
    PGMD_GENERATOR_CHECK(dut_slot < PGMD_PLTV_SLOT_COUNT && flash_card_slot < PGMD_PLTV_SLOT_COUNT,
                         "dut_slot < 4 && flash_card_slot < 4");
    replace_placeholders(lines, count, [&](const std::string& key, std::string& value) {
        // The position in the flash map is itself the connector row, counted from 0, so it indexes
        // the pin map directly. Its 116 rows fit within the pin map's 136.
        for (unsigned i = 0; i < PGMD_FLASH_SLOT_MAP_COUNT; ++i)
            if (PGMD_FLASH_SLOT_MAP[i] == key)
            {
                value = pin(PGMD_PLTV_PIN_MAP[i][flash_card_slot]);
                return true;
            }
        if (const unsigned row = map_row(PGMD_DUT_SLOT_MAP, key); row < PGMD_DUT_SLOT_MAP_ROWS)
        {
            // These cells count connector rows from 1, hence the subtraction: "7" reads pin map
            // row 6. The "-" case is decided before the conversion, as it holds no number.
            const std::string& cell = PGMD_DUT_SLOT_MAP[row][dut_row];
            value = cell == PGMD_PLTV_INVALID_STRING
                        ? cell
                        : pin(PGMD_PLTV_PIN_MAP[gen_local_strtouint(cell.c_str(), nullptr, 10) - 1][dut_slot]);
            return true;
        }
        // Keys that name no signal come from the replacement table, which must have been filled
        // for this file beforehand.
        return resolve_table_key(key, value);
    });
    return true;
}

bool PGMD_PLTV_GENERATOR::convert_file_simple_pfl_data(std::string* lines, unsigned count)
{
    // This resolver knows only the pairs of the last set_replacements call; a key outside them
    // fails the check.
    replace_placeholders(lines, count,
                         [&](const std::string& key, std::string& value) { return resolve_table_key(key, value); });
    return true;
}

// ---------------------------------------------------------------- replacement table

void PGMD_PLTV_GENERATOR::set_replacements(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    // The former set is dropped completely, so a key left over from another file cannot resolve by
    // accident.
    m_keywords.clear();
    m_replacements.clear();
    for (const auto& [key, value] : pairs)
    {
        m_keywords.push_back(key);
        m_replacements.push_back(value);
    }
    PGMD_GENERATOR_CHECK(m_keywords.size() == m_replacements.size(), "m_keywords.size() == m_replacements.size()");
}

bool PGMD_PLTV_GENERATOR::replacements_stay_on_their_lines() const
{
    // A line end inside a value would split one template line into several when it is written. An
    // empty table passes.
    return std::none_of(m_replacements.begin(), m_replacements.end(),
                        [](const std::string& value) { return value.find_first_of("\r\n") != std::string::npos; });
}

void PGMD_PLTV_GENERATOR::create_pfl_replacement_data(std::string pfl_project, unsigned flash, unsigned data_width,
                                                      unsigned msel, unsigned msel_compressed, unsigned jtag_msel)
{
    // flash is a row of PGMD_PLTV_FLASH_LIST. That table has seven rows and the flash database
    // six, so the active memory, index 6, is refused here.
    PGMD_GENERATOR_CHECK(flash < PGMD_PLTV_FLASH_DATABASE_COUNT, "flash < PGMD_PLTV_FLASH_DATABASE_COUNT");
    const PGMD_FLASH_INFO& info = PGMD_PLTV_FLASH_DATABASE_LIST[flash];
    // For the double CFI flash, row 1, the template gets data width "32", overflow "1", QSPI count
    // "0" and address width "27". Both MSEL variants go in together, so one project can serve
    // plain and compressed data.
    set_replacements({{"PFL_PROJ_NAME", pfl_project},
                      {"FLASH_TYPE", info.type},
                      {"CFI_FLASH_DATA_WIDTH", decimal(info.data_width)},
                      {"CFI_FLASH_ADDR_WIDTH_OVERFLOW", decimal(info.addr_width_overflow)},
                      {"QSPI_FLASH_COUNT", decimal(info.qspi_count)},
                      {"FLASH_ADDR_WIDTH", decimal(info.addr_width)},
                      {"FPGA_DATA_WIDTH", decimal(data_width)},
                      {"FPGA_MAX_DATA_WIDTH", "16"},
                      {"FPGA_MSEL", decimal(msel)},
                      {"FPGA_MSEL_CMP", decimal(msel_compressed)},
                      {"FPGA_JTAG_MSEL", decimal(jtag_msel)}});
}

// ---------------------------------------------------------------- drivers

bool PGMD_PLTV_GENERATOR::convert_and_write(FIO_PATH source, FIO_PATH target, bool join, const CONVERSION& convert)
{
    // Not const, because the converter receives it by reference and compact_data lowers it when
    // lines are joined; write_file must get the final number.
    unsigned count = get_file_line(source);
    if (count == 0)
        return false;
    // The array form of unique_ptr frees with delete[], which matches the new[] in get_file_data.
    std::unique_ptr<std::string[]> data(get_file_data(source, count));
    PGMD_GENERATOR_CHECK(data != nullptr, "data != NULL");
    convert(data.get(), count);
    // Joining follows the conversion, so trimming applies to the resolved text. The converted
    // array has to live on, since it is the one written when nothing was joined.
    std::unique_ptr<std::string[]> joined(join ? compact_data(data.get(), count) : nullptr);
    return write_file(target, joined ? joined.get() : data.get(), count);
}

bool PGMD_PLTV_GENERATOR::copy_and_convert_file(FIO_PATH source, FIO_PATH target, std::string dut, bool page1)
{
    return convert_and_write(source, target, true, [&](std::string* lines, unsigned& count) {
        convert_file_data(lines, count, get_dut_index(dut, true), page1);
    });
}

bool PGMD_PLTV_GENERATOR::copy_and_convert_simple_pfl_file(FIO_PATH source, FIO_PATH target)
{
    // Sets no pairs of its own, so the caller must fill the replacement table before this call.
    return convert_and_write(source, target, true, [&](std::string* lines, unsigned& count) {
        convert_file_simple_pfl_data(lines, count);
    });
}

bool PGMD_PLTV_GENERATOR::copy_and_convert_pfl_file(FIO_PATH source, FIO_PATH target, std::string pfl_project,
                                                    std::string dut, std::string scheme, std::string memory,
                                                    unsigned flash_card, unsigned dut_slot, unsigned flash_card_slot)
{
    unsigned dut_index = 0;
    unsigned scheme_index = 0;
    unsigned memory_index = 0;
    // The three names become table rows; the first one not found stops the chain, and the check
    // covers them all.
    bool status = get_database_index(PGMD_PLTV_DUT_INDEX, dut, dut_index) &&
                  get_database_index(PGMD_PLTV_SCHEME_INDEX, scheme, scheme_index) &&
                  get_database_index(PGMD_PLTV_FLASH_INDEX, memory, memory_index);
    PGMD_GENERATOR_CHECK(status, "status");
    const PGMD_PLTV_DATABASE_INFO& device = PGMD_PLTV_DATABASE_LIST[dut_index + 1];
    const unsigned bit = PGMD_PLTV_SCHEME_LIST[scheme_index].value;
    unsigned width = 0, ratio = 0, msel = 0, jtag_msel = 0, msel_compressed = 0;
    // 0xFFFFFFFF is the failure result. This call has the first flag false and gives the plain
    // MSEL; the next has it true and gives the compressed one.
    status = get_dut_config_information(device.ratio, device.msel, bit, false, false, width, ratio, msel,
                                        jtag_msel) != 0xFFFFFFFF;
    PGMD_GENERATOR_CHECK(status, "status");
    // The second call's width goes into a spare variable, so FPGA_DATA_WIDTH keeps the value of
    // the first call.
    unsigned unused_width = 0;
    status = get_dut_config_information(device.ratio, device.msel, bit, true, false, unused_width, ratio,
                                        msel_compressed, jtag_msel) != 0xFFFFFFFF;
    PGMD_GENERATOR_CHECK(status, "status");
    // Tested before the table is refilled, so an unreadable template leaves the earlier
    // replacement pairs in place.
    if (get_file_line(source) == 0)
        return false;
    create_pfl_replacement_data(pfl_project, memory_index, width, msel, msel_compressed, jtag_msel);
    return convert_and_write(source, target, true, [&](std::string* lines, unsigned& count) {
        // The pass that depends on the memory runs first, while the template's placeholders are
        // still unresolved.
        get_rid_invalid_flash(lines, count, memory_index);
        convert_file_pfl_data(lines, count, dut_index + 1, dut_slot, flash_card, flash_card_slot);
    });
}

bool PGMD_PLTV_GENERATOR::copy_and_convert_pfl_pof_cof_file(FIO_PATH source, FIO_PATH target, std::string dut,
                                                            std::string page0_sof, std::string page1_sof)
{
    // Emptied before the lookup, so an unknown device returns false without leaving the pairs of
    // an earlier file behind.
    set_replacements({});
    unsigned dut_index = 0;
    if (!get_database_index(PGMD_PLTV_DUT_INDEX, dut, dut_index))
        return false;
    set_replacements({{"PFL_POF_OUTPUT_PATH", get_pfl_pof_path(dut_index)},
                      {"PFL_POF_PAGE1_ADDR", PGMD_PLTV_DATABASE_LIST[dut_index + 1].page1_address},
                      {"PFL_POF_PAGE0_SOF", page0_sof},
                      {"PFL_POF_PAGE1_SOF", page1_sof}});
    // The values are tested first, so a path with a line end in it fails before the target is
    // opened. Joining is off here, and a "^^" in this template or its values is written as it
    // stands.
    return replacements_stay_on_their_lines() &&
           convert_and_write(source, target, false, [&](std::string* lines, unsigned& count) {
        convert_file_simple_pfl_data(lines, count);
    });
}

bool PGMD_PLTV_GENERATOR::copy_and_convert_pof_cdf_file(FIO_PATH source, FIO_PATH target, std::string sof_dir,
                                                        std::string sof_file, std::string pof,
                                                        std::string flash_device)
{
    // The SOF goes in as folder and file name apart; the caller passes the POF as one full path.
    set_replacements({{"CDF_SOF_DIR", sof_dir},
                      {"CDF_SOF_FILE", sof_file},
                      {"CDF_POF", pof},
                      {"CDF_FLASH_DEVICE", flash_device}});
    return replacements_stay_on_their_lines() &&
           convert_and_write(source, target, false, [&](std::string* lines, unsigned& count) {
        convert_file_simple_pfl_data(lines, count);
    });
}

std::string PGMD_PLTV_GENERATOR::gen_flash_cdf(FIO_PATH sof, FIO_PATH pof, std::string flash_device, bool program)
{
    const std::string database =
        make_folder_with_seperator(get_zentrel_path(PGMD_ZENTREL_UNSHIPPED_DATA_PATH), PGMD_PROGRAMMER_DATABASE_STRING);
    // The closing separator is needed because the file name is simply appended. The same text
    // becomes CDF_SOF_DIR in the template.
    const std::string sof_dir = make_sure_folder_with_seperator(sof.full_directory());
    // The name depends only on program, so another call for a SOF in the same folder overwrites
    // the earlier file of that kind.
    const std::string target = sof_dir + (program ? "prog_flash" : "verify_flash") + PGMD_CDF_EXT;
    const std::string source = database + (program ? PGMD_PFL_CDF : PGMD_PFL_VERIFY_CDF);
    if (copy_and_convert_pof_cdf_file(source, target, sof_dir, sof.filename(), pof.fullpath(), flash_device))
        return target;
    // The message is freed here after posting. The caller learns of the failure by the empty
    // string, so it must test the result before using it as a path.
    MSG_E* message = MSG_PGMD_COMMON::E::CONFIGURATION_NOT_STARTED("failed to generate " + target);
    message->post();
    delete message;
    return std::string();
}
