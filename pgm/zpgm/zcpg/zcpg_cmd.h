// The program body of zentrel_cpf and its option table.
#pragma once

#include "cliframe.h"

// The 39 options of the converter, ended by an all-zero row.
extern const ZEXE_OPTION_DEFINITION zcpg_option_def[];

int zcpg_main(int argc, char** argv);
