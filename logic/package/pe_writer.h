// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes resource-only Windows DLLs (PE32, one .rsrc section), the container
// of the content packages.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvel::pe {

struct ResourceInput {
    std::string type; // a name ("JPG", upper-cased when written) or a number ("10")
    std::uint16_t id = 0;
    std::uint16_t language = 1033;
    std::vector<std::uint8_t> bytes;
    // A named id instead of `id` (UTF-8), written as it stands so that a
    // package read and written again keeps its names.
    std::optional<std::string> name{};
};

std::vector<std::uint8_t> buildResourceDll(const std::vector<ResourceInput>& resources);

} // namespace norvel::pe
