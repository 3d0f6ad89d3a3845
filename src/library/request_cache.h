// The transport's side of the per-command read memory (command_reads.h):
// every device-control call of the library goes through deviceRequest.
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/controllers.h"

// Issues one device-control call on `device` with `buffer` as input and
// output, or, inside a command, answers a read sent before in it from
// what the controller answered then. The operating system's result.
uint32_t deviceRequest(Device& device, uint8_t* buffer, size_t size);

// Forgets every kept answer: the controllers or the host changed.
void forgetCommandReads();
