#pragma once

#include <cstddef>

namespace emf {

// A file that shrinks while it is mapped turns every read of the lost pages into SIGBUS. A page
// job can be rewritten by its driver while the viewer shows it, so mappings of page files are
// watched: a fault inside a watched range maps a page of zeros over the lost one and the read
// goes on. Zeros end the record walk (a record size of 0 is broken), so playback stops where
// the file now ends instead of crashing.
//
// watchMapping() returns false when no slot is free; the caller then keeps a private copy.
bool watchMapping(const void* address, std::size_t length);
void unwatchMapping(const void* address);

} // namespace emf
