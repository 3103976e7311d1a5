// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <tuple>

namespace kestrum {

// A copy of an assembly of facility references with the one of type `Facility` bound to
// `replacement`. `members` lists every member's address in declaration order; std::get by type
// fails to compile unless exactly one member has that type, so a replacement can never miss.
template <class Assembly, class Facility, class... Members>
Assembly withReplaced(std::tuple<Members*...> members, Facility& replacement)
{
    std::get<Facility*>(members) = &replacement;
    return std::apply([](Members*... m) { return Assembly{*m...}; }, members);
}

} // namespace kestrum
