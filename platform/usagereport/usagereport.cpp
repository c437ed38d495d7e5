#include "usagereport.h"

bool hsy2_cpf_call_init_data()
{
    return true;
}

bool hsy2_cpf_call_send_data()
{
    return true;
}
