// The window's internal-error report: module tag "PGMWQ", the source name of
// the reporting unit and its line. It does not return.
#pragma once

#include "messaging.h"

#define PGMWQ_INTERNAL_ERROR(condition, source) MSG_INTERNAL_ERROR::report(condition, "PGMWQ", source, __LINE__)
