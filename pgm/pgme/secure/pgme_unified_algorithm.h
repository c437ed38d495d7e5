// The bridge between the engine and the device-algorithm library: an
// algorithm over the chain whose elements the library sees as its own
// element list. Built here so far: the element list and the custom engine
// objects the secure device manager queries ask for. The library's
// programming passes (program) come with the families that use them; until
// then a pass does nothing and reports failure.
#pragma once

#include "pgme_algorithm.h"
#include "pgme_unified_custom_algorithm.h"

class PGME_UNIFIED_ALGORITHM : public PGME_ALGORITHM
{
public:
    // A null chain is an internal error.
    PGME_UNIFIED_ALGORITHM(PGME_PROGRAMMER* programmer, std::vector<PGM_CHAIN_ELEMENT*>* chain,
                           VJI_CHAIN* vji_chain);

    // Ends a previous run and builds one library element per chain
    // element; true.
    bool init(unsigned index) override;
    // A new engine object of the library over the elements (the caller
    // owns it); null when the library makes none.
    PGMALGO* get_custom_pgmalgo_object(PGMALGO_ENGINE_TYPE type, unsigned index);
    // One pass of the library's numbered engine type over the chain; non-zero
    // on success, *chain_changed (when given) set when the pass changed the
    // chain vector.
    virtual int program(unsigned engine_type, bool* chain_changed, unsigned position);
    using PGME_ALGORITHM::program;
    virtual void remove_pgmalgo_elements();

private:
    static std::vector<PGM_CHAIN_ELEMENT*>* checked(std::vector<PGM_CHAIN_ELEMENT*>* chain);

    PGME_UNIFIED_CUSTOM_ALGORITHM m_library;
};
