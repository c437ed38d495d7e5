// The one place where the engine creates and deletes its soft-CPU flash
// programmer, so the facade's header needs no part of that library.
#pragma once

class TOVA2_PROGRAMMER_ENGINE;

TOVA2_PROGRAMMER_ENGINE* pgme_create_tova2_engine();
void pgme_delete_tova2_engine(TOVA2_PROGRAMMER_ENGINE* engine);
