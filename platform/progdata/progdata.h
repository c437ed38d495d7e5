// Programming-data layer: the chain model and the programming data that the
// engine, the front ends, the converter and the generator work on.
//
// One umbrella header over a few topic headers of this folder:
//   pgm_bit_array.h      PGM_BIT_ARRAY, PGM_BIT
//   pgm_device.h         device database, JTAG information, programming
//                        constants, PGM_DEVICE_INDEX
//   pgm_programming_data.h  programming data (PGMIO_BITFIELD,
//                        PGMIO_BIT_VECTOR) and the programming-file
//                        container with its readers and writers
//   pgm_chain_element.h  PGM_CHAIN_ELEMENT, operation masks, modes
//   pgmio_files.h        concatenated streams (PGMIO_F2P), the file
//                        reader, in-memory programming images
//   pgmio_cdf.h          chain description and user-defined device files
//   dset_qnby_dev_options_info.h  the flash FPGA's internal-configuration
//                        option record
//   pgmio_ccf.h          the converter's conversion setup and file options
//   pgmio_pofio_util.h   the pre-check of a programming file
//
// This layer is an outside service of the suite; it includes no header of
// the system, with one exception where the suite's own library is called
// back (named where it happens).
#pragma once

#include "pgm_bit_array.h"
#include "pgm_device.h"
#include "pgm_programming_data.h"
#include "pgm_chain_element.h"
#include "pgmio_files.h"
#include "pgmio_cdf.h"
#include "pgmio_bsdl.h"
#include "pgmio_ips.h"
#include "pgm_user_device_store.h"
#include "dset_qnby_dev_options_info.h"
#include "pgmio_ccf.h"
#include "pgmio_pofio_util.h"
