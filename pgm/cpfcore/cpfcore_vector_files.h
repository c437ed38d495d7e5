// What a vector file (SVF, STAPL) written from a chain may be asked: the
// rules that zentrel_cpf and the programmer window's Create File both ask,
// so a file never claims an operation it does not perform.
#pragma once

#include "pgm_chain_element.h"
#include "pgm_programming_data.h"

#include <cstdint>
#include <string>
#include <vector>

// What the vector file is asked to play.
struct CPFCORE_VECTOR_FILE
{
    uint32_t played = 0;        // PGM_OP_* bits the file plays
    std::string asked_for;      // how the request is named in a refusal ("Program (-n p)")
    bool stapl = false;         // a STAPL file, whose player picks the operation
};

// Why a vector file can't play the element's programming file (of the kind
// given) as asked; verify: Verify is asked of it. Empty when it can.
std::string cpfcore_vector_file_refusal(const PGM_CHAIN_ELEMENT* element, PGMIO_FILE_KIND kind, bool verify,
                                        bool stapl);

// Why the vector file of the chain would not do what is asked: no element's
// Operation (its own or a flash child's) holds what the file plays, so it
// would check the ID codes only, or an element that asks for it holds a
// file that alone would be refused (the element is named). chain_name names
// the chain in the first refusal. Empty when the file does what it says.
std::string cpfcore_chain_refusal(const std::vector<PGM_CHAIN_ELEMENT*>& chain, const CPFCORE_VECTOR_FILE& file,
                                  const std::string& chain_name);

// The kind of the element's programming file; PGMIO_FILE_UNKNOWN for an
// element without one.
PGMIO_FILE_KIND cpfcore_file_kind(const PGM_CHAIN_ELEMENT* element);

// Every file the chain's elements read: their programming, key, partial-
// reconfiguration, I/O-setting and key-programming files and their flash
// children's, so no output of the chain is written over one of them.
std::vector<std::string> cpfcore_chain_files(const std::vector<PGM_CHAIN_ELEMENT*>& chain);

// The key storage the programmer gives the rows of a chain read for a
// vector file (a chain description, or a key-programming file alone): the
// volatile key, unless non_volatile_key asks for the non-volatile one. The
// file then programs the key where zentrel_pgm would.
void cpfcore_give_key_storage(const std::vector<PGM_CHAIN_ELEMENT*>& chain, bool non_volatile_key);

// Error 19444 naming the output and the refusal; false.
bool cpfcore_refuse(const std::string& output, const std::string& refusal);
