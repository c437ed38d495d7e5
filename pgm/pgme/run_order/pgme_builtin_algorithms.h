// Registers the engine's own family algorithms where no other is registered.
#pragma once

void pgme_join_builtin_algorithms();
