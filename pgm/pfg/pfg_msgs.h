// Messages of the generator core library: so far its debug line.
#pragma once

// One printf-style line on the debug channel of module "PFG_COMMON", at
// debug level 2; used by the file assistant and the project services.
void pfg_common_msg_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
