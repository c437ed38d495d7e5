// What the compiler records of a design in its SRAM object file beside the
// configuration data, as the converter window's loaders read it:
//
//   77  compile information (.sof, at most once): 32-bit image flags (4: the
//       image takes two pages of a configuration device; 2: its page is
//       fixed to page 0; 8: the image was compiled for configuration via
//       PCIe, its periphery first and its core over the link), 32-bit compiled configuration scheme
//       (PGMIO_CONFIG_SCHEME, 0 to 24), 32-bit flags (bit 0: a partial-
//       reconfiguration image; bit 1: the active-serial configuration clock
//       comes from outside; bits 4 to 7: the internal active-serial clock
//       setting, 0 the fastest; the other bits 0), then the load-error text
//       closed by its one zero byte (empty: the design loaded cleanly)
//   78  internal-configuration block (.sof of a flash FPGA, at most once):
//       eight 32-bit words: power-on scheme (0 to 2), user I/O weak pull-up,
//       the second weak pull-up, verify protect, SPI mode, fallback address
//       given, fallback address, force SSMCLK to use ISMCLK (flags 0 or 1)
//   79  update information (.pof of a configuration device for remote or
//       local update, at most once): 32-bit free-page mask (bit k: page k
//       is left free for the update's images; bits 8 to 31 are 0), 32-bit
//       start address of the application images (0xFFFFFFFF: none given),
//       32-bit configuration scheme of the images (PGMIO_CONFIG_SCHEME)
//   80  partial-reconfiguration regions (.sof of a PR design, at most
//       once): 32-bit region count (1 to 64), then per region four 32-bit
//       words: first column, first row, last column, last row (first <=
//       last); regions whose column spans meet are vertically overlapped
//
// A file without packet 77 has image flags 0, no PR mark, no load error,
// the internal active-serial clock at setting 0 and the scheme
// PGMIO_ILLEGAL_SCHEME (not recorded).
#pragma once

#include "dset_qnby_dev_options_info.h"
#include "pgm_programming_data.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

constexpr uint16_t PGMIO_TAG_COMPILE_INFO = 77;
constexpr uint16_t PGMIO_TAG_ICB = 78;
constexpr uint16_t PGMIO_TAG_RU_INFO = 79;
constexpr uint16_t PGMIO_TAG_PR_REGIONS = 80;
constexpr unsigned PGMIO_MAX_PR_REGIONS = 64;
constexpr uint32_t PGMIO_IMAGE_TWO_PAGES = 4;
constexpr uint32_t PGMIO_IMAGE_FIXED_PAGE = 2;
constexpr uint32_t PGMIO_IMAGE_CVP_PCIE = 8;
constexpr uint32_t PGMIO_COMPILE_PR_IMAGE = 1;
constexpr uint32_t PGMIO_COMPILE_EXTERNAL_AS_CLOCK = 2;
constexpr unsigned PGMIO_COMPILE_AS_CLOCK_SHIFT = 4;
constexpr uint32_t PGMIO_COMPILE_AS_CLOCK_MASK = 0xF0;

bool pgmio_read_compile_packet(const PGMIO_PACKET& packet, PGMIO_FILE_KIND kind, PGMIO_BITFIELD& out,
                               std::string& error);
std::vector<std::pair<uint16_t, std::vector<uint8_t>>> pgmio_compile_packets(const PGMIO_BITFIELD& bitfield);
