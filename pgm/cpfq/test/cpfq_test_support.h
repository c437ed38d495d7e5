// What the converter window's tests share: a device index with the default
// devices the window names (serial configuration devices 96 and 121, the
// CPLD-hosted configuration device 809), the window opened through the
// frame manager, and readers of its boxes and tree.
#pragma once

#include "cpfq_frame_wnd.h"

#include <QComboBox>
#include <QString>
#include <QStringList>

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

// Device records of the tests' own, put into the index after the built-in ones.
void cpfq_test_install_default_devices(int extra_asc_devices = 0);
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
