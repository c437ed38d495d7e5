#include "devicealgos.h"

#include <algorithm>

PGMALGO_DO_SDM_UTIL::PGMALGO_DO_SDM_UTIL(VJI_CHAIN* chain, unsigned index)
    : PGMALGO(PGMALGO_ENGINE_SDM_UTIL, chain, index)
{
}

bool PGMALGO_DO_SDM_UTIL::send_packet(const unsigned* words, uint32_t count, unsigned** response,
                                      unsigned long* response_count, std::string* error)
{
    if (response == nullptr || response_count == nullptr)
        return fail("send_packet needs a response buffer and count");
    *response = nullptr;
    *response_count = 0;
    std::string reason;
    std::vector<uint32_t> answer;
    if (!started())
        reason = "The engine is not started";
    else if (words == nullptr || count == 0)
        reason = "An empty packet";
    else
        mailbox().exchange(std::vector<uint32_t>(words, words + count), answer, reason);
    if (!reason.empty())
    {
        if (error)
            *error = reason;
        return fail(reason);
    }
    *response = new unsigned[answer.size()];
    std::copy(answer.begin(), answer.end(), *response);
    *response_count = answer.size();
    return true;
}
