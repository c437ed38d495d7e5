// The register of live targets (inside the library).
#pragma once

class NTFQ_NOTIFY_TARGET;

namespace ntfq_detail {

// Registers the target and returns its serial number (its place in
// creation order, never given twice).
unsigned long long join(NTFQ_NOTIFY_TARGET* target);
void leave(unsigned long long serial);

}  // namespace ntfq_detail
