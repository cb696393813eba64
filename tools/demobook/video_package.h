#pragma once
// Puts a plain MP4 file into the stored state of a unit video package, with
// the constants that the player's toggle uses to undo it.

#include <cstdint>
#include <string>
#include <vector>

namespace norvel::demo {

// False (and `bytes` unchanged) when the file does not start with the playable
// marker or is too short to carry the altered run; `why` then says which.
bool storeVideo(std::vector<std::uint8_t>& bytes, std::string* why);

} // namespace norvel::demo
