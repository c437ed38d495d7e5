// Byte-level reading and writing of the device database file: unsigned
// little-endian integers of 1, 2 or 4 bytes, enumerations in 4 bytes,
// strings and lists with a 4-byte count in front.
//
// The reader checks every count and length against what is left of the file
// before it allocates for it, and refuses a file that ends inside a field,
// with "Unexpected end of configuration file".
#pragma once

#include "sppv_device_option_info.h"
#include "sppv_file.h"

#include <cstdint>
#include <string>

class SPPV_DAT_FILE : public SPPV_FILE {
public:
    explicit SPPV_DAT_FILE(SPPV_HASH_SIGNATURE kind);
    ~SPPV_DAT_FILE() override = default;
    // A failed open is fatal message 14; so this returns only true.
    bool open(const char* path, const char* mode) override;

    uint32_t do_read(uint32_t& value, unsigned count);
    uint16_t do_read(uint16_t& value, unsigned count);
    uint8_t do_read(uint8_t& value, unsigned count);
    char do_read(char& value, unsigned count);
    CONFIGURATION_DATA_TYPE do_read(CONFIGURATION_DATA_TYPE& value, unsigned count);
    SPPV_DEVICE_OPTION_INFO::OPTION_SAFETY_TYPE do_read(SPPV_DEVICE_OPTION_INFO::OPTION_SAFETY_TYPE& value,
                                                        unsigned count);
    void do_write(uint32_t value, unsigned count);
    void do_write(uint16_t value, unsigned count);
    void do_write(uint8_t value, unsigned count);
    void do_write(char value, unsigned count);
    void do_write(CONFIGURATION_DATA_TYPE value, unsigned count);
    void do_write(SPPV_DEVICE_OPTION_INFO::OPTION_SAFETY_TYPE value, unsigned count);

    // Bytes of the file not read yet (reading only).
    uint64_t bytes_remaining() const;
    // Fatal "Unexpected end of configuration file" when count records of at
    // least record_bytes each cannot fit in what is left of the file.
    void check_count(uint64_t count, uint64_t record_bytes);

private:
    uint64_t read_bytes(unsigned count);
    void write_bytes(uint64_t value, unsigned count);

    uint64_t m_size = 0;
    uint64_t m_consumed = 0;
};

class SPPV_DAT_IFILE : public SPPV_DAT_FILE {
public:
    explicit SPPV_DAT_IFILE(SPPV_HASH_SIGNATURE kind) : SPPV_DAT_FILE(kind) {}
    using SPPV_DAT_FILE::open;
    bool open(const char* path) { return open(path, "rb"); }

    SPPV_DAT_IFILE& operator>>(uint32_t& value);
    SPPV_DAT_IFILE& operator>>(uint16_t& value);
    SPPV_DAT_IFILE& operator>>(uint8_t& value);
    SPPV_DAT_IFILE& operator>>(char& value);
    SPPV_DAT_IFILE& operator>>(std::string& value);
    SPPV_DAT_IFILE& operator>>(SPPV_DEVICE_OPTIONS_LIST& value);
};

class SPPV_DAT_OFILE : public SPPV_DAT_FILE {
public:
    explicit SPPV_DAT_OFILE(SPPV_HASH_SIGNATURE kind) : SPPV_DAT_FILE(kind) {}
    using SPPV_DAT_FILE::open;
    bool open(const char* path) { return open(path, "wb"); }

    SPPV_DAT_OFILE& operator<<(uint32_t value);
    SPPV_DAT_OFILE& operator<<(uint16_t value);
    SPPV_DAT_OFILE& operator<<(uint8_t value);
    SPPV_DAT_OFILE& operator<<(char value);
    SPPV_DAT_OFILE& operator<<(const std::string& value);
    SPPV_DAT_OFILE& operator<<(const SPPV_DEVICE_OPTIONS_LIST& value);
};

SPPV_DAT_IFILE& operator>>(SPPV_DAT_IFILE& file, CONFIGURATION_DATA_TYPE& value);
SPPV_DAT_OFILE& operator<<(SPPV_DAT_OFILE& file, CONFIGURATION_DATA_TYPE value);
SPPV_DAT_IFILE& operator>>(SPPV_DAT_IFILE& file, SPPV_DEVICE_OPTION_INFO::OPTION_SAFETY_TYPE& value);
SPPV_DAT_OFILE& operator<<(SPPV_DAT_OFILE& file, SPPV_DEVICE_OPTION_INFO::OPTION_SAFETY_TYPE value);
SPPV_DAT_IFILE& operator>>(SPPV_DAT_IFILE& file, SPPV_DEVICE_OPTION_INFO& value);
SPPV_DAT_OFILE& operator<<(SPPV_DAT_OFILE& file, const SPPV_DEVICE_OPTION_INFO& value);

// Smallest encoded option record: id, empty name, two positions, safety type.
constexpr uint64_t SPPV_DAT_MIN_OPTION_BYTES = 2 + 4 + 4 + 4 + 4;
