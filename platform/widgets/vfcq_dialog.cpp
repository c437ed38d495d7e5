/*
 * A QDialog whose constructor and destructor add nothing of their own.
 */
#include "widgets.h"

VFCQ_DIALOG::VFCQ_DIALOG(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

VFCQ_DIALOG::~VFCQ_DIALOG() = default;
