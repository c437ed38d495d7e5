// A window module without its factory, for the frame manager's failure row.
extern "C" int test_gui_nofactory_version()
{
    return 1;
}
