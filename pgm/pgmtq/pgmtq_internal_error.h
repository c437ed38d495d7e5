// The chain test window's internal-error report: module tag "PGMTQ", the
// source name of the reporting unit and its line. It does not return.
#pragma once

#include "messaging.h"

#define PGMTQ_INTERNAL_ERROR(condition, source) MSG_INTERNAL_ERROR::report(condition, "PGMTQ", source, __LINE__)
