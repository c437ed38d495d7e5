// Lies beside drl_caller in a folder of its own.
extern "C" int drl_sibling_answer()
{
    return 42;
}
