// A small module for the loader tests: one plain export.
extern "C" int drl_probe_answer(int value)
{
    return value * 2 + 1;
}
