// Usage-report hooks of the suite's programs. The suite's usage reporting
// does not exist here: these stand-ins collect and send nothing, and report
// success so a program runs as it would with reporting switched off.
#pragma once

// Start of a zentrel_cpf run: true.
bool hsy2_cpf_call_init_data();
// End of a zentrel_cpf run: true; nothing is sent.
bool hsy2_cpf_call_send_data();
