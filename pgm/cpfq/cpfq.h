// The converter window module's text constants, built once at module load
// (cpfq.cpp, in the module's start-up order) and read-only afterwards.
#pragma once

#include <QString>

#include <string>

extern const std::string CPFQ_8F_STR;
extern const std::string CPFQ_INTERNAL_STR;
extern const std::string CPFQ_EXTERNAL_STR;
extern const std::string CPFQ_SAVE_STR;
extern const std::string CPFQ_OPEN_STR;
extern const std::string CPFQ_10MHz_STR;
extern const std::string CPFQ_33MHz_STR;
extern const std::string CPFQ_50MHz_STR;
extern const std::string CPFQ_66MHz_STR;
extern const std::string CPFQ_0x0;
extern const std::string CPFQ_0xFFFFFFFF;
extern const std::string CPFQ_PROPERTIES_STR;
extern const std::string CPFQ_CPF_TOOL_STR;
extern const std::string CPFQ_ADD_FILE_STR;
extern const std::string CPFQ_OUTPUT_FILE_STR;
extern const std::string CPFQ_SELECT_OUTPUT_FILE_STR;
extern const std::string CPFQ_SELECT_INPUT_FILE_STR;
extern const std::string CPFQ_SELECT_HEX_FILE_STR;
extern const std::string CPFQ_ADD_DEVICE_STR;
extern const std::string CPFQ__DIFF_STR;
extern const std::string CPFQ_OPTIONS_STR;
extern const std::string CPFQ_UFM_STR;
extern const std::string CPFQ_CFM_STR;
// Copies of the shared device-option texts.
extern const std::string CPFQ_QNBY_UFM_LOAD_FILE;
extern const std::string CPFQ_QNBY_UFM_LOAD_FILE_KEYWORD;
extern const size_t CPFQ_QNBY_UFM_LOAD_FILE_KEYWORD_SIZE;
// Address kinds of a SOF Data page, by number: "Auto", "Block", "Start".
constexpr int CPFQ_SOF_ADDRESS_TYPE_COUNT = 3;
extern const QString CPFQ_SOF_ADDRESS_TYPE[CPFQ_SOF_ADDRESS_TYPE_COUNT];
// The four security option texts of the security dialog, by option.
constexpr int CPFQ_BSE_SECURITY_OPT_COUNT = 4;
extern const QString CPFQ_BSE_SECURITY_OPT_STRING[CPFQ_BSE_SECURITY_OPT_COUNT];
