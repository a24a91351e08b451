#pragma once

#include <cstdint>

namespace driver {

// A small non-zero number naming the calling thread, unique for the life of the process.
// The worker threads compare it with their stored id at the top of every pass.
uint32_t CurrentThreadNumber();

// A fresh number for a thread about to be created; the new thread adopts it with
// AdoptThreadNumber before it looks at anything, so its owner can store the id first.
uint32_t NewThreadNumber();
void AdoptThreadNumber(uint32_t number);

} // namespace driver
