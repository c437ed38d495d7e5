// What the converter window's tests share: a device index with the default
// devices the window names (serial configuration devices 96 and 121, the
// CPLD-hosted configuration device 809), the window opened through the
// frame manager, and readers of its boxes and tree.
#pragma once

#include "cpfq_frame_wnd.h"

#include <QComboBox>
#include <QString>
#include <QStringList>

#include <QFileDialog>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Readable texts in failed expectations.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << "{\n";
    for (const QString& text : list)
        *out << "  \"" << text.toStdString() << "\"\n";
    *out << "}";
}

#include "pgm_device_table.h"
#include "pgm_programming_data.h"
// Device records of the tests' own, put into the index after the built-in
// ones; more rows (cpfq_test_fpga_row) join them.
void cpfq_test_install_default_devices(int extra_asc_devices = 0, std::vector<PGM_DEVICE_TABLE_ROW> more = {});
// An SRAM FPGA record of the family with 256 configuration bits.
PGM_DEVICE_TABLE_ROW cpfq_test_fpga_row(const std::string& name, unsigned number, DEV_FAMILY_ENUM family);

// What the compiler records of a design, for cpfq_test_write_sof.
struct CPFQ_TEST_SOF
{
    CPFQ_TEST_SOF(std::string name, uint32_t flags = 0, PGMIO_CONFIG_SCHEME compiled = PGMIO_PS_X1, bool pr = false,
                  std::string error = std::string())
        : device(std::move(name)), image_flags(flags), scheme(compiled), pr_image(pr), load_error(std::move(error))
    {
    }
    std::string device;
    uint32_t image_flags = 0;
    PGMIO_CONFIG_SCHEME scheme = PGMIO_PS_X1;
    bool pr_image = false;
    std::string load_error;
    const DSET_QNBY_DEV_OPTIONS_INFO* icb = nullptr;
    // The active-serial clock: from outside, or the internal setting.
    bool external_as_clock = false;
    uint32_t as_clock_setting = 0;
};
// Writes the design's .sof at path (its device's configuration bits, zeros).
void cpfq_test_write_sof(const std::string& path, const CPFQ_TEST_SOF& sof);

// Writes a configuration device's .pof at path (1024 bits at address 0),
// with the update information when given.
void cpfq_test_write_pof(const std::string& path, const std::string& device, const PGMIO_RU_INFO* update);

// Answers the next modal dialog: the handler runs inside it (test mode
// leaves the dialog to what the handler did).
void cpfq_test_answer_next(std::function<void(QWidget*)> handler);
// Answers the next file dialog with the file and accepts it; the dialog is
// handed to check, when given, before.
void cpfq_test_choose_file(const std::string& path, std::function<void(QFileDialog*)> check = nullptr);
// Makes the row at the display position the current row and runs the
// window's selection rules, as a click does.
void cpfq_test_select(CPFQ_FRAME_WND* frame, int position);
void cpfq_test_clear_devices();

// Opens a converter window through the frame manager (null when it refused).
CPFQ_FRAME_WND* cpfq_test_open(bool as_main = true);

QStringList cpfq_test_items(const QComboBox* box);
// Selects the entry and activates it as a user's choice does.
void cpfq_test_choose(QComboBox* box, const QString& text);
// The rows in display order: "name | properties | address", indented by
// two blanks a level.
QStringList cpfq_test_tree(const CPFQ_FRAME_WND* frame);
// Named settings of the process, reset by the destructor.
class CPFQ_TEST_SETTINGS
{
public:
    CPFQ_TEST_SETTINGS(std::vector<std::pair<std::string, std::string>> values);
    ~CPFQ_TEST_SETTINGS();
    CPFQ_TEST_SETTINGS(const CPFQ_TEST_SETTINGS&) = delete;
    CPFQ_TEST_SETTINGS& operator=(const CPFQ_TEST_SETTINGS&) = delete;

private:
    std::vector<std::pair<std::string, std::string>> m_values;
};
