// Tells the engineering-sample variant of one FPGA part (device number
// 814, "ZC27X") from the production part, which answers with the same JTAG
// ID: the variant's sample register (instruction 5) is 1317 bits long. Each
// variant element of the chain is given the part's engineering-sample
// record ("zc27x") and the display name "ZC27X-ES". True when every JTAG
// step succeeded, whether or not an element was re-typed; posts nothing.
#pragma once

#include "pgme_programmer.h"

extern "C" bool pgme_check_for_y1_device(VJI_CHAIN* chain, std::vector<PGM_CHAIN_ELEMENT*>* elements);
