#include "pgme_tova2_link.h"

TOVA2_PROGRAMMER_ENGINE* pgme_create_tova2_engine()
{
    return nullptr;
}

void pgme_delete_tova2_engine(TOVA2_PROGRAMMER_ENGINE* engine)
{
    (void)engine;  // never made here
}
