/*
 * Answers with the built-in algorithm factory held in the step's table row.
 */
#include "pgme_builtin_algorithms.h"

#include "pgme_family_table.h"

PGME_ALGORITHM_FACTORY pgme_builtin_algorithm(PGME_RUN_STEP step)
{
    return pgme_family_row(step).builtin_algorithm;
}
