// Operations of the converter window that its later parts fill: the
// properties dialogs. Until then each is a hook that does nothing.
#include "cpfq_frame_wnd.h"

void CPFQ_FRAME_WND::on_click_properties() {}
void CPFQ_FRAME_WND::on_bse_set_properties_confirm(bool) {}
